#include "platform/files/SafeFiles.h"

#include "platform/files/FileNames.h"
#include "platform/files/HeldFolder.h"
#include "platform/files/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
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

namespace {

// The file opened as `fd` by the name `path`, judged on the descriptor: a regular file of at
// most `maxBytes`, inside the current TGameFolders. `fd` is taken over either way.
TReadFile takeOpenedFile(int fd, int openError, const QString& path, qint64 maxBytes) {
    using Refusal = TReadFile::Refusal;
    if (fd < 0)
        return refused(Refusal::CannotOpen, systemReason(openError));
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

// Not blocking: opening a pipe would wait for a writer. No terminal becomes ours.
constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// `name` in the held `folder`, opened without following a link swapped in for the folder.
TReadFile openReadFileIn(const THeldFolder& folder, const QString& name, qint64 maxBytes) {
    const int fd = ::openat(folder.descriptor(), nativeFileName(name).constData(), ReadFlags);
    const int error = errno;
    return takeOpenedFile(fd, error, folder.filePath(name), maxBytes);
}

} // namespace

TReadFile openReadFile(const QString& path, qint64 maxBytes) {
    if (path.startsWith(u':'))
        return openByName(path, maxBytes);
    const int fd = ::open(nativeFileName(path).constData(), ReadFlags);
    const int error = errno;
    return takeOpenedFile(fd, error, path, maxBytes);
}

bool TGameFolders::holdsFolder(const THeldFolder& folder) const {
    return holdsOpenFile(folder.descriptor(), folder.path());
}

bool TGameFolders::holdsEntry(const THeldFolder& folder, const QString& name) const {
    if (!entryStatus(folder, name).link)
        return true;
#ifdef O_PATH
    constexpr int flags = O_PATH | O_CLOEXEC;
#else
    constexpr int flags = ReadFlags;
#endif
    const int fd = ::openat(folder.descriptor(), nativeFileName(name).constData(), flags);
    if (fd < 0)
        return false; // a link leading nowhere lies nowhere
    const bool held = holdsOpenFile(fd, folder.filePath(name));
    ::close(fd);
    return held;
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

namespace {

TReadFile openReadFileIn(const THeldFolder& folder, const QString& name, qint64 maxBytes) {
    return openReadFile(folder.filePath(name), maxBytes);
}

} // namespace

bool TGameFolders::holdsFolder(const THeldFolder& folder) const {
    return holds(folder.path());
}

bool TGameFolders::holdsEntry(const THeldFolder& folder, const QString& name) const {
    return holds(folder.filePath(name));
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
    const QFileInfo info(path);
    const THeldFolder folder = THeldFolder::open(info.absolutePath(), reason);
    if (!folder.isOpen())
        return false;
    // A name of its own beside the file, so that the rename stays on one disk.
    const QString name = info.fileName();
    QString temporary;
    do {
        temporary = name + u".%1.tmp"_s.arg(QRandomGenerator::global()->generate(), 8, 16,
                                            QLatin1Char('0'));
    } while (entryStatus(folder, temporary).exists);
    int fd = -1;
    if (!writeNewFile(folder, temporary, bytes, &folder, name, &fd, reason) ||
        !syncNewFile(folder, temporary, &fd, reason))
        return false;
    if (!moveFile(folder, temporary, folder, name, reason)) {
        removeFileIn(folder, temporary);
        return false;
    }
    syncFolders({&folder}, FewToSyncAlone);
    return true;
}

namespace {

// A staging folder's name of its own: ".saving-" and six letters or digits.
QString stageName() {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = u".saving-"_s;
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return name;
}

} // namespace

TFileTransaction::TFileTransaction(const QString& root, const TGameFolders& inside)
    : m_inside(inside) {
    QString reason;
    THeldFolder folder = THeldFolder::open(root, &reason);
    if (!folder.isOpen() || !inside.holdsFolder(folder))
        return;
    const THeldFolder& held = m_held.emplace(QString(), std::move(folder)).first->second;
    for (int attempt = 0; attempt < 100 && !m_stage.isOpen(); ++attempt) {
        const QString name = stageName();
        if (!makeFolderIn(held, name, true, &reason))
            continue;
        m_stageName = name;
        m_stage = held.openFolder(name, false, &reason);
        if (!m_stage.isOpen())
            m_stageName.clear(); // taken by something else at once: it is not ours to remove
    }
}

TFileTransaction::~TFileTransaction() {
    for (Entry& entry : m_entries)
        closeNewFile(&entry.fd);
    if (!m_stage.isOpen() || m_keepStage)
        return;
    for (const Entry& entry : m_entries) {
        removeFileIn(m_stage, entry.staged);
        removeFileIn(m_stage, entry.aside);
    }
    removeFolderIn(m_held.at(QString()), m_stageName);
}

bool TFileTransaction::isValid() const {
    return m_stage.isOpen();
}

std::optional<std::pair<QString, QString>>
TFileTransaction::splitTarget(const QString& target) const {
    const QString root = QDir::cleanPath(m_held.at(QString()).path()) + u'/';
    const QString path = QDir::cleanPath(target);
    if (!path.startsWith(root) || path.size() == root.size())
        return std::nullopt;
    const QString relative = path.mid(root.size());
    const qsizetype slash = relative.lastIndexOf(u'/');
    if (slash < 0)
        return std::pair{QString(), relative};
    return std::pair{relative.left(slash), relative.mid(slash + 1)};
}

// A folder found in place is followed wherever it leads, when that lies inside; it is judged
// on the folder opened, so nothing swapped in later is followed.
const THeldFolder* TFileTransaction::heldFolder(const QString& relative, QString* reason) {
    if (const auto held = m_held.find(relative); held != m_held.end())
        return &held->second;
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString parentPath = slash < 0 ? QString() : relative.left(slash);
    const THeldFolder* parent = heldFolder(parentPath, reason);
    if (!parent)
        return nullptr;
    THeldFolder folder = parent->openFolder(relative.mid(slash + 1), true, reason);
    if (!folder.isOpen())
        return nullptr;
    if (!m_inside.holdsFolder(folder)) {
        *reason = outsideGameFoldersReason();
        return nullptr;
    }
    return &m_held.emplace(relative, std::move(folder)).first->second;
}

bool TFileTransaction::isNewFolder(const QString& relative) const {
    return std::find(m_folders.begin(), m_folders.end(), relative) != m_folders.end();
}

TFileTransaction::Result TFileTransaction::createFolder(const QString& folder) {
    const auto place = splitTarget(folder);
    if (!place)
        return TFileFailure{folder, outsideGameFoldersReason()};
    const auto& [parent, name] = *place;
    if (!isNewFolder(parent)) {
        QString reason;
        const THeldFolder* held = heldFolder(parent, &reason);
        if (!held)
            return TFileFailure{folder, reason};
        if (!m_inside.holdsEntry(*held, name))
            return TFileFailure{folder, outsideGameFoldersReason()};
    }
    m_folders.push_back(parent.isEmpty() ? name : parent + u'/' + name);
    return {};
}

namespace {

// Whether the regular file `name` in `folder` holds exactly `bytes`; the size decides most
// files without reading them.
bool holdsBytes(const THeldFolder& folder, const QString& name, const TEntryStatus& status,
                const QByteArray& bytes) {
    if (!status.file || status.size != bytes.size())
        return false;
    TReadFile file = openReadFileIn(folder, name, bytes.size());
    if (file.refusal != TReadFile::Refusal::None)
        return false;
    const QByteArray old = readToEnd(file, bytes.size());
    return file.refusal == TReadFile::Refusal::None && old == bytes;
}

} // namespace

TFileTransaction::Result TFileTransaction::add(const QString& target, const QByteArray& bytes) {
    const auto place = splitTarget(target);
    if (!place || !isValid())
        return TFileFailure{target, outsideGameFoldersReason()};
    const auto& [folderPath, name] = *place;
    const THeldFolder* folder = nullptr;
    if (!isNewFolder(folderPath)) {
        QString reason;
        folder = heldFolder(folderPath, &reason);
        if (!folder)
            return TFileFailure{target, reason};
        if (!m_inside.holdsEntry(*folder, name))
            return TFileFailure{target, outsideGameFoldersReason()};
        const TEntryStatus old = entryStatus(*folder, name);
        if (holdsBytes(*folder, name, old, bytes))
            return {};
        if (old.file && !old.ownerWritable)
            return TFileFailure{target, systemReason(EACCES)};
    }
    const QString number = QString::number(m_entries.size());
    Entry entry{target, folderPath, name, number, u"old-"_s + number};
    QString reason;
    if (!writeNewFile(m_stage, entry.staged, bytes, folder, name, &entry.fd, &reason))
        return TFileFailure{target, reason};
    m_entries.push_back(std::move(entry));
    return {};
}

TFileTransaction::Result TFileTransaction::commit() {
    // A file swapped for a link since it was added is judged again: whatever is moved aside
    // and put back must not lead out either.
    for (const Entry& entry : m_entries) {
        QString reason;
        const THeldFolder* folder =
            isNewFolder(entry.folder) ? nullptr : heldFolder(entry.folder, &reason);
        if (folder && !m_inside.holdsEntry(*folder, entry.name))
            return TFileFailure{entry.target, outsideGameFoldersReason()};
    }
    if (Result failure = syncStaged())
        return failure;
    if (Result failure = makeFolders())
        return failure;
    for (Entry& entry : m_entries) {
        QString reason;
        const THeldFolder* folder = heldFolder(entry.folder, &reason);
        bool ok = folder != nullptr;
        if (ok) {
            const TEntryStatus old = entryStatus(*folder, entry.name);
            // A folder in the file's place must not be moved away with the old files.
            if (old.exists && !old.file)
                reason = old.folder ? folderReason() : systemReason(EACCES), ok = false;
            else if (old.exists && !old.ownerWritable)
                reason = systemReason(EACCES), ok = false;
            else if (old.exists)
                ok = entry.movedAside =
                    moveFile(*folder, entry.name, m_stage, entry.aside, &reason);
        }
        ok = ok && (entry.placed = moveFile(m_stage, entry.staged, *folder, entry.name, &reason));
        if (!ok) {
            rollBack();
            return TFileFailure{entry.target, reason};
        }
    }
    std::vector<const THeldFolder*> folders;
    const auto syncLater = [&](const QString& relative) {
        const THeldFolder* folder = &m_held.at(relative);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    for (const Entry& entry : m_entries)
        syncLater(entry.folder);
    for (const QString& folder : m_foldersCreated)
        syncLater(folder.section(u'/', 0, -2));
    syncFolders(folders, FewToSyncAlone);
    return {};
}

// The new folders, each made in its held parent and held from the moment it is made. One
// found made meanwhile is taken as it is, judged as any folder found in place.
TFileTransaction::Result TFileTransaction::makeFolders() {
    for (const QString& folder : m_folders) {
        const qsizetype slash = folder.lastIndexOf(u'/');
        const QString name = folder.mid(slash + 1);
        QString reason;
        const THeldFolder* parent = heldFolder(slash < 0 ? QString() : folder.left(slash), &reason);
        const QString target = m_held.at(QString()).filePath(folder);
        if (parent && entryStatus(*parent, name).folder) {
            if (heldFolder(folder, &reason))
                continue;
            parent = nullptr;
        }
        bool made = parent && makeFolderIn(*parent, name, false, &reason);
        if (made) {
            m_foldersCreated.push_back(folder);
            THeldFolder held = parent->openFolder(name, false, &reason);
            made = held.isOpen();
            if (made)
                m_held.emplace(folder, std::move(held));
        }
        if (!made) {
            rollBack();
            return TFileFailure{target, reason};
        }
    }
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
        if (synced ? !closeSyncedFile(m_stage, entry.staged, &entry.fd, &reason)
                   : !syncNewFile(m_stage, entry.staged, &entry.fd, &reason))
            return TFileFailure{entry.target, reason};
    }
    return {};
}

// Every old file goes back where it was; when one cannot, the staging folder keeps it.
void TFileTransaction::rollBack() {
    bool restored = true;
    QString reason;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        const auto held = m_held.find(it->folder);
        if (held != m_held.end() && it->movedAside)
            restored = moveFile(m_stage, it->aside, held->second, it->name, &reason) && restored;
        else if (held != m_held.end() && it->placed)
            restored = removeFileIn(held->second, it->name) && restored;
        it->movedAside = it->placed = false;
    }
    for (auto it = m_foldersCreated.rbegin(); it != m_foldersCreated.rend(); ++it) {
        const qsizetype slash = it->lastIndexOf(u'/');
        m_held.erase(*it);
        restored = removeFolderIn(m_held.at(slash < 0 ? QString() : it->left(slash)),
                                  it->mid(slash + 1)) &&
                   restored;
    }
    m_foldersCreated.clear();
    if (!restored)
        m_keepStage = true;
}
