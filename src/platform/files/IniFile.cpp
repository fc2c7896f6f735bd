#include "platform/files/IniFile.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Text.h"
#include "platform/files/FileNames.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFiles.h"

#include <QFileInfo>
#include <QList>
#include <QVarLengthArray>
#include <cstring>
#include <optional>

// The file is handled as text decoded from code page 1251. That code page maps every byte to
// one character and back, so character positions are byte positions and a spliced text
// encodes to the old bytes everywhere but in the splice.

namespace {

constexpr qsizetype MaxValueLength = 2047;
constexpr QLatin1String LineBreak("\r\n");

// The parser runs over decoded text when a write splices the file, and over the raw bytes
// when a read looks up one value: code page 1251 is one byte per character, and names are
// matched only on their ASCII letters, so both give the same lines.
char16_t code(QChar c) {
    return c.unicode();
}
char16_t code(char c) {
    return char16_t(static_cast<unsigned char>(c));
}

template <class View> qsizetype find(View s, char16_t c) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (code(s[i]) == c)
            return i;
    return -1;
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

template <class View> View trimBlanks(View s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(code(s[begin])))
        ++begin;
    while (end > begin && isBlank(code(s[end - 1])))
        --end;
    return s.sliced(begin, end - begin);
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

template <class View> bool sameName(View a, View b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(code(a[i])) != asciiLower(code(b[i])))
            return false;
    }
    return true;
}

enum class LineKind { Other, Section, Key };

template <class View> struct Line {
    LineKind kind = LineKind::Other;
    View name; // section or key name
    View value;
};

template <class View> Line<View> classify(View lineText) {
    Line<View> line;
    const View body = trimBlanks(lineText);
    const char16_t first = body.isEmpty() ? 0 : code(body[0]);
    if (first == u'[') {
        // The name ends at the first ']', or with the line when there is none.
        const View inner = body.sliced(1);
        const qsizetype close = find(inner, u']');
        line.kind = LineKind::Section;
        line.name = trimBlanks(close < 0 ? inner : inner.first(close));
    } else if (first != u';') {
        const qsizetype equals = find(body, u'=');
        if (equals >= 0) {
            line.kind = LineKind::Key;
            line.name = trimBlanks(body.first(equals));
            line.value = trimBlanks(body.sliced(equals + 1));
        }
    }
    return line;
}

// Where the line starting at `begin` ends: at the first CR or LF, or at the end of the text.
qsizetype lineEnd(QStringView text, qsizetype begin) {
    qsizetype end = begin;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return end;
}

// The same over bytes, with memchr: a read scans the file once per key.
qsizetype lineEnd(QByteArrayView bytes, qsizetype begin) {
    const char* const start = bytes.data() + begin;
    const size_t rest = size_t(bytes.size() - begin);
    const void* lf = std::memchr(start, '\n', rest);
    const size_t toLf = lf ? size_t(static_cast<const char*>(lf) - start) : rest;
    const void* cr = std::memchr(start, '\r', toLf);
    return begin + qsizetype(cr ? size_t(static_cast<const char*>(cr) - start) : toLf);
}

// Calls `visit` with the text of each line, where it ends and where the next begins, until it
// returns false. Lines end with CR LF, CR or LF.
template <class View, class Visit> void forEachLine(View text, Visit&& visit) {
    qsizetype begin = 0;
    const qsizetype size = text.size();
    while (begin < size) {
        const qsizetype end = lineEnd(text, begin);
        qsizetype next = end;
        if (next < size && code(text[next]) == u'\r')
            ++next;
        if (next < size && code(text[next]) == u'\n' && (next == end || code(text[end]) == u'\r'))
            ++next;
        if (!visit(text.sliced(begin, end - begin), end, next))
            return;
        begin = next;
    }
}

QByteArray asciiLowered(QByteArrayView name) {
    QByteArray lower(name.data(), name.size());
    for (char& c : lower)
        c = char(asciiLower(code(c)));
    return lower;
}

// Where a key is, or where it would go. Only the first section of a name is searched.
struct Place {
    qsizetype section = -1; // its header line
    qsizetype key = -1;     // the first line of the key in it
    qsizetype last = -1;    // its last key line, or its header when it has none
};

template <class View> bool isQuoted(View value) {
    return value.size() >= 2 && code(value.front()) == code(value.back()) &&
           (code(value.front()) == u'"' || code(value.front()) == u'\'');
}

