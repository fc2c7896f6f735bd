#pragma once

#include "platform/files/HeldFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The folders a skin's files may lie in once links are resolved: the game folder and the
// folder its Skins folder leads to (players keep their skins elsewhere and link Skins to
// them). A skin names its pictures by paths, and a link among them must not let it read, or
// a save write, anything elsewhere on the disk.
// While one lives on this thread, openReadFile opens only files inside these folders.
class TGameFolders {
public:
    // `gameDir` is a game path (see Paths.h); `moreFolders` are real paths allowed besides.
    explicit TGameFolders(const QString& gameDir, const QStringList& moreFolders = {});
    ~TGameFolders();
    TGameFolders(const TGameFolders&) = delete;
    TGameFolders& operator=(const TGameFolders&) = delete;

    // The folders of the innermost one alive on this thread, or null.
    static const TGameFolders* current();

    // Whether the file or folder at the real path `path` lies inside once links are
    // resolved. What does not exist yet is judged by the folder it would be made in; a link
    // leading nowhere lies nowhere.
    bool holds(const QString& path) const;
    // Those of `paths` that holds() accepts, judged together: many files in a few folders
    // resolve each folder once.
    QStringList heldOf(const QStringList& paths) const;
#ifdef Q_OS_UNIX
    // Whether the file open as `fd`, opened by the name `path`, lies inside.
    bool holdsOpenFile(int fd, const QString& path) const;
#endif
#ifdef Q_OS_WIN
    // Whether the file open as the Windows handle `handle` lies inside, by its final path.
    bool holdsOpenHandle(void* handle) const;
#endif
    // Whether the folder held open lies inside, judged on the folder opened.
    bool holdsFolder(const THeldFolder& folder) const;
    // Whether `name` in `folder`, a folder that lies inside, does too: anything but a link
    // does, and a link when what it leads to does.
    bool holdsEntry(const THeldFolder& folder, const QString& name) const;

private:
    bool holdsRealPath(const QString& realPath) const;
    QStringList m_roots; // real paths, without a trailing separator
    const TGameFolders* m_outer;
};

// Why a refused file or folder may not be used, after "Cannot open file "%s". " and the like.
QString outsideGameFoldersReason();

// A skin's or a picture's file open for reading: a regular file of at most `maxBytes` bytes,
// and inside the current TGameFolders when one is alive. Everything is decided on the open
// file, so a name that changes between a check and the open cannot lead elsewhere; a pipe
// is opened without waiting for a writer, and refused.
struct TReadFile {
    enum class Refusal { None, CannotOpen, Folder, NotRegular, TooLarge, Outside };
    Refusal refusal = Refusal::None;
    QString reason;              // the system's or ours, for "Cannot open file "%s". %s"
    qint64 size = 0;             // the file's size when it was opened
    std::unique_ptr<QFile> file; // open when nothing was refused
};
TReadFile openReadFile(const QString& path, qint64 maxBytes);
// The rest of a file openReadFile opened, to its end. A file that has grown past `maxBytes`
// is refused as TooLarge (with `size` what was read), a failed read as CannotOpen.
QByteArray readToEnd(TReadFile& file, qint64 maxBytes);

// Files are replaced so that a failure, a full disk or a power cut leaves either the old file
// or the new one: the new contents are written beside the old file, reach the disk, and then
// take its place by a rename; the folder is synced after the rename.

// An existing file without the owner's write bit is read-only: that bit stands for the
// read-only attribute of the game's files, and binds root too. Such a file is never replaced.
bool isReadOnlyFile(const QString& path);

// Writes `bytes` as the file `path` (a real path), keeping a replaced file's permissions.
// Returns false with the system's reason when it failed; the old file is then untouched.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* reason);

// Why a step of a TFileTransaction failed: the file or folder, and the system's reason.
struct TFileFailure {
    QString target;
    QString reason;
};

// Several files (and their folders) that become visible together or not at all. Their new
// contents wait in a staging folder; commit() moves each old file aside before its new one
// goes in, and puts everything back when a step fails. The staging folder is removed at the
// end either way. A step that fails returns why; the caller stops the transaction there.
// Everything happens below one folder, held open from the start, and every folder below it
// is held open once it is first reached (or made): files are made and moved by their names
// in folders held open, so a link another program swaps in for one of them meanwhile is never
// followed. A link found in place of a folder or file when it is first reached is followed
// only when it leads inside the game folders.
class TFileTransaction {
public:
    using Result = std::optional<TFileFailure>;

    // Works below the folder `root` (a real path, links followed), where the staging folder is
    // made, on the same disk as the files. Every file and folder the transaction puts in
    // place must lie inside `inside`.
    TFileTransaction(const QString& root, const TGameFolders& inside);
    ~TFileTransaction();
    TFileTransaction(const TFileTransaction&) = delete;
    TFileTransaction& operator=(const TFileTransaction&) = delete;

    // Whether the root lies inside and the staging folder could be made.
    bool isValid() const;

    // `folder` (a path below the root) is made at commit time when it does not exist yet;
    // fails at once when it lies outside the game folders. Several are made in the order
    // given, so a folder inside another comes after it.
    [[nodiscard]] Result createFolder(const QString& folder);
    // Stages `bytes` as the future contents of `target` (a path below the root); fails at
    // once on a target outside the game folders, a read-only one, or when the contents cannot
    // be written. A file that already holds exactly `bytes` is left as it is, even a read-only
    // one: nothing is staged, synced or moved for it.
    [[nodiscard]] Result add(const QString& target, const QByteArray& bytes);
    // Puts the staged files on the disk, makes the new folders, moves everything into place in
    // the order added, then syncs the folders. A failure names the folder or file whose step
    // failed.
    [[nodiscard]] Result commit();

private:
    struct Entry {
        QString target; // as given, for messages
        QString folder; // below the root, "" for the root itself
        QString name;
        QString staged; // the names in the staging folder
        QString aside;
        int fd = -1; // the staged file, open until the commit syncs it
        bool movedAside = false;
        bool placed = false;
    };
    // The folder below the root and the name in it, or nothing for a path not below the root.
    std::optional<std::pair<QString, QString>> splitTarget(const QString& target) const;
    const THeldFolder* heldFolder(const QString& relative, QString* reason);
    bool isNewFolder(const QString& relative) const;
    Result makeFolders();
    Result syncStaged();
    void rollBack();

    const TGameFolders& m_inside;
    std::map<QString, THeldFolder> m_held; // by the path below the root; "" is the root
    QString m_stageName;
    THeldFolder m_stage;
    std::vector<QString> m_folders; // below the root, to be made
    std::vector<QString> m_foldersCreated;
    std::vector<Entry> m_entries;
    bool m_keepStage = false; // it keeps an old file that could not be put back
};
