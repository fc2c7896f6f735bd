#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class TPathResolver;

// Integer and flag reads on top of a class's ReadString.
template <class Reader> class TIniReads {
public:
    // Decimal with sign, or hexadecimal after "$", "0x" or "0X"; anything else gives `def`.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // A flag is on only when its integer value equals 1.
    bool ReadFlag(const QString& section, const QString& key) const {
        return ReadInteger(section, key, 0) == 1;
    }
};

// Integer and flag writes on top of a class's WriteString.
template <class Writer> class TIniWrites {
public:
    void WriteInteger(const QString& section, const QString& key, int value) {
        static_cast<Writer*>(this)->WriteString(section, key, QString::number(value));
    }
    void WriteFlag(const QString& section, const QString& key, bool on) {
        static_cast<Writer*>(this)->WriteString(section, key,
                                                on ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

// The private-profile INI binding of skin files and Config.ini. It holds no open file and
// caches nothing: every read parses the file as it is now, every write changes it at once.
// The file name is a game path (backslashes allowed, letter case matched as the game's
// file system does, see Paths.h); it is resolved anew at every access.
class TIniFile : public TIniReads<TIniFile>, public TIniWrites<TIniFile> {
public:
    explicit TIniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    // Trimmed value (one pair of surrounding quotes removed), at most 2047 characters;
    // `def` when the file, the section or the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;

    // Replace in place, or append the key to its section, or append the section (creating
    // the file). Every other byte of the file stays. The file is replaced at once, keeping
    // its permissions; a read-only file is not. Throws TError "Unable to write to %s".
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString m_fileName;
};

// Many writes to one file: made one after the other on the file's text in memory, with the
// rules of TIniFile::WriteString (the bytes are those the same single writes would give),
// then put on the disk at once. It lives only as long as one command.
class TIniBatch : public TIniWrites<TIniBatch> {
public:
    // Reads the file as it is now. Throws TError "Unable to write to %s" when the file is
    // there but cannot be read.
    explicit TIniBatch(const TIniFile& file);
    // The same, with the file's path found through `paths`.
    TIniBatch(const TIniFile& file, const TPathResolver& paths);

    void WriteString(const QString& section, const QString& key, const QString& value);

    // The real path of the file and its new contents, for a caller that commits them itself.
    const QString& path() const { return m_path; }
    QByteArray bytes() const;
    // Replaces the file with the new contents. Throws TError "Unable to write to %s".
    void commit() const;

    // One line of the text as the rules of a write see it.
    struct Line {
        QString text;      // without its line break
        QString lineBreak; // CR LF, CR or LF; nothing on a last line without one
        bool section = false;
        bool key = false;
        QString name; // the section's or key's name, as spelled
    };

private:
    QString m_path;
    // The text split once; each write finds its place among the lines instead of reading the
    // whole text again.
    QList<Line> m_lines;
};

// The text of an INI file as it was at one moment, read with the same rules. The loader
// reads a skin through one of these: its many keys then come from one consistent version of
// the file, even if another program saves the skin while it loads, and the file is opened
// once instead of once per key.
// The text is indexed once, so that a lookup costs the same however long the file is.
class TIniText : public TIniReads<TIniText> {
public:
    explicit TIniText(QByteArray bytes);
    // The file as it is now; a missing or unreadable file reads as an empty one. Anything
    // but a regular file (a device, a pipe), a file far larger than any INI file of the
    // game, or one outside the game folders while a TGameFolders lives (SafeFiles.h),
    // throws TError "Cannot open file "%s". %s".
    static TIniText readFile(const QString& fileName);
    // The file `fileName`'s `bytes`, read elsewhere; a huge one throws as readFile does.
    static TIniText fromFileBytes(QByteArray bytes, const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // The value ReadString gives, or nothing when the section or the key is missing.
    std::optional<QString> find(const QString& section, const QString& key) const;

    // Every section header and key line in file order, with its 1-based line number, for
    // tools that point at a line. Values are what ReadString would give for that line.
    struct Entry {
        int number = 0;
        bool section = false; // a header; otherwise a key
        QString name;
        QString value;
    };
    QList<Entry> entries() const;

private:
    struct Span {
        qsizetype begin = 0;
        qsizetype size = 0;
    };
    QByteArray m_bytes;
    // Names in ASCII lower case; of each section the first, of each key in it the first.
    QHash<QByteArray, QHash<QByteArray, Span>> m_index;
};

// Skin files and Config.ini hold a few kilobytes; this is far beyond any the game writes.
constexpr qint64 MaxIniFileBytes = qint64(4) * 1024 * 1024;

// `value` as it must be written to read back unchanged: a read trims blanks and removes one
// pair of enclosing quotes, so a value either would change is written inside quotes.
QString iniExactValue(const QString& value);

int parseIniInteger(const QString& text, int def);

template <class Reader>
int TIniReads<Reader>::ReadInteger(const QString& section, const QString& key, int def) const {
    return parseIniInteger(static_cast<const Reader*>(this)->ReadString(section, key, QString()),
                           def);
}
