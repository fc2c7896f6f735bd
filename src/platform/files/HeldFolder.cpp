/*
 * Holds a folder and acts on entries inside it. On Unix the folder is held by an open descriptor,
 * and every entry call resolves names relative to that descriptor, so renaming or replacing the
 * folder's path afterwards does not redirect them. On Windows each call goes by path instead. On
 * Unix the descriptor that writeNewFile leaves open is finished by syncNewFile, closeSyncedFile or
 * closeNewFile, and the first two remove the file if they fail. On Windows the file is flushed and
 * closed at once, so those three do nothing.
 */
#include "platform/files/HeldFolder.h"

#include "platform/files/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <algorithm>
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
namespace {

QString systemReason(int error) {
    return qt_error_string(error);
}

} // namespace
#endif

// A moved-from folder holds -1 and so closes nothing.
THeldFolder::~THeldFolder() {
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

THeldFolder::THeldFolder(THeldFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_open(std::exchange(other.m_open, false)) {}

// The current contents move into `old` first, whose destructor closes the replaced descriptor once
// the new state is in place. Self-assignment is skipped because it would move the descriptor into
// `old` and close it.
THeldFolder& THeldFolder::operator=(THeldFolder&& other) noexcept {
    if (this != &other) {
        THeldFolder old(std::move(*this));
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_open = std::exchange(other.m_open, false);
    }
    return *this;
}

// Used in failure reasons, and on Windows for every call, since there is no descriptor there.
QString THeldFolder::filePath(const QString& name) const {
    return QDir(m_path).filePath(name);
}

#ifdef Q_OS_UNIX

namespace {

QByteArray native(const QString& name) {
    return nativeFileName(name);
}

// 0, or why the bytes could not all be written.
int writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // Handles partial writes. For example, 10 bytes written 6 and then 4 take two turns. An
    // interrupted write is retried.
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return errno;
        // A write of nothing is taken as out of space, so the loop cannot spin forever.
        if (done == 0)
            return ENOSPC;
        data += done;
        left -= done;
    }
    return 0;
}

} // namespace

// O_DIRECTORY makes a path that is not a folder fail. The folder is returned either way, and
// `reason` is set only on failure.
THeldFolder THeldFolder::open(const QString& path, QString* reason) {
    THeldFolder folder;
    folder.m_path = path;
    folder.m_fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder.m_open = folder.m_fd >= 0;
    if (!folder.m_open)
        *reason = systemReason(errno);
    return folder;
}

THeldFolder THeldFolder::openFolder(const QString& name, bool followLink, QString* reason) const {
    THeldFolder folder;
    folder.m_path = filePath(name);
    // Without followLink, O_NOFOLLOW makes a link at `name` fail instead of leading elsewhere.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    folder.m_fd = ::openat(m_fd, native(name).constData(), flags);
    folder.m_open = folder.m_fd >= 0;
    if (!folder.m_open)
        *reason = systemReason(errno);
    return folder;
}

