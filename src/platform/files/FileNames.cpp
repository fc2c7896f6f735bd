/*
 * Converts file names between the system's bytes and QString, and wraps the system's file queries
 * around those names. On Unix, a byte that does not start or belong to valid UTF-8 travels as one
 * lone surrogate U+DC80..U+DCFF. nativeFileName turns each such character back into its byte. So a
 * name read by fileNameFromNative round-trips to the same bytes, and every Unix wrapper below
 * passes paths through nativeFileName before the system call. On Windows the same functions go
 * through QFileInfo and QDir instead.
 */
#include "platform/files/FileNames.h"

#include "platform/base/CodePage.h"

#include <QStringDecoder>
#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDir>
#include <QFileInfo>
#endif

namespace {

// Bytes below 0x80 are always valid UTF-8, so escapes only ever stand for 0x80..0xFF, and
// subtracting 0xDC00 gives the byte back.
constexpr char16_t FirstEscape = 0xDC80; // stands for the byte 0x80
constexpr char16_t LastEscape = 0xDCFF;

// Whether the character at `i` stands for a byte (a lone low surrogate of the escape range).
bool isEscape(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    // A low surrogate right after a high surrogate is the second half of a real character beyond
    // U+FFFF, not an escaped byte.
    return c >= FirstEscape && c <= LastEscape && !(i > 0 && text[i - 1].isHighSurrogate());
}

bool hasEscape(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEscape(text, i))
            return true;
    return false;
}

// The length of the valid UTF-8 sequence that starts at `i`, or 0.
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype i) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, so two-byte leads start at 0xC2;
    // continuation bytes and 0xF5..0xFF fall to the else branch and are never leads.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Only the second byte has a narrowed range; the rest need just the 10xxxxxx pattern. Example:
    // E0 9F 80 fails because 0x9F is below 0xA0. The length test comes first so nothing past the
    // end is read.
    if (i + length > bytes.size() || at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k)
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

QByteArray nativeFileName(const QString& path) {
    // Without escapes, plain UTF-8 is the native form.
    if (!hasEscape(path))
        return path.toUtf8();
    QByteArray bytes;
    qsizetype run = 0; // where the characters not yet written begin
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path, i))
            continue;
        bytes += QStringView(path).sliced(run, i - run).toUtf8();
        // Example: U+DCE9 becomes the single byte 0xE9.
        bytes += char(path[i].unicode() - 0xDC00);
        run = i + 1;
    }
    return bytes + QStringView(path).sliced(run).toUtf8();
}

// Each character folded on its own, as QString::compare folds it when case does not count.
QString caseKey(const QString& name) {
    QString key;
    key.reserve(name.size());
    for (const char32_t c : name.toUcs4())
        key.append(QChar::fromUcs4(QChar::toCaseFolded(c)));
    return key;
}

QString fileNameFromNative(QByteArrayView name) {
    // A stateless decoder keeps no partial sequence between calls, so hasError reports any invalid
    // byte in this name alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(name);
    if (!utf8.hasError())
        return text;
    text.clear();
    qsizetype run = 0; // where the valid bytes not yet decoded begin
    // Valid runs are decoded in slices, and each byte where no valid sequence starts becomes one
    // escape. Example: 'a' E9 'b' gives "a", U+DCE9, "b"; a cut-off E0 A0 gives two escapes, since
    // A0 cannot lead.
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = utf8SequenceAt(name, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(name.sliced(run, i - run));
        text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(name[i])));
        run = ++i;
    }
    return text + QString::fromUtf8(name.sliced(run));
}

QString displayFileName(const QString& path) {
    if (!hasEscape(path))
        return path;
    QStringList parts;
    // Only components holding escapes are reread; each one goes back to its bytes as a whole, so
    // its UTF-8 parts are read as code page 1251 too.
    for (const QStringView part : QStringView(path).split(u'/'))
        parts.append(hasEscape(part) ? fromCp1251(nativeFileName(part.toString()))
                                     : part.toString());
    return parts.join(u'/');
}

