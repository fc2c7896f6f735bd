#include "platform/core/SafeFiles.h"

#include "platform/core/FileNames.h"
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDir>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Up to this many files or folders are synced one by one: a sync of the whole file system
// would also wait for whatever else is being written to it.
constexpr qsizetype FewToSyncAlone = 4;

QString systemReason(int error) {
    return qt_error_string(error);
}

#ifdef Q_OS_UNIX

// 0, or why the bytes could not all be written.
int writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return errno;
        if (done == 0)
            return ENOSPC;
        data += done;
        left -= done;
    }
    return 0;
}

// A new file holding `bytes`, open as `*fd` until syncNewFile puts it on the disk; writing
// every file of a transaction before syncing any lets the disk take them together. It takes
// the permissions and owner of `modelFile` when that exists. On a failure it is removed.
bool writeNewFile(const QString& path, const QByteArray& bytes, const QString& modelFile, int* fd,
                  QString* reason) {
    *fd = ::open(nativeFileName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (*fd < 0) {
        *reason = systemReason(errno);
        return false;
    }
    int error = writeAll(*fd, bytes);
    struct stat model {};
    if (!error && ::stat(nativeFileName(modelFile).constData(), &model) == 0 &&
        S_ISREG(model.st_mode)) {
        if ((model.st_uid != ::geteuid() || model.st_gid != ::getegid()) &&
            ::fchown(*fd, model.st_uid, model.st_gid) != 0) {
            // Only root may give a file away; anyone else keeps owning the new file.
        }
        if (::fchmod(*fd, model.st_mode & 07777) != 0)
            error = errno;
    }
    if (error) {
        *reason = systemReason(error);
        ::close(*fd);
        *fd = -1;
        ::unlink(nativeFileName(path).constData());
    }
    return !error;
}

// Puts the file written by writeNewFile on the disk and closes it; removes it on a failure.
bool syncNewFile(const QString& path, int* fd, QString* reason) {
    int error = ::fdatasync(*fd) != 0 ? errno : 0;
    if (::close(*fd) != 0 && !error)
        error = errno;
    *fd = -1;
    if (error) {
        *reason = systemReason(error);
        ::unlink(nativeFileName(path).constData());
    }
    return !error;
}

// Closes a file written by writeNewFile that is already on the disk; removes it on a failure.
bool closeSyncedFile(const QString& path, int* fd, QString* reason) {
    const int error = ::close(*fd) != 0 ? errno : 0;
    *fd = -1;
    if (error) {
        *reason = systemReason(error);
        ::unlink(nativeFileName(path).constData());
    }
    return !error;
}

void closeNewFile(int* fd) {
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

bool renameFile(const QString& from, const QString& to, QString* reason) {
    if (::rename(nativeFileName(from).constData(), nativeFileName(to).constData()) == 0)
        return true;
    *reason = systemReason(errno);
    return false;
}

void syncFolder(const QString& folder) {
    const int fd = ::open(nativeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Puts everything written to the file system that holds `fd` on the disk: one flush of the
// disk, where syncing files one by one costs a flush each. False where the system cannot, or
// when some writing on that file system failed.
bool syncFileSystem(int fd) {
#ifdef Q_OS_LINUX
    return ::syncfs(fd) == 0;
#else
    Q_UNUSED(fd);
    return false;
#endif
}

// The folders' changes (the renames into them) on the disk: once for all when there are many
// on one file system, else one by one.
void syncFolders(const QStringList& folders) {
    if (folders.size() > FewToSyncAlone) {
        const int fd =
            ::open(nativeFileName(folders.front()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat first {};
        bool oneSystem = fd >= 0 && ::fstat(fd, &first) == 0;
        for (const QString& folder : folders) {
            struct stat info {};
            oneSystem = oneSystem && ::stat(nativeFileName(folder).constData(), &info) == 0 &&
                        info.st_dev == first.st_dev;
        }
        const bool synced = oneSystem && syncFileSystem(fd);
        if (fd >= 0)
            ::close(fd);
        if (synced)
            return;
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

#else

// Windows: the file reaches the disk before this returns; there is nothing left to sync.
std::wstring windowsPath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

QString windowsReason() {
    return qt_error_string(int(GetLastError()));
}

bool writeNewFile(const QString& path, const QByteArray& bytes, const QString& modelFile, int* fd,
                  QString* reason) {
    *fd = -1;
    HANDLE file = CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = windowsReason();
        return false;
    }
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
        ok = WriteFile(file, bytes.constData() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file);
    if (!ok)
        *reason = windowsReason();
    CloseHandle(file);
    // Attributes such as hidden or archive stay those of the replaced file.
    const DWORD model = GetFileAttributesW(windowsPath(modelFile).c_str());
    if (ok && model != INVALID_FILE_ATTRIBUTES && !(model & FILE_ATTRIBUTE_DIRECTORY))
        SetFileAttributesW(windowsPath(path).c_str(), model & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!ok)
        DeleteFileW(windowsPath(path).c_str());
    return ok;
}

bool syncNewFile(const QString&, int*, QString*) {
    return true;
}

bool closeSyncedFile(const QString&, int*, QString*) {
    return true;
}

void closeNewFile(int*) {}

// Takes the place of an existing file in one step, written through to the disk.
bool renameFile(const QString& from, const QString& to, QString* reason) {
    if (MoveFileExW(windowsPath(from).c_str(), windowsPath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *reason = windowsReason();
    return false;
}

void syncFolder(const QString&) {} // the file system orders its own metadata

void syncFolders(const QStringList&) {}

bool syncFileSystem(int) {
    return false; // each file reached the disk as it was written
}

#endif

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

thread_local const TGameFolders* currentFolders = nullptr;

// Qt's own words for a folder opened as a file, as a QFile would give them.
QString folderReason() {
    return QCoreApplication::translate("QIODevice", "file to open is a directory");
}

TReadFile refused(TReadFile::Refusal refusal, QString reason, qint64 size = 0) {
    TReadFile file;
    file.refusal = refusal;
    file.reason = std::move(reason);
    file.size = size;
    return file;
}

} // namespace

TGameFolders::TGameFolders(const QString& gameDir, const QStringList& moreFolders)
    : m_outer(currentFolders) {
    QStringList folders{resolvePath(gameDir), resolvePath(gameDir + u"\\Skins"_s)};
    folders += moreFolders;
    for (const QString& folder : std::as_const(folders)) {
        if (!folder.isEmpty() && fileStatus(folder).folder)
            m_roots.append(realFilePath(folder));
    }
    currentFolders = this;
}

TGameFolders::~TGameFolders() {
    currentFolders = m_outer;
}

const TGameFolders* TGameFolders::current() {
    return currentFolders;
}

bool TGameFolders::holdsRealPath(const QString& realPath) const {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    if (realPath.isEmpty())
        return false;
    for (const QString& root : m_roots) {
        const QString prefix = root.endsWith(u'/') ? root : root + u'/';
        if (realPath.compare(root, sensitivity) == 0 || realPath.startsWith(prefix, sensitivity))
            return true;
    }
    return false;
}

bool TGameFolders::holds(const QString& path) const {
    const QFileInfo info(path);
    if (pathExists(path))
        return holdsRealPath(realFilePath(path));
    if (info.isSymLink())
        return false;
    const QString folder = info.absolutePath();
    return folder != info.absoluteFilePath() && holds(folder);
}

QStringList TGameFolders::heldOf(const QStringList& paths) const {
    QStringList held;
#ifdef Q_OS_UNIX
    // A file that is no link lies where its folder's real path and its name say.
    QHash<QString, QString> realFolders;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        struct stat link {};
        const bool plainFile = name != u"."_s && name != u".."_s && !name.isEmpty() &&
                               ::lstat(nativeFileName(path).constData(), &link) == 0 &&
                               !S_ISLNK(link.st_mode);
        if (!plainFile) {
            if (holds(path))
                held << path;
            continue;
        }
        const QString folder = info.absolutePath();
        auto real = realFolders.constFind(folder);
        if (real == realFolders.cend())
            real = realFolders.insert(folder, realFilePath(folder));
        if (!real->isEmpty() && holdsRealPath(QDir(*real).filePath(name)))
            held << path;
    }
#else
    for (const QString& path : paths)
        if (holds(path))
            held << path;
#endif
    return held;
}

namespace {

// Through Qt, by name, judged just after the open: where no descriptor tells its own place,
// and for the program's own resources (":/..."), which no system call reaches.
TReadFile openByName(const QString& path, qint64 maxBytes) {
    using Refusal = TReadFile::Refusal;
    const QFileInfo info(path);
    if (info.isDir())
        return refused(Refusal::Folder, folderReason());
    if (info.exists() && !info.isFile())
        return refused(Refusal::NotRegular, u"Not a regular file"_s);
    TReadFile file;
    file.file = std::make_unique<QFile>(path);
    if (!file.file->open(QIODevice::ReadOnly))
        return refused(Refusal::CannotOpen, file.file->errorString());
    file.size = file.file->size();
    if (file.size > maxBytes)
        return refused(Refusal::TooLarge, {}, file.size);
    if (const TGameFolders* folders = TGameFolders::current(); folders && !folders->holds(path))
        return refused(Refusal::Outside, outsideGameFoldersReason());
    return file;
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

// Where the open file `fd` lies, as the system tracks it; empty where it cannot tell (no
// /proc, or a file removed since it was opened).
QString openFileRealPath(int fd) {
#ifdef Q_OS_LINUX
    char link[PATH_MAX + 1];
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(proc.constData(), link, sizeof link - 1);
    if (length <= 0 || link[0] != '/' || size_t(length) >= sizeof link - 1)
        return {};
    const QByteArrayView real(link, length);
    if (real.endsWith(" (deleted)"))
        return {};
    return fileNameFromNative(real);
#else
    Q_UNUSED(fd);
    return {};
#endif
}

} // namespace

// The place of the open file itself, where the system tells it: one question instead of
// following each component of the name. Else the name resolved counts only when it is the file
// opened: a link changed in between cannot pass off another file's place as this one's.
bool TGameFolders::holdsOpenFile(int fd, const QString& path) const {
    if (const QString opened = openFileRealPath(fd); !opened.isEmpty())
        return holdsRealPath(opened);
    const QString real = realFilePath(path);
    struct stat opened {};
    struct stat named {};
    return !real.isEmpty() && ::fstat(fd, &opened) == 0 &&
           ::stat(nativeFileName(real).constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino && holdsRealPath(real);
}

TReadFile openReadFile(const QString& path, qint64 maxBytes) {
    using Refusal = TReadFile::Refusal;
    if (path.startsWith(u':'))
        return openByName(path, maxBytes);
    // Not blocking: opening a pipe would wait for a writer. No terminal becomes ours.
    const int fd =
        ::open(nativeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return refused(Refusal::CannotOpen, systemReason(errno));
    struct stat info {};
    TReadFile file;
    if (::fstat(fd, &info) != 0)
        file = refused(Refusal::CannotOpen, systemReason(errno));
    else if (S_ISDIR(info.st_mode))
        file = refused(Refusal::Folder, folderReason());
    else if (!S_ISREG(info.st_mode))
        file = refused(Refusal::NotRegular, u"Not a regular file"_s);
    else if (info.st_size > maxBytes)
        file = refused(Refusal::TooLarge, {}, info.st_size);
    else if (const TGameFolders* folders = TGameFolders::current();
             folders && !folders->holdsOpenFile(fd, path))
        file = refused(Refusal::Outside, outsideGameFoldersReason());
    if (file.refusal != Refusal::None) {
        ::close(fd);
        return file;
    }
    file.size = info.st_size;
    file.file = std::make_unique<QFile>();
    if (!file.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(Refusal::CannotOpen, file.file->errorString());
    }
    return file;
}

#else

// The place of the open file itself, as the system resolved it when it was opened.
bool TGameFolders::holdsOpenHandle(void* handle) const {
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < buffer.size())
            break;
        buffer.resize(length + 1);
    }
    if (length == 0)
        return false;
    QString real = QString::fromWCharArray(buffer.data(), qsizetype(length));
    if (real.startsWith(u"\\\\?\\UNC\\"_s))
        real = u"\\\\"_s + real.mid(8);
    else if (real.startsWith(u"\\\\?\\"_s))
        real = real.mid(4);
    return holdsRealPath(QDir::fromNativeSeparators(real));
}

TReadFile openReadFile(const QString& path, qint64 maxBytes) {
    using Refusal = TReadFile::Refusal;
    if (path.startsWith(u':'))
        return openByName(path, maxBytes);
    if (QFileInfo(path).isDir())
        return refused(Refusal::Folder, folderReason());
    HANDLE handle = CreateFileW(windowsPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return refused(Refusal::CannotOpen, windowsReason());
    LARGE_INTEGER size{};
    TReadFile file;
    if (GetFileType(handle) != FILE_TYPE_DISK)
        file = refused(Refusal::NotRegular, u"Not a regular file"_s);
    else if (!GetFileSizeEx(handle, &size))
        file = refused(Refusal::CannotOpen, windowsReason());
    else if (size.QuadPart > maxBytes)
        file = refused(Refusal::TooLarge, {}, size.QuadPart);
    else if (const TGameFolders* folders = TGameFolders::current();
             folders && !folders->holdsOpenHandle(handle))
        file = refused(Refusal::Outside, outsideGameFoldersReason());
    if (file.refusal != Refusal::None) {
        CloseHandle(handle);
        return file;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return refused(Refusal::CannotOpen, systemReason(errno));
    }
    file.size = size.QuadPart;
    file.file = std::make_unique<QFile>();
    if (!file.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return refused(Refusal::CannotOpen, file.file->errorString());
    }
    return file;
}

#endif

QString outsideGameFoldersReason() {
    return u"It lies outside the game folder"_s;
}

QByteArray readToEnd(TReadFile& file, qint64 maxBytes) {
    QByteArray bytes(qsizetype(file.size), Qt::Uninitialized);
    qint64 got = file.file->read(bytes.data(), file.size);
    bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
    // A file still growing is read on, as far as the limit.
    char more[16384];
    while (got >= 0 && bytes.size() <= maxBytes && (got = file.file->read(more, sizeof more)) > 0)
        bytes.append(more, qsizetype(got));
    if (got < 0) {
        file.refusal = TReadFile::Refusal::CannotOpen;
        file.reason = file.file->errorString();
    } else if (bytes.size() > maxBytes) {
        file.refusal = TReadFile::Refusal::TooLarge;
        file.size = bytes.size();
    }
    return bytes;
}

bool isReadOnlyFile(const QString& path) {
    const TFileStatus status = fileStatus(path);
    return status.file && !status.ownerWritable;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* reason) {
    if (isReadOnlyFile(path)) {
        *reason = systemReason(EACCES);
        return false;
    }
    // A name of its own beside the file, so that the rename stays on one disk.
    QString temporary;
    do {
        temporary = path + u".%1.tmp"_s.arg(QRandomGenerator::global()->generate(), 8, 16,
                                            QLatin1Char('0'));
    } while (QFileInfo::exists(temporary));
    int fd = -1;
    if (!writeNewFile(temporary, bytes, path, &fd, reason) || !syncNewFile(temporary, &fd, reason))
        return false;
    if (!renameFile(temporary, path, reason)) {
        QFile::remove(temporary);
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

TFileTransaction::TFileTransaction(const QString& parent, const TGameFolders& inside)
    : m_inside(inside), m_stage(QDir(parent).filePath(u".saving-XXXXXX"_s)) {}

TFileTransaction::~TFileTransaction() {
    for (Entry& entry : m_entries)
        closeNewFile(&entry.fd);
}

TFileTransaction::Result TFileTransaction::checkInside(const QString& target) const {
    if (!m_inside.holds(target))
        return TFileFailure{target, outsideGameFoldersReason()};
    return {};
}

TFileTransaction::Result TFileTransaction::createFolder(const QString& folder) {
    if (Result failure = checkInside(folder))
        return failure;
    m_folders.push_back(folder);
    return {};
}

namespace {

// Whether the regular file at `path` holds exactly `bytes`; the size decides most files
// without reading them.
bool holdsBytes(const QString& path, const QByteArray& bytes) {
    const TFileStatus status = fileStatus(path);
    if (!status.file || status.size != bytes.size())
        return false;
    TReadFile file = openReadFile(path, bytes.size());
    if (file.refusal != TReadFile::Refusal::None)
        return false;
    const QByteArray old = readToEnd(file, bytes.size());
    return file.refusal == TReadFile::Refusal::None && old == bytes;
}

} // namespace

TFileTransaction::Result TFileTransaction::add(const QString& target, const QByteArray& bytes) {
    if (Result failure = checkInside(target))
        return failure;
    if (holdsBytes(target, bytes))
        return {};
    if (isReadOnlyFile(target))
        return TFileFailure{target, systemReason(EACCES)};
    const QString number = QString::number(m_entries.size());
    Entry entry{target, m_stage.filePath(number), m_stage.filePath(u"old-"_s + number)};
    QString reason;
    if (!writeNewFile(entry.staged, bytes, target, &entry.fd, &reason))
        return TFileFailure{target, reason};
    m_entries.push_back(std::move(entry));
    return {};
}

TFileTransaction::Result TFileTransaction::commit() {
    for (const QString& folder : m_folders)
        if (Result failure = checkInside(folder))
            return failure;
    for (const Entry& entry : m_entries)
        if (Result failure = checkInside(entry.target))
            return failure;
    if (Result failure = syncStaged())
        return failure;
    for (const QString& folder : m_folders) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkdir(folder)) {
            const int error = QFileInfo::exists(folder) ? EEXIST : EACCES;
            rollBack();
            return TFileFailure{folder, systemReason(error)};
        }
        m_foldersCreated.push_back(folder);
    }
    for (Entry& entry : m_entries) {
        QString reason;
        const QFileInfo old(entry.target);
        bool ok = true;
        if (old.exists() || old.isSymLink()) {
            // A folder in the file's place must not be moved away with the old files.
            if (!old.isFile())
                reason = systemReason(old.isDir() ? EISDIR : EACCES), ok = false;
            else if (!old.permission(QFileDevice::WriteOwner))
                reason = systemReason(EACCES), ok = false;
            else
                ok = entry.movedAside = renameFile(entry.target, entry.aside, &reason);
        }
        ok = ok && (entry.placed = renameFile(entry.staged, entry.target, &reason));
        if (!ok) {
            rollBack();
            return TFileFailure{entry.target, reason};
        }
    }
    QStringList folders;
    for (const Entry& entry : m_entries)
        folders.append(folderOf(entry.target));
    for (const QString& folder : m_foldersCreated)
        folders.append(folderOf(folder));
    folders.removeDuplicates();
    syncFolders(folders);
    return {};
}

// The staged files all on the disk, closed. They lie on one file system, the staging
// folder's, and one sync of it serves many files. When that sync fails, each file is synced
// alone, which names the file that failed, or shows that the failure was another file's.
TFileTransaction::Result TFileTransaction::syncStaged() {
    const bool synced =
        qsizetype(m_entries.size()) > FewToSyncAlone && syncFileSystem(m_entries.front().fd);
    for (Entry& entry : m_entries) {
        QString reason;
        if (synced ? !closeSyncedFile(entry.staged, &entry.fd, &reason)
                   : !syncNewFile(entry.staged, &entry.fd, &reason))
            return TFileFailure{entry.target, reason};
    }
    return {};
}

// Every old file goes back where it was; when one cannot, the staging folder keeps it.
void TFileTransaction::rollBack() {
    bool restored = true;
    QString reason;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->movedAside)
            restored = renameFile(it->aside, it->target, &reason) && restored;
        else if (it->placed)
            restored = QFile::remove(it->target) && restored;
        it->movedAside = it->placed = false;
    }
    for (auto it = m_foldersCreated.rbegin(); it != m_foldersCreated.rend(); ++it)
        restored = QDir().rmdir(*it) && restored;
    m_foldersCreated.clear();
    if (!restored)
        m_stage.setAutoRemove(false);
}
