#include "platform/archive/ZipArchive.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QHash>
#include <QStringDecoder>
#include <deque>
#include <zip.h>

namespace {

// Refusals are sentences in the program's words; the zip library's own would mean nothing to
// a player.
[[noreturn]] void failArchive(const QString& archive, const QString& why) {
    throw TError(QStringLiteral("Архив \"%1\" %2.").arg(archive, why));
}

[[noreturn]] void failEntry(const QString& archive, const QString& entry, const QString& why) {
    throw TError(QStringLiteral("Элемент \"%1\" архива \"%2\" %3.").arg(entry, archive, why));
}

// Every character a word of a Russian or Latin name is made of; what code page 866 gives for
// a name written in 1251 has box-drawing characters instead.
bool looksLikeWords(const QString& name) {
    for (const QChar c : name) {
        if (c.unicode() < 0x80)
            continue;
        const bool cyrillic = c.unicode() >= 0x0400 && c.unicode() <= 0x04FF && c.isLetter();
        if (!cyrillic && c != QChar(0x2116)) // №
            return false;
    }
    return true;
}

// Without the UTF-8 flag, a name is in the archiver's DOS code page: 866 as Russian archivers
// write it. Unix archivers write UTF-8 without saying so, and some the Windows code page;
// whichever of them gives words is taken, UTF-8 first, then 866, then 1251.
QString legacyName(QByteArrayView raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString unixName = utf8(raw);
    if (!utf8.hasError() && looksLikeWords(unixName))
        return unixName;
    const QString dos = fromCp866(raw);
    if (looksLikeWords(dos))
        return dos;
    const QString windows = fromCp1251(raw);
    return looksLikeWords(windows) ? windows : dos;
}

// The decoded name, or nothing when it is flagged UTF-8 but is not.
std::optional<QString> entryName(zip_t* zip, zip_uint64_t index) {
    const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(zip, index, ZIP_FL_ENC_STRICT);
    if (!raw || !strict)
        return std::nullopt;
    const QByteArrayView rawBytes(raw);
    // libzip converts a name from code page 437 unless it is flagged UTF-8 (or plain ASCII,
    // which reads the same either way).
    if (rawBytes != QByteArrayView(strict))
        return legacyName(rawBytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(rawBytes);
    if (utf8.hasError())
        return std::nullopt;
    return name;
}

bool isLeftover(const QStringList& parts) {
    const QString last = parts.constLast();
    return parts.constFirst() == QLatin1String("__MACOSX") ||
           last.compare(QLatin1String(".DS_Store"), Qt::CaseInsensitive) == 0 ||
           last.compare(QLatin1String("Thumbs.db"), Qt::CaseInsensitive) == 0;
}

// A Unix mode's file type, or Windows' reparse point (links and junctions).
bool isLinkOrDevice(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return true;
    if (system == ZIP_OPSYS_UNIX) {
        const zip_uint32_t type = (attributes >> 16) & 0170000;
        return type != 0 && type != 0100000 && type != 0040000;
    }
    constexpr zip_uint32_t ReparsePoint = 0x400;
    return (attributes & ReparsePoint) != 0;
}

} // namespace

struct TZipArchive::State {
    QByteArray bytes; // libzip reads from it; it must outlive the archive
    QString name;
    zip_t* zip = nullptr;
    std::vector<TZipEntry> entries;
    qint64 inflated = 0;

    ~State() {
        if (zip)
            zip_discard(zip);
    }

    void open() {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
        if (source)
            zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip) {
            zip_error_fini(&error);
            if (source)
                zip_source_free(source);
            failArchive(name, QStringLiteral("повреждён или не является zip-архивом"));
        }
        zip_error_fini(&error);
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        if (count > ziplimits::MaxEntries)
            failArchive(
                name,
                QStringLiteral("содержит больше %1 файлов и папок").arg(ziplimits::MaxEntries));
        QHash<QString, QString> seen; // by caseKey
        for (zip_int64_t i = 0; i < count; ++i)
            check(zip_uint64_t(i), seen);
    }

