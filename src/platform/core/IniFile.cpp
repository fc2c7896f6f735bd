#include "platform/core/IniFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/Errors.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <optional>

// The file is handled as text decoded from code page 1251. That code page maps every byte to
// one character and back, so character positions are byte positions and a spliced text
// encodes to the old bytes everywhere but in the splice.

namespace {

constexpr qsizetype MaxValueLength = 2047;
constexpr QLatin1String LineBreak("\r\n");

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s) {
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

enum class LineKind { Other, Section, Key };

struct Line {
    qsizetype end = 0;  // past the last character, before the line break
    qsizetype next = 0; // where the following line starts
    LineKind kind = LineKind::Other;
    QStringView name; // section or key name
    QStringView value;
};

Line classify(QStringView lineText) {
    Line line;
    const QStringView body = trimBlanks(lineText);
    if (body.startsWith(u'[')) {
        // The name ends at the first ']', or with the line when there is none.
        const QStringView inner = body.sliced(1);
        const qsizetype close = inner.indexOf(u']');
        line.kind = LineKind::Section;
        line.name = trimBlanks(close < 0 ? inner : inner.first(close));
    } else if (!body.startsWith(u';')) {
        const qsizetype equals = body.indexOf(u'=');
        if (equals >= 0) {
            line.kind = LineKind::Key;
            line.name = trimBlanks(body.first(equals));
            line.value = trimBlanks(body.sliced(equals + 1));
        }
    }
    return line;
}

// Lines end with CR LF, CR or LF.
QList<Line> splitLines(QStringView text) {
    QList<Line> lines;
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = begin;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        qsizetype next = end;
        if (next < text.size() && text[next] == u'\r')
            ++next;
        if (next < text.size() && text[next] == u'\n' && (next == end || text[end] == u'\r'))
            ++next;
        Line line = classify(text.sliced(begin, end - begin));
        line.end = end;
        line.next = next;
        lines.append(line);
        begin = next;
    }
    return lines;
}

// Where a key is, or where it would go. Only the first section of a name is searched.
struct Place {
    qsizetype section = -1; // its header line
    qsizetype key = -1;     // the first line of the key in it
    qsizetype last = -1;    // its last key line, or its header when it has none
};

Place findKey(const QList<Line>& lines, QStringView section, QStringView key) {
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            if (place.section >= 0)
                break;
            if (sameName(line.name, section))
                place.section = place.last = i;
        } else if (line.kind == LineKind::Key && place.section >= 0) {
            place.last = i;
            if (place.key < 0 && sameName(line.name, key))
                place.key = i;
        }
    }
    return place;
}

QStringView unquote(QStringView value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.sliced(1, value.size() - 2);
    return value;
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

std::optional<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromCp1251(file.readAll());
}

[[noreturn]] void throwWriteError(const QString& path) {
    throw TError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}

// The whole file is replaced at once, so a failure leaves the old one as it was.
void writeText(const QString& path, const QString& text) {
    const QByteArray bytes = toCp1251(text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throwWriteError(path);
}

void setValue(QString& text, const QString& section, const QString& key, const QString& value) {
    const QList<Line> lines = splitLines(text);
    const Place place = findKey(lines, asFileText(section), asFileText(key));
    if (place.key >= 0) {
        const Line& line = lines[place.key];
        const qsizetype begin = place.key > 0 ? lines[place.key - 1].next : 0;
        const QString entry = line.name.toString() + u'=' + value;
        text.replace(begin, line.end - begin, entry);
    } else if (place.section >= 0) {
        const Line& line = lines[place.last];
        QString entry = key + u'=' + value + LineBreak;
        if (line.next == line.end) // the file's last line, with no line break yet
            entry.prepend(LineBreak);
        text.insert(line.next, entry);
    } else {
        if (!text.isEmpty() && !text.endsWith(u'\r') && !text.endsWith(u'\n'))
            text += LineBreak;
        text += u'[' + section + u']' + LineBreak + key + u'=' + value + LineBreak;
    }
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QString text = readText(resolvePath(m_fileName)).value_or(QString());
    const QList<Line> lines = splitLines(text);
    const Place place = findKey(lines, asFileText(section), asFileText(key));
    if (place.key < 0)
        return def;
    return unquote(lines[place.key].value).left(MaxValueLength).toString();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    return parseInteger(ReadString(section, key, QString())).value_or(def);
}

bool TIniFile::ReadFlag(const QString& section, const QString& key) const {
    return ReadInteger(section, key, 0) == 1;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString path = resolvePath(m_fileName);
    QString text;
    if (QFileInfo::exists(path)) {
        // A file that is there but cannot be read must not be replaced by one holding only
        // this key.
        const std::optional<QString> old = readText(path);
        if (!old)
            throwWriteError(path);
        text = *old;
    }
    setValue(text, oneLine(section), oneLine(key), oneLine(value));
    writeText(path, text);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteFlag(const QString& section, const QString& key, bool on) {
    WriteString(section, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}