QByteArrayView unquote(QByteArrayView value) {
    return isQuoted(value) ? value.sliced(1, value.size() - 2) : value;
}

QString readValue(QByteArrayView value) {
    const QByteArrayView text = unquote(value);
    return fromCp1251(text.first(std::min(text.size(), MaxValueLength)));
}

// A name as the file can spell it, so that characters the code page lacks compare as the
// '?' they would be written as.
QString asFileText(const QString& text) {
    return fromCp1251(toCp1251(text));
}

// A line break inside a name or value would split the entry and let the rest of the text
// become lines of its own; it is written as a space instead.
QString oneLine(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

[[noreturn]] void tooLarge(const QString& path, qint64 size) {
    throwCannotOpenFile(path, QStringLiteral("The file is too large (%1 bytes)").arg(size));
}

// A device or a pipe would never end or never answer, a huge file is no INI file of the
// game's, and while a TGameFolders lives a file outside it is no skin's: each throws. A
// missing or unreadable file, or a folder, gives nothing.
std::optional<QByteArray> readBytes(const QString& path) {
    using Refusal = TReadFile::Refusal;
    TReadFile file = openReadFile(path, MaxIniFileBytes);
    // Read to the end: a write replaces the file with what was read plus its key, so a
    // short read must never be taken for the end.
    const QByteArray bytes =
        file.refusal == Refusal::None ? readToEnd(file, MaxIniFileBytes) : QByteArray();
    switch (file.refusal) {
    case Refusal::None:
        return bytes;
    case Refusal::CannotOpen:
    case Refusal::Folder:
        return std::nullopt;
    case Refusal::TooLarge:
        tooLarge(path, file.size);
    case Refusal::NotRegular:
    case Refusal::Outside:
        break;
    }
    throwCannotOpenFile(path, file.reason);
}

TIniBatch::Line batchLine(QString text, QString lineBreak) {
    const auto kind = classify(QStringView(text));
    return {text, std::move(lineBreak), kind.kind == LineKind::Section, kind.kind == LineKind::Key,
            kind.name.toString()};
}

QList<TIniBatch::Line> batchLines(QStringView text) {
    QList<TIniBatch::Line> lines;
    forEachLine(text, [&](QStringView lineText, qsizetype end, qsizetype next) {
        lines.append(batchLine(lineText.toString(), text.sliced(end, next - end).toString()));
        return true;
    });
    return lines;
}

// Where a key is, or where it would go. Only the first section of a name is searched.
Place findKey(const QList<TIniBatch::Line>& lines, QStringView section, QStringView key) {
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TIniBatch::Line& line = lines[i];
        if (line.section) {
            if (place.section >= 0)
                break;
            if (sameName(QStringView(line.name), section))
                place.section = place.last = i;
        } else if (line.key && place.section >= 0) {
            place.last = i;
            if (place.key < 0 && sameName(QStringView(line.name), key))
                place.key = i;
        }
    }
    return place;
}

// A line that has none gets a break before anything follows it.
void endLine(TIniBatch::Line& line) {
    if (line.lineBreak.isEmpty())
        line.lineBreak = LineBreak;
}

void setValue(QList<TIniBatch::Line>& lines, const QString& section, const QString& key,
              const QString& value) {
    const Place place = findKey(lines, asFileText(section), asFileText(key));
    if (place.key >= 0) {
        TIniBatch::Line& line = lines[place.key];
        line = batchLine(line.name + u'=' + value, line.lineBreak);
        endLine(line);
    } else if (place.section >= 0) {
        endLine(lines[place.last]);
        lines.insert(place.last + 1, batchLine(key + u'=' + value, LineBreak));
    } else {
        if (!lines.isEmpty())
            endLine(lines.back());
        lines.append(batchLine(u'[' + section + u']', LineBreak));
        lines.append(batchLine(key + u'=' + value, LineBreak));
    }
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    return TIniText::readFile(m_fileName).ReadString(section, key, def);
}

TIniText TIniText::readFile(const QString& fileName) {
    // The path as spelled is tried first: it is right almost always and saves looking
    // through the folders on every read.
    std::optional<QByteArray> read = readBytes(normalisedPath(fileName));
    if (!read)
        read = readBytes(resolvePath(fileName));
    return TIniText(read.value_or(QByteArray()));
}