    void check(zip_uint64_t index, QHash<QString, QString>& seen) {
        const std::optional<QString> decoded = entryName(zip, index);
        if (!decoded)
            failEntry(name, QString::fromLatin1(zip_get_name(zip, index, ZIP_FL_ENC_RAW)),
                      QStringLiteral("назван так, как файлы называть нельзя"));
        QString entry = *decoded;
        entry.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const bool folder = entry.endsWith(QLatin1Char('/'));
        if (folder)
            entry.chop(1);
        const QStringList parts = entry.split(QLatin1Char('/'));
        if (isLeftover(parts))
            return;
        if (entry.startsWith(QLatin1Char('/')))
            failEntry(name, *decoded, QStringLiteral("задан полным путём"));
        if (entry.size() >= 2 && entry[1] == QLatin1Char(':') && entry[0].isLetter())
            failEntry(name, *decoded, QStringLiteral("указывает на диск"));
        if (parts.contains(QLatin1String("..")))
            failEntry(name, *decoded, QStringLiteral("ведёт за пределы папки архива"));
        if (isLinkOrDevice(zip, index))
            failEntry(name, *decoded,
                      QStringLiteral("является ссылкой или устройством, а не файлом"));
        for (const QString& part : parts)
            if (part.isEmpty() || part == QLatin1String(".") || !isPortableFileName(part))
                failEntry(name, *decoded, QStringLiteral("назван так, как файлы называть нельзя"));
        const QString key = caseKey(entry);
        if (const auto other = seen.constFind(key); other != seen.cend())
            failEntry(
                name, *decoded,
                QStringLiteral("отличается от элемента \"%1\" только регистром букв").arg(*other));
        seen.insert(key, *decoded);
        zip_stat_t stat;
        if (zip_stat_index(zip, index, 0, &stat) != 0)
            failEntry(name, *decoded, QStringLiteral("повреждён"));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            failEntry(name, *decoded, QStringLiteral("зашифрован"));
        entries.push_back({entry, folder, index});
    }
};

TZipArchive TZipArchive::openFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(displayFileName(path));
    TReadFile file = openReadFile(path, ziplimits::MaxArchiveBytes);
    if (file.refusal == TReadFile::Refusal::TooLarge)
        failArchive(shown,
                    QStringLiteral("больше %1 МБ").arg(ziplimits::MaxArchiveBytes / (1024 * 1024)));
    if (file.refusal != TReadFile::Refusal::None)
        throwCannotOpenFile(shown, file.reason);
    QByteArray bytes = readToEnd(file, ziplimits::MaxArchiveBytes);
    if (file.refusal != TReadFile::Refusal::None)
        throwCannotOpenFile(shown, file.reason);
    return TZipArchive(std::move(bytes), shown);
}

TZipArchive::TZipArchive(QByteArray bytes, const QString& name) : m(std::make_unique<State>()) {
    m->bytes = std::move(bytes);
    m->name = name;
    m->open();
}

TZipArchive::~TZipArchive() = default;
TZipArchive::TZipArchive(TZipArchive&&) noexcept = default;
TZipArchive& TZipArchive::operator=(TZipArchive&&) noexcept = default;

const QString& TZipArchive::name() const {
    return m->name;
}

const std::vector<TZipEntry>& TZipArchive::entries() const {
    return m->entries;
}

