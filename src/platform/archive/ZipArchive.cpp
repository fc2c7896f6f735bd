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

// A name as messages show it: an over-long one is cut, so that a message stays readable.
QString shownName(const QString& name) {
    constexpr qsizetype Shown = 80;
    return name.size() <= Shown ? name : name.left(Shown) + QChar(0x2026); // …
}

// Every name of the archive as a tree of components, each kept once, so that checking all
// the folders a name lies in takes time in proportion to its length.
class TNameTree {
public:
    // Why the name `parts` (split at '/') of entry `entry` cannot lie beside the names added
    // so far, or nothing; adds it when it can.
    std::optional<QString> add(const QStringList& parts, bool folder, const QString& entry) {
        qsizetype parent = -1;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            const std::pair key{parent, caseKey(parts[i])};
            const auto found = m_children.constFind(key);
            if (found == m_children.cend()) {
                m_children.insert(key, qsizetype(m_nodes.size()));
                m_nodes.push_back({parts[i], entry, last && !folder, last});
                parent = qsizetype(m_nodes.size()) - 1;
                continue;
            }
            TNode& node = m_nodes[size_t(*found)];
            if (last && node.listed)
                return node.file != !folder
                           ? QStringLiteral(
                                 "назван так же, как элемент \"%1\", но один из них файл, "
                                 "а другой папка")
                                 .arg(shownName(node.entry))
                           : QStringLiteral("назван так же, как элемент \"%1\"%2")
                                 .arg(shownName(node.entry),
                                      node.name == parts[i]
                                          ? QString()
                                          : QStringLiteral(", если не считать регистра букв"));
            if (last && !folder)
                return QStringLiteral(
                           "является файлом, но элемент \"%1\" лежит в папке с тем же именем")
                    .arg(shownName(node.entry));
            if (node.name != parts[i])
                return QStringLiteral("лежит в папке \"%1\", которая отличается от папки \"%2\" "
                                      "элемента \"%3\" только регистром букв")
                    .arg(shownName(parts[i]), shownName(node.name), shownName(node.entry));
            if (node.file)
                return QStringLiteral("лежит в \"%1\", а это файл архива")
                    .arg(shownName(node.entry));
            node.listed = node.listed || last;
            parent = *found;
        }
        return std::nullopt;
    }

private:
    struct TNode {
        QString name;  // as the first entry that has it spells it
        QString entry; // that entry
        bool file = false;
        bool listed = false; // an entry of its own, not only a folder others lie in
    };
    std::vector<TNode> m_nodes;
    QHash<std::pair<qsizetype, QString>, qsizetype> m_children; // (parent, caseKey) -> node
};

} // namespace

struct TZipArchive::State {
    QByteArray bytes; // libzip reads from it; it must outlive the archive
    QString name;
    zip_t* zip = nullptr;
    std::vector<TZipEntry> entries;
    qint64 inflated = 0;
    QByteArray chunk; // what one read inflates, before it joins its entry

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
        TNameTree names;
        for (zip_int64_t i = 0; i < count; ++i)
            check(zip_uint64_t(i), names);
    }

    [[noreturn]] void fail(const QString& entry, const QString& why) {
        failEntry(name, shownName(entry), why);
    }

    void check(zip_uint64_t index, TNameTree& names) {
        const std::optional<QString> decoded = entryName(zip, index);
        if (!decoded)
            fail(QString::fromLatin1(zip_get_name(zip, index, ZIP_FL_ENC_RAW)),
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
            fail(*decoded, QStringLiteral("задан полным путём"));
        if (entry.size() >= 2 && entry[1] == QLatin1Char(':') && entry[0].isLetter())
            fail(*decoded, QStringLiteral("указывает на диск"));
        if (parts.contains(QLatin1String("..")))
            fail(*decoded, QStringLiteral("ведёт за пределы папки архива"));
        if (isLinkOrDevice(zip, index))
            fail(*decoded, QStringLiteral("является ссылкой или устройством, а не файлом"));
        if (entry.size() > ziplimits::MaxNameChars)
            fail(*decoded, QStringLiteral("назван длиннее %1 знаков").arg(ziplimits::MaxNameChars));
        for (const QString& part : parts)
            if (part.isEmpty() || part == QLatin1String(".") || !isPortableFileName(part))
                fail(*decoded, QStringLiteral("назван так, как файлы называть нельзя"));
        if (const std::optional<QString> clash = names.add(parts, folder, *decoded))
            fail(*decoded, *clash);
        zip_stat_t stat;
        if (zip_stat_index(zip, index, 0, &stat) != 0)
            fail(*decoded, QStringLiteral("повреждён"));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            fail(*decoded, QStringLiteral("зашифрован"));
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
        failEntry(m->name, shownName(entry.name), QStringLiteral("повреждён"));
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    // The buffer grows with what comes out, whatever size the archive claims, and keeps no
    // spare room once the entry is whole: an archive may claim any size for every entry.
    QByteArray bytes;
    constexpr qsizetype Chunk = 64 * 1024;
    m->chunk.resize(Chunk);
    for (;;) {
        const zip_int64_t n = zip_fread(file, m->chunk.data(), zip_uint64_t(Chunk));
        if (n < 0)
            failEntry(m->name, shownName(entry.name), QStringLiteral("повреждён"));
        m->inflated += n;
        if (bytes.size() + n > ziplimits::MaxEntryBytes)
            failEntry(m->name, shownName(entry.name),
                      QStringLiteral("после распаковки занимает больше %1 МБ")
                          .arg(ziplimits::MaxEntryBytes / (1024 * 1024)));
        if (m->inflated > ziplimits::MaxTotalBytes)
            failEntry(m->name, shownName(entry.name),
                      QStringLiteral("доводит объём распакованного архива до более чем %1 МБ")
                          .arg(ziplimits::MaxTotalBytes / (1024 * 1024)));
        if (n == 0) {
            bytes.squeeze();
            return bytes;
        }
        bytes.append(m->chunk.constData(), qsizetype(n));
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