TEntryStatus entryStatus(const THeldFolder& folder, const QString& name) {
    const QByteArray n = native(name);
    struct stat info {};
    // Looks at the entry itself first. A missing entry gives a default status.
    if (::fstatat(folder.descriptor(), n.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    TEntryStatus status;
    status.exists = true;
    status.link = S_ISLNK(info.st_mode);
    // A link is followed a second time. If its target is missing, only `exists` and `link` are
    // set.
    if (status.link && ::fstatat(folder.descriptor(), n.constData(), &info, 0) != 0)
        return status;
    status.file = S_ISREG(info.st_mode);
    status.folder = S_ISDIR(info.st_mode);
    status.ownerWritable = (info.st_mode & S_IWUSR) != 0;
    status.size = qint64(info.st_size);
    return status;
}

// The mode is further narrowed by the process umask.
bool makeFolderIn(const THeldFolder& folder, const QString& name, bool ownerOnly, QString* reason) {
    if (::mkdirat(folder.descriptor(), native(name).constData(), ownerOnly ? 0700 : 0777) == 0)
        return true;
    *reason = systemReason(errno);
    return false;
}

// Failure gives false with no reason.
bool removeFolderIn(const THeldFolder& folder, const QString& name) {
    return ::unlinkat(folder.descriptor(), native(name).constData(), AT_REMOVEDIR) == 0;
}

bool removeFileIn(const THeldFolder& folder, const QString& name) {
    return ::unlinkat(folder.descriptor(), native(name).constData(), 0) == 0;
}

// O_EXCL fails on an existing name instead of overwriting it. O_NOFOLLOW refuses a link planted
// there. On success the descriptor stays open in `*fd`.
bool writeNewFile(const THeldFolder& folder, const QString& name, const QByteArray& bytes,
                  const THeldFolder* modelFolder, const QString& modelName, int* fd,
                  QString* reason) {
    *fd = ::openat(folder.descriptor(), native(name).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (*fd < 0) {
        *reason = systemReason(errno);
        return false;
    }
    int error = writeAll(*fd, bytes);
    struct stat model {};
    // The model is followed through links and must be a regular file. Its mode bits are then
    // copied, so 0100640 becomes 0640.
    if (!error && modelFolder &&
        ::fstatat(modelFolder->descriptor(), native(modelName).constData(), &model, 0) == 0 &&
        S_ISREG(model.st_mode)) {
        // Ownership is changed only when it differs, and a refusal is ignored.
        if ((model.st_uid != ::geteuid() || model.st_gid != ::getegid()) &&
            ::fchown(*fd, model.st_uid, model.st_gid) != 0) {
            // Only root may give a file away; anyone else keeps owning the new file.
        }
        // Unlike chown, a failed chmod fails the whole write.
        if (::fchmod(*fd, model.st_mode & 07777) != 0)
            error = errno;
    }
    // A failed write is closed and removed, so no half-written file stays under `name`.
    if (error) {
        *reason = systemReason(error);
        ::close(*fd);
        *fd = -1;
        removeFileIn(folder, name);
    }
    return !error;
}

bool syncNewFile(const THeldFolder& folder, const QString& name, int* fd, QString* reason) {
    // The flush and the close each count as failure. The first error found is the reason reported.
    int error = ::fdatasync(*fd) != 0 ? errno : 0;
    if (::close(*fd) != 0 && !error)
        error = errno;
    *fd = -1;
    if (error) {
        *reason = systemReason(error);
        removeFileIn(folder, name);
    }
    return !error;
}

// Closes without flushing, for data already synced some other way, such as by syncFileSystem.
bool closeSyncedFile(const THeldFolder& folder, const QString& name, int* fd, QString* reason) {
    const int error = ::close(*fd) != 0 ? errno : 0;
    *fd = -1;
    if (error) {
        *reason = systemReason(error);
        removeFileIn(folder, name);
    }
    return !error;
}

// Leaves the file in place. Because `*fd` becomes -1, calling this again does nothing.
void closeNewFile(int* fd) {
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

bool moveFile(const THeldFolder& from, const QString& fromName, const THeldFolder& to,
              const QString& toName, QString* reason) {
    // renameat replaces an existing `toName` in one step.
    if (::renameat(from.descriptor(), native(fromName).constData(), to.descriptor(),
                   native(toName).constData()) == 0)
        return true;
    *reason = systemReason(errno);
    return false;
}

// Reports false where syncfs is missing, so the caller falls back to syncing file by file.
bool syncFileSystem(int fd) {
#ifdef Q_OS_LINUX
    return ::syncfs(fd) == 0;
#else
    Q_UNUSED(fd);
    return false;
#endif
}

void syncFolders(const std::vector<const THeldFolder*>& folders, qsizetype fewToSyncAlone) {
    // More than fewToSyncAlone folders, all on the first folder's device, are synced with one
    // syncfs. For example, with fewToSyncAlone 2, three folders on one device take one call. If a
    // device differs, an fstat fails, or syncfs fails, each folder gets its own fsync, whose
    // result is ignored.
    if (qsizetype(folders.size()) > fewToSyncAlone) {
        struct stat first {};
        bool oneSystem = ::fstat(folders.front()->descriptor(), &first) == 0;
        for (const THeldFolder* folder : folders) {
            struct stat info {};
            oneSystem = oneSystem && ::fstat(folder->descriptor(), &info) == 0 &&
                        info.st_dev == first.st_dev;
        }
        if (oneSystem && syncFileSystem(folders.front()->descriptor()))
            return;
    }
    for (const THeldFolder* folder : folders)
        ::fsync(folder->descriptor());
}

#else

// Windows: each folder is reached by its path, as before descriptors were held; a link swapped
// in for a folder there is followed. Reasons are Windows' own words for its error codes (the
// C library's error numbers mean other errors to Windows' message table).

std::wstring windowsPath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

QString windowsReason(unsigned long code) {
    return qt_error_string(int(code));
}

QString windowsReason() {
    return windowsReason(GetLastError());
}

namespace {

// A symbolic link or a junction; a shortcut (.lnk) is a file of its own.
bool isLink(const QFileInfo& info) {
    return info.isSymbolicLink() || info.isJunction();
}

} // namespace

// No handle is held; this only checks that the path is a folder now. A path that exists but is not
// a folder gives ERROR_DIRECTORY, and anything else gives ERROR_PATH_NOT_FOUND.
THeldFolder THeldFolder::open(const QString& path, QString* reason) {
    THeldFolder folder;
    folder.m_path = path;
    folder.m_open = QFileInfo(path).isDir();
    if (!folder.m_open)
        *reason = windowsReason(QFileInfo::exists(path) ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
    return folder;
}

THeldFolder THeldFolder::openFolder(const QString& name, bool followLink, QString* reason) const {
    // The link check and the open are separate steps by path.
    if (!followLink && isLink(QFileInfo(filePath(name)))) {
        *reason = windowsReason(ERROR_CANT_RESOLVE_FILENAME);
        return {};
    }
    return open(filePath(name), reason);
}

TEntryStatus entryStatus(const THeldFolder& folder, const QString& name) {
    const QFileInfo info(folder.filePath(name));
    TEntryStatus status;
    status.link = isLink(info);
    // QFileInfo::exists follows links, so a link whose target is missing is counted through
    // `link`.
    status.exists = info.exists() || status.link;
    status.file = info.isFile();
    status.folder = info.isDir();
    status.ownerWritable = info.permission(QFileDevice::WriteOwner);
    status.size = info.size();
    return status;
}

// ownerOnly has no effect here.
bool makeFolderIn(const THeldFolder& folder, const QString& name, bool, QString* reason) {
    if (CreateDirectoryW(windowsPath(folder.filePath(name)).c_str(), nullptr))
        return true;
    *reason = windowsReason();
    return false;
}

bool removeFolderIn(const THeldFolder& folder, const QString& name) {
    return QDir().rmdir(folder.filePath(name));
}

bool removeFileIn(const THeldFolder& folder, const QString& name) {
    return QFile::remove(folder.filePath(name));
}

// The file reaches the disk before this returns; there is nothing left to sync.
bool writeNewFile(const THeldFolder& folder, const QString& name, const QByteArray& bytes,
                  const THeldFolder* modelFolder, const QString& modelName, int* fd,
                  QString* reason) {
    *fd = -1;
    const QString path = folder.filePath(name);
    // CREATE_NEW fails on an existing name, and share mode 0 keeps others out while writing.
    HANDLE file = CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = windowsReason();
        return false;
    }
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        DWORD written = 0;
        // Each call writes at most 1 << 30 bytes, since its count is a DWORD. A write of nothing
        // stops the loop as a failure.
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
        ok = WriteFile(file, bytes.constData() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file);
    if (!ok)
        *reason = windowsReason();
    // The handle is closed before the attributes are set by path.
    CloseHandle(file);
    // Attributes such as hidden or archive stay those of the replaced file.
    const DWORD model =
        modelFolder ? GetFileAttributesW(windowsPath(modelFolder->filePath(modelName)).c_str())
                    : INVALID_FILE_ATTRIBUTES;
    // The model's attributes are copied except read-only, and a folder as model is ignored.
    if (ok && model != INVALID_FILE_ATTRIBUTES && !(model & FILE_ATTRIBUTE_DIRECTORY))
        SetFileAttributesW(windowsPath(path).c_str(), model & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!ok)
        DeleteFileW(windowsPath(path).c_str());
    return ok;
}

// writeNewFile has already flushed and closed the file, so there is nothing to finish.
bool syncNewFile(const THeldFolder&, const QString&, int*, QString*) {
    return true;
}

bool closeSyncedFile(const THeldFolder&, const QString&, int*, QString*) {
    return true;
}

void closeNewFile(int*) {}

// Takes the place of an existing file in one step, written through to the disk.
bool moveFile(const THeldFolder& from, const QString& fromName, const THeldFolder& to,
              const QString& toName, QString* reason) {
    if (MoveFileExW(windowsPath(from.filePath(fromName)).c_str(),
                    windowsPath(to.filePath(toName)).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *reason = windowsReason();
    return false;
}

bool syncFileSystem(int) {
    return false; // each file reached the disk as it was written
}

void syncFolders(const std::vector<const THeldFolder*>&, qsizetype) {
} // the file system orders its own metadata

#endif