QByteArray TZipArchive::read(const TZipEntry& entry) {
    zip_file_t* file = zip_fopen_index(m->zip, entry.index, 0);
    if (!file)
        failEntry(m->name, entry.name, QStringLiteral("повреждён"));
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    zip_stat_t stat;
    QByteArray bytes;
    // The claimed size only sizes the buffer, with a byte to spare that finds the end without
    // growing it; the limits count what comes out.
    if (zip_stat_index(m->zip, entry.index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        bytes.reserve(qsizetype(std::min<zip_uint64_t>(stat.size, ziplimits::MaxEntryBytes)) + 1);
    constexpr qsizetype Chunk = 256 * 1024;
    for (;;) {
        const qsizetype at = bytes.size();
        const qsizetype room = bytes.capacity() > at ? bytes.capacity() - at : Chunk;
        bytes.resize(at + room);
        const zip_int64_t n = zip_fread(file, bytes.data() + at, zip_uint64_t(room));
        if (n < 0)
            failEntry(m->name, entry.name, QStringLiteral("повреждён"));
        bytes.resize(at + n);
        m->inflated += n;
        if (bytes.size() > ziplimits::MaxEntryBytes)
            failEntry(m->name, entry.name,
                      QStringLiteral("после распаковки занимает больше %1 МБ")
                          .arg(ziplimits::MaxEntryBytes / (1024 * 1024)));
        if (m->inflated > ziplimits::MaxTotalBytes)
            failEntry(m->name, entry.name,
                      QStringLiteral("доводит объём распакованного архива до более чем %1 МБ")
                          .arg(ziplimits::MaxTotalBytes / (1024 * 1024)));
        if (n == 0)
            return bytes;
    }
}

struct TZipWriter::State {
    zip_source_t* source = nullptr;
    zip_t* zip = nullptr;
    std::deque<QByteArray> contents; // libzip reads them when the archive is closed

    ~State() {
        if (zip)
            zip_discard(zip);
        if (source)
            zip_source_free(source);
    }

    // The archive is made in memory: a failure is the library's, whose words would say
    // nothing to a player.
    [[noreturn]] static void fail() { throw TError(QStringLiteral("Не удалось записать архив.")); }
};

TZipWriter::TZipWriter() : m(std::make_unique<State>()) {
    zip_error_t error;
    zip_error_init(&error);
    m->source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m->source) {
        zip_source_keep(m->source); // the archive's bytes are read from it after the close
        m->zip = zip_open_from_source(m->source, ZIP_TRUNCATE, &error);
    }
    zip_error_fini(&error);
    if (!m->zip)
        State::fail();
}

TZipWriter::~TZipWriter() = default;

// libzip's default modes are 0666 and 0777, which unzip would give every user the right to
// change; the archive asks for what a file and a folder of one's own usually have.
constexpr zip_uint32_t FileMode = 0100644;
constexpr zip_uint32_t FolderMode = 040755;

void TZipWriter::addFolder(const QString& name) {
    const zip_int64_t index = zip_dir_add(m->zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    if (index < 0 || zip_file_set_external_attributes(m->zip, zip_uint64_t(index), 0,
                                                      ZIP_OPSYS_UNIX, FolderMode << 16) < 0)
        State::fail();
}

void TZipWriter::addFile(const QString& name, const QByteArray& bytes) {
    const QByteArray& kept = m->contents.emplace_back(bytes);
    zip_source_t* source = zip_source_buffer(m->zip, kept.constData(), kept.size(), 0);
    if (!source)
        State::fail();
    const zip_int64_t index =
        zip_file_add(m->zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        State::fail();
    }
    if (zip_file_set_external_attributes(m->zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         FileMode << 16) < 0)
        State::fail();
}

QByteArray TZipWriter::finish() {
    if (zip_close(m->zip) != 0)
        State::fail();
    m->zip = nullptr;
    zip_stat_t stat;
    QByteArray bytes;
    if (zip_source_stat(m->source, &stat) != 0 || zip_source_open(m->source) != 0)
        State::fail();
    bytes.resize(qsizetype(stat.size));
    const zip_int64_t n = zip_source_read(m->source, bytes.data(), stat.size);
    zip_source_close(m->source);
    if (n != zip_int64_t(stat.size))
        State::fail();
    return bytes;
}