#ifdef Q_OS_UNIX

std::optional<QStringList> folderEntryNames(const QString& folder, QString* reason) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : nativeFileName(folder).constData());
    if (!dir) {
        *reason = qt_error_string(errno);
        return std::nullopt;
    }
    QStringList names;
    for (;;) {
        // readdir returns null both at the end and on failure; errno, cleared before each call and
        // saved before closedir can change it, tells which.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names.append(fileNameFromNative(name));
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        *reason = qt_error_string(error);
        return std::nullopt;
    }
    return names;
}

TFileStatus fileStatus(const QString& path) {
    struct stat info {};
    if (::stat(nativeFileName(path).constData(), &info) != 0)
        return {};
    return {.exists = true,
            .file = S_ISREG(info.st_mode),
            .folder = S_ISDIR(info.st_mode),
            .readable = ::access(nativeFileName(path).constData(), R_OK) == 0,
            .ownerWritable = (info.st_mode & S_IWUSR) != 0,
            .size = qint64(info.st_size)};
}

bool pathExists(const QString& path) {
    struct stat info {};
    return ::stat(nativeFileName(path).constData(), &info) == 0;
}

TFileStamp fileStamp(const QString& path) {
    struct stat info {};
    if (::stat(nativeFileName(path).constData(), &info) != 0)
        return {};
    // Seconds and nanoseconds combine into one count, so stamps compare with operator== directly.
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {true, qint64(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

QByteArray fileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(nativeFileName(path).constData(), &info) != 0)
        return {};
    // Device and inode together name a file, so two hard links to it give equal identities.
    return QByteArray::number(quint64(info.st_dev)) + ':' +
           QByteArray::number(quint64(info.st_ino));
}

QString realFilePath(const QString& path) {
    // With a null buffer realpath allocates the result with malloc, hence free.
    char* real = ::realpath(nativeFileName(path).constData(), nullptr);
    if (!real)
        return {};
    const QString result = fileNameFromNative(real);
    ::free(real);
    return result;
}

#else

// Windows names are UTF-16 and reach Qt as they are.
std::optional<QStringList> folderEntryNames(const QString& folder, QString* reason) {
    const QFileInfo info(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!info.isDir() || !info.isReadable()) {
        *reason = qt_error_string(info.exists() ? EACCES : ENOENT);
        return std::nullopt;
    }
    return QDir(info.filePath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::NoSort);
}

TFileStatus fileStatus(const QString& path) {
    const QFileInfo info(path);
    return {.exists = info.exists(),
            .file = info.isFile(),
            .folder = info.isDir(),
            .readable = info.isReadable(),
            .ownerWritable = info.permission(QFileDevice::WriteOwner),
            .size = info.size()};
}

bool pathExists(const QString& path) {
    return QFileInfo::exists(path);
}

TFileStamp fileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Qt's millisecond times are scaled to nanoseconds to share the unit of the Unix stamps.
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000,
            info.metadataChangeTime().toMSecsSinceEpoch() * 1'000'000};
}

QByteArray fileIdentity(const QString& path) {
    // Windows matches names regardless of case, so the resolved path is case-folded.
    return realFilePath(path).toCaseFolded().toUtf8();
}

QString realFilePath(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

#endif

namespace {

bool isDeviceName(const QString& name) {
    // Only the part before the first dot counts, with trailing blanks dropped, so "nul.txt" and
    // "COM1 .x" are caught.
    QString base = name.section(QLatin1Char('.'), 0, 0).toUpper();
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (base == QLatin1String(device))
            return true;
    // COM1..COM9 and LPT1..LPT9 only; COM0 and COM10 pass.
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
           base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
}

} // namespace

bool isPortableFileName(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    const QChar blank(u' ');
    if (name.startsWith(blank) || name.endsWith(blank) || name.endsWith(QLatin1Char('.')))
        return false;
    return !isDeviceName(name) && cp1251CanEncode(name);
}
