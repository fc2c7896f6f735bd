#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

// Files are replaced so that a failure, a full disk or a power cut leaves either the old file
// or the new one: the new contents are written beside the old file, reach the disk, and then
// take its place by a rename; the folder is synced after the rename.

// An existing file without the owner's write bit is read-only: that bit stands for the
// read-only attribute of the game's files, and binds root too. Such a file is never replaced.
bool isReadOnlyFile(const QString& path);

// Writes `bytes` as the file `path` (a real path), keeping a replaced file's permissions.
// Returns false with the system's reason when it failed; the old file is then untouched.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* reason);

// Several files (and their folder) that become visible together or not at all. Their new
// contents wait in a staging folder; commit() moves each old file aside before its new one
// goes in, and puts everything back when a step fails. The staging folder is removed at the
// end either way.
class TFileTransaction {
public:
    // Throws through `fail` (target, system's reason), which must not return.
    using Fail = std::function<void(const QString& target, const QString& reason)>;

    // The staging folder is made inside `parent`, on the same disk as the files.
    explicit TFileTransaction(const QString& parent);
    ~TFileTransaction();
    TFileTransaction(const TFileTransaction&) = delete;
    TFileTransaction& operator=(const TFileTransaction&) = delete;

    // Whether the staging folder could be made.
    bool isValid() const { return m_stage.isValid(); }

    // `folder` is made at commit time when it does not exist yet.
    void createFolder(const QString& folder, Fail fail);
    // Stages `bytes` as the future contents of `target`; fails at once on a read-only target
    // or when the contents cannot be written.
    void add(const QString& target, const QByteArray& bytes, Fail fail);
    // Puts the staged files on the disk, moves everything into place in the order added, then
    // syncs the folders.
    void commit();

private:
    struct Entry {
        QString target;
        QString staged;
        QString aside;
        Fail fail;
        int fd = -1; // the staged file, open until the commit syncs it
        bool movedAside = false;
        bool placed = false;
    };
    void rollBack();

    QTemporaryDir m_stage;
    QString m_folder;
    Fail m_folderFail;
    bool m_folderCreated = false;
    std::vector<Entry> m_entries;
};
