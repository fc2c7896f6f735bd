#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#ifdef Q_OS_WIN
#include <string>

// `path` as the wide-character Windows functions take it.
std::wstring windowsPath(const QString& path);
// The system's words for the Windows error `code`, by default the last one of this thread.
QString windowsReason(unsigned long code);
QString windowsReason();
#endif

// A folder held open, with its files made, moved and removed by their names in it. Whatever
// takes the folder's place, or the place of a folder above it, after it was opened (a link
// swapped in by another program) is never followed: the work stays in the folder opened.
// Windows holds no descriptor here: a folder is reached by its path there.
class THeldFolder {
public:
    THeldFolder() = default;
    ~THeldFolder();
    THeldFolder(THeldFolder&& other) noexcept;
    THeldFolder& operator=(THeldFolder&& other) noexcept;
    THeldFolder(const THeldFolder&) = delete;
    THeldFolder& operator=(const THeldFolder&) = delete;

    // The folder at `path`, links followed; not open, with the system's reason, on a failure.
    static THeldFolder open(const QString& path, QString* reason);
    // The folder `name` inside this one. A link in its place is followed only when
    // `followLink` says so; a folder just made is opened without.
    THeldFolder openFolder(const QString& name, bool followLink, QString* reason) const;

    bool isOpen() const { return m_open; }
    // The path it was opened by, for messages.
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;
    // The descriptor, -1 where none is held.
    int descriptor() const { return m_fd; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_open = false;
};

// What is at `name` in `folder`.
struct TEntryStatus {
    bool exists = false;        // anything, a link leading nowhere too
    bool link = false;          // a symbolic link
    bool file = false;          // a regular file, links followed
    bool folder = false;        // a folder, links followed
    bool ownerWritable = false; // the owner's write bit, links followed
    qint64 size = 0;
};
TEntryStatus entryStatus(const THeldFolder& folder, const QString& name);

// Makes the folder `name` in `folder`, for its owner only when `ownerOnly`.
bool makeFolderIn(const THeldFolder& folder, const QString& name, bool ownerOnly, QString* reason);
bool removeFolderIn(const THeldFolder& folder, const QString& name);
bool removeFileIn(const THeldFolder& folder, const QString& name);

// A new file `name` in `folder` holding `bytes`, left open as `*fd` (where descriptors are
// held) until syncNewFile puts it on the disk: writing every file of a transaction before
// syncing any lets the disk take them together. It takes the permissions and owner of the
// file `modelName` in `modelFolder` when there is one and it exists. On a failure it is removed.
bool writeNewFile(const THeldFolder& folder, const QString& name, const QByteArray& bytes,
                  const THeldFolder* modelFolder, const QString& modelName, int* fd,
                  QString* reason);
// Puts a file written by writeNewFile on the disk and closes it; removes it on a failure.
bool syncNewFile(const THeldFolder& folder, const QString& name, int* fd, QString* reason);
// Closes a file written by writeNewFile that is already on the disk; removes it on a failure.
bool closeSyncedFile(const THeldFolder& folder, const QString& name, int* fd, QString* reason);
void closeNewFile(int* fd);

// Moves `fromName` in `from` to `toName` in `to`, replacing a file there; neither name's link
// is followed.
bool moveFile(const THeldFolder& from, const QString& fromName, const THeldFolder& to,
              const QString& toName, QString* reason);

// Puts everything written to the file system that holds `folder` on the disk: one flush of
// the disk, where syncing files one by one costs a flush each. False where the system cannot,
// or when some writing on that file system failed. `fd` is an open file on it.
bool syncFileSystem(int fd);
// The folders' changes (the renames into them) on the disk: once for all when there are
// more than `fewToSyncAlone` on one file system, else one by one.
void syncFolders(const std::vector<const THeldFolder*>& folders, qsizetype fewToSyncAlone);
