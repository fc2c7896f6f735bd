#pragma once

#include <QString>

// The private-profile INI binding of skin files and Config.ini. It holds no open file and
// caches nothing: every read parses the file as it is now, every write changes it at once.
// The file name is a game path (backslashes allowed, letter case matched as the game's
// file system does, see Paths.h); it is resolved anew at every access.
class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    // Trimmed value (one pair of surrounding quotes removed), at most 2047 characters;
    // `def` when the file, the section or the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal with sign, or hexadecimal after "$", "0x" or "0X"; anything else gives `def`.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // A flag is on only when its integer value equals 1.
    bool ReadFlag(const QString& section, const QString& key) const;

    // Replace in place, or append the key to its section, or append the section (creating
    // the file). Every other byte of the file stays. Throws TError "Unable to write to %s".
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteFlag(const QString& section, const QString& key, bool on);

private:
    QString m_fileName;
};