TIniText TIniText::fromFileBytes(QByteArray bytes, const QString& fileName) {
    if (bytes.size() > MaxIniFileBytes)
        tooLarge(fileName, bytes.size());
    return TIniText(std::move(bytes));
}

TIniText::TIniText(QByteArray bytes) : m_bytes(std::move(bytes)) {
    // Lines before the first section, and the lines of a section met before, are read by
    // no lookup.
    QHash<QByteArray, Span>* section = nullptr;
    const QByteArrayView text(m_bytes);
    forEachLine(text, [&](QByteArrayView lineText, qsizetype, qsizetype) {
        const Line<QByteArrayView> line = classify(lineText);
        if (line.kind == LineKind::Section) {
            const QByteArray name = asciiLowered(line.name);
            section = m_index.contains(name) ? nullptr : &m_index[name];
        } else if (line.kind == LineKind::Key && section) {
            const QByteArray name = asciiLowered(line.name);
            if (!section->contains(name))
                section->insert(name, {line.value.data() - text.data(), line.value.size()});
        }
        return true;
    });
}

namespace {

// A name as the index spells it. A loader reads a hundred and more keys, all ASCII: their
// names are lowered into `buffer` and looked up without a copy.
QByteArray indexName(const QString& name, QVarLengthArray<char, 64>& buffer) {
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return asciiLowered(toCp1251(name));
        buffer.append(char(asciiLower(c.unicode())));
    }
    return QByteArray::fromRawData(buffer.constData(), buffer.size());
}

} // namespace

QString TIniText::ReadString(const QString& section, const QString& key, const QString& def) const {
    return find(section, key).value_or(def);
}

std::optional<QString> TIniText::find(const QString& section, const QString& key) const {
    QVarLengthArray<char, 64> sectionBuffer, keyBuffer;
    const auto keys = m_index.constFind(indexName(section, sectionBuffer));
    if (keys == m_index.cend())
        return std::nullopt;
    const auto value = keys->constFind(indexName(key, keyBuffer));
    if (value == keys->cend())
        return std::nullopt;
    return readValue(QByteArrayView(m_bytes).sliced(value->begin, value->size));
}

QList<TIniText::Entry> TIniText::entries() const {
    QList<Entry> lines;
    int number = 0;
    forEachLine(QByteArrayView(m_bytes), [&](QByteArrayView lineText, qsizetype, qsizetype) {
        ++number;
        const auto line = classify(lineText);
        if (line.kind == LineKind::Section)
            lines.append({number, true, fromCp1251(line.name.toByteArray()), {}});
        else if (line.kind == LineKind::Key)
            lines.append(
                {number, false, fromCp1251(line.name.toByteArray()), readValue(line.value)});
        return true;
    });
    return lines;
}

QString iniExactValue(const QString& value) {
    const QStringView view(value);
    if (trimBlanks(view).size() == view.size() && !isQuoted(view))
        return value;
    return u'"' + value + u'"';
}

int parseIniInteger(const QString& text, int def) {
    return parseInteger(text).value_or(def);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    TIniBatch batch(*this);
    batch.WriteString(section, key, value);
    batch.commit();
}

TIniBatch::TIniBatch(const TIniFile& file) : TIniBatch(file, TPathResolver()) {}

TIniBatch::TIniBatch(const TIniFile& file, const TPathResolver& paths)
    : m_path(paths.resolve(file.fileName())) {
    if (QFileInfo::exists(m_path)) {
        // A file that is there but cannot be read must not be replaced by one holding only
        // the new keys.
        std::optional<QByteArray> old;
        try {
            old = readBytes(m_path);
        } catch (const TError&) {
            throwUnableToWrite(m_path);
        }
        if (!old)
            throwUnableToWrite(m_path);
        m_lines = batchLines(fromCp1251(*old));
    }
}

void TIniBatch::WriteString(const QString& section, const QString& key, const QString& value) {
    setValue(m_lines, oneLine(section), oneLine(key), oneLine(value));
}

QByteArray TIniBatch::bytes() const {
    QString text;
    for (const Line& line : m_lines)
        text += line.text + line.lineBreak;
    return toCp1251(text);
}

void TIniBatch::commit() const {
    QString reason;
    if (!replaceFile(m_path, bytes(), &reason))
        throwUnableToWrite(m_path);
}
