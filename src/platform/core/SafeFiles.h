#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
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

// Several files (and their folder) that become visible together or not at all. Their new
// contents wait in a staging folder; commit() moves each old file aside before its new one
// goes in, and puts everything back when a step fails. The staging folder is removed at the
// end either way. A step that fails returns why; the caller stops the transaction there.
class TFileTransaction {
public:
    using Result = std::optional<TFileFailure>;

    // The staging folder is made inside `parent`, on the same disk as the files. Every file
    // and folder the transaction puts in place must lie inside `inside`.
    TFileTransaction(const QString& parent, const TGameFolders& inside);
    ~TFileTransaction();
    TFileTransaction(const TFileTransaction&) = delete;
    TFileTransaction& operator=(const TFileTransaction&) = delete;

    // Whether the staging folder could be made.
    bool isValid() const { return m_stage.isValid(); }

    // `folder` is made at commit time when it does not exist yet; fails at once when it lies
    // outside the game folders. Several are made in the order given, so a folder inside
    // another comes after it.
    [[nodiscard]] Result createFolder(const QString& folder);
    // Stages `bytes` as the future contents of `target`; fails at once on a target outside
    // the game folders, a read-only one, or when the contents cannot be written. A file that
    // already holds exactly `bytes` is left as it is, even a read-only one: nothing is staged,
    // synced or moved for it.
    [[nodiscard]] Result add(const QString& target, const QByteArray& bytes);
    // Puts the staged files on the disk, moves everything into place in the order added, then
    // syncs the folders. Every place is judged again first: links may have changed while the
    // files were staged. A failure names the folder or file whose step failed.
    [[nodiscard]] Result commit();

private:
    struct Entry {
        QString target;
        QString staged;
        QString aside;
        int fd = -1; // the staged file, open until the commit syncs it
        bool movedAside = false;
        bool placed = false;
    };
    void rollBack();
    Result checkInside(const QString& target) const;
    Result syncStaged();

    const TGameFolders& m_inside;
    QTemporaryDir m_stage;
    std::vector<QString> m_folders;
    std::vector<QString> m_foldersCreated;
    std::vector<Entry> m_entries;
};
