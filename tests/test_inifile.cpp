/*
 * Tests TIniFile and its helpers against byte-exact INI files in a temporary folder. It covers how
 * strings, integers and flags are read, and that a missing file yields defaults without creating
 * anything. It checks that a write changes only the line it must and keeps every other byte, the
 * permissions and the code page 1251 encoding. A batch must give the same bytes as single writes,
 * but only at its commit. Files that are not regular or too large are refused, and each kind of
 * failed write throws and leaves the old file as it was.
 */
#include "platform/base/Errors.h"
#include "platform/files/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/Permissions.h"
#include "support/UnreadableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

// Lets googletest print QString values in failure messages as quoted text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Prints byte arrays percent-encoded, keeping the punctuation that matters in INI text readable,
// so that CR, LF and high bytes show as %0D, %0A and the like.
static void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << QString::fromLatin1(b.toPercentEncoding(" ;=[]$\"'#")).toStdString() << '"';
}

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Stops the test at once if the temporary folder could not be made, since every helper builds
    // its paths in it.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name = u"test.ini"_s) const { return m_dir.filePath(name); }

    // Overwrites the file with exactly these bytes. A failed ASSERT here ends only this helper,
    // not the calling test.
    void writeFile(const QByteArray& bytes, const QString& name = u"test.ini"_s) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readFile(const QString& name = u"test.ini"_s) const {
        QFile file(path(name));
        // A file that cannot be opened reads as an empty array, so the comparison that follows
        // reports it.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// A default that no expected value equals, so getting it back shows the key was not found.
const QString Default = u"<default>"_s;

// Owner, group and others; Qt adds the current user's bits, which depend on who runs the test.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFile::permissions(path) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// A one-section config, written before each permission case.
QByteArray OldConfigText() {
    return "[Options]\r\nSkin=Old.zvs\r\n";
}

} // namespace

TEST_F(IniFileTest, ReadsValuesAsThePrivateProfileFunctionsDo) {
    struct Case {
        const char* what;
        QByteArray content;
        QString section;
        QString key;
        QString expected;
    };
    const QString O = u"O"_s;
    const QString Skin = u"Skin"_s;
    // Each case writes a whole file and reads one key. "only one pair" strips just the outer
    // quotes of ""a"", leaving "a". In "duplicate sections", only the first [O] is searched, so
    // the key in the second gives the default. The byte-order mark stands before the '[', so that
    // line is no header. A 3000-character value is cut to its first 2047 characters.
    const std::vector<Case> cases = {
        {"plain", "[O]\r\nSkin=Keramik.zvs\r\n", O, Skin, u"Keramik.zvs"_s},
        {"letter case of names", "[options]\r\nsKiN=a\r\n", u"OPTIONS"_s, u"SKIN"_s, u"a"_s},
        {"blanks around names and =", "  [ \tO ]  \r\n\t Skin \t=\t a b \t\r\n", O, Skin, u"a b"_s},
        {"double quotes", "[O]\r\nSkin=\"  a  \"", O, Skin, u"  a  "_s},
        {"single quotes", "[O]\r\nSkin='a'", O, Skin, u"a"_s},
        {"quotes after trimming", "[O]\r\nSkin=  \"a\"  ", O, Skin, u"a"_s},
        {"only one pair", "[O]\r\nSkin=\"\"a\"\"", O, Skin, u"\"a\""_s},
        {"mismatched quotes", "[O]\r\nSkin=\"a'", O, Skin, u"\"a'"_s},
        {"a lone quote", "[O]\r\nSkin=\"", O, Skin, u"\""_s},
        {"empty quotes", "[O]\r\nSkin=\"\"", O, Skin, u""_s},
        {"empty value", "[O]\r\nSkin=\r\n", O, Skin, u""_s},
        {"comment line", "[O]\r\n;Skin=a\r\n", O, Skin, Default},
        {"indented comment", "[O]\r\n \t;Skin=a\r\nSkin=b", O, Skin, u"b"_s},
        {"semicolon in a value", "[O]\r\nSkin=a ; b", O, Skin, u"a ; b"_s},
        {"hash is no comment", "[O]\r\n#Skin=a", O, u"#Skin"_s, u"a"_s},
        {"line without =", "[O]\r\nSkin\r\n", O, Skin, Default},
        {"split at the first =", "[O]\r\nSkin=a=b", O, Skin, u"a=b"_s},
        {"section name ends at ]", "[O]x]\r\nSkin=a", O, Skin, u"a"_s},
        {"[ without ]", "[ O \r\nSkin=a", O, Skin, u"a"_s},
        {"keys before the first section", "Skin=a\r\n[O]\r\n", O, Skin, Default},
        {"no nameless section", "Skin=a\r\n", u""_s, Skin, Default},
        {"key of the next section", "[O]\r\nA=1\r\n[P]\r\nSkin=a", O, Skin, Default},
        {"duplicate sections", "[O]\r\nA=1\r\n[o]\r\nSkin=a\r\n", O, Skin, Default},
        {"duplicate keys", "[O]\r\nSkin=a\r\nSKIN=b\r\n", O, Skin, u"a"_s},
        {"CR line ends", "[O]\rA=1\rSkin=a\r", O, Skin, u"a"_s},
        {"LF line ends", "[P]\nSkin=b\n[O]\nSkin=a\n", O, Skin, u"a"_s},
        {"LF CR is two line ends", "[O]\n\rSkin=a\n\r", O, Skin, u"a"_s},
        {"byte-order mark is no header", "\xEF\xBB\xBF[O]\r\nSkin=a\r\n", O, Skin, Default},
        {"missing section", "[P]\r\nSkin=a\r\n", O, Skin, Default},
        {"code page 1251", "[\xD1\xEA\xE8\xED\xFB]\r\n\xC8\xEC\xFF=\xCA\xE5\xF0\xE0\xEC\xE8\xEA",
         u"Скины"_s, u"Имя"_s, u"Керамик"_s},
        {"at most 2047 characters", "[O]\r\nSkin=" + QByteArray(3000, 'x'), O, Skin,
         QString(2047, u'x')},
        {"2047 characters whole", "[O]\r\nSkin=" + QByteArray(2047, 'x') + "\r\n", O, Skin,
         QString(2047, u'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.content);
        EXPECT_EQ(TIniFile(path()).ReadString(c.section, c.key, Default), c.expected);
    }
}

TEST_F(IniFileTest, ReadsIntegersOrTheDefault) {
    // B checks that blanks and a minus sign are allowed around a decimal. C and D show that both
    // $1F and 0x1f read as 31. E and F, with trailing letters or nothing after =, give the default
    // 99, and "a" finds A because names match in any letter case.
    writeFile("[Position]\r\nA=12\r\nB= -7 \r\nC=$1F\r\nD=0x1f\r\nE=12px\r\nF=\r\n"
              "G=-16777201\r\n");
    const TIniFile ini(path());
    const std::vector<std::pair<QString, int>> cases = {
        {u"a"_s, 12}, {u"B"_s, -7}, {u"C"_s, 31},       {u"D"_s, 31},
        {u"E"_s, 99}, {u"F"_s, 99}, {u"Missing"_s, 99}, {u"G"_s, -16777201},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(ini.ReadInteger(u"Position"_s, key, 99), expected);
    }
}

TEST_F(IniFileTest, ReadingAMissingFileGivesTheDefaultAndCreatesNothing) {
    // One file in the temporary folder and one under folders that do not exist. Reading neither
    // may create the file or any folder, which the empty-folder check afterwards shows.
    for (const QString& name : {u"missing.ini"_s, u"no/such/folder/missing.ini"_s}) {
        const TIniFile ini(path(name));
        EXPECT_EQ(ini.ReadString(u"Options"_s, u"Skin"_s, u"Keramik.zvs"_s), u"Keramik.zvs"_s);
        EXPECT_EQ(ini.ReadInteger(u"Options"_s, u"Skin"_s, 5), 5);
        EXPECT_FALSE(ini.ReadFlag(u"Options"_s, u"Skin"_s));
    }
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(IniFileTest, WritesInPlaceAndLeavesEveryOtherByte) {
    struct Case {
        const char* what;
        std::optional<QByteArray> before; // no file when absent
        QString section;
        QString key;
        QString value;
        QByteArray after;
    };
    const QString O = u"O"_s;
    const QString A = u"A"_s;
    const QString v = u"v"_s;
    // In the first case, the line "\t a = old ; note " becomes "a=new". It keeps the key's
    // spelling from the file and its CRLF end, while the blanks and the old text after the value
    // are dropped and the LF and CR lines around it stay byte for byte. A new key goes after the
    // section's last key line, before trailing comments and blank lines, or straight after the
    // header when the section has none. In the line-break case, CRLF turns into two blanks and LF
    // into one.
    const std::vector<Case> cases = {
        {"replace in place",
         "; head\r\n\r\n[P]\nA=x\n[O]  ; c\r\n\t a = old ; note \r\nB=1\n\n[Q]\rA=1", O, A,
         u"new"_s, "; head\r\n\r\n[P]\nA=x\n[O]  ; c\r\na=new\r\nB=1\n\n[Q]\rA=1"},
        {"value written as given", "[O]\r\nA=1\r\n", O, A, u" a \"b\" "_s,
         "[O]\r\nA= a \"b\" \r\n"},
        {"key keeps its spelling", "[o]\r\nTASKBARACTIVE=0\r\n", O, u"TaskbarActive"_s, u"1"_s,
         "[o]\r\nTASKBARACTIVE=1\r\n"},
        {"first of duplicate keys", "[O]\r\nA=1\r\nA=2\r\n", O, A, v, "[O]\r\nA=v\r\nA=2\r\n"},
        {"bytes of every value kept", "[O]\r\n; \x98\xFF\xC0\x81\r\nA=\xE0\r\n", O, A, v,
         "[O]\r\n; \x98\xFF\xC0\x81\r\nA=v\r\n"},
        {"LF line ends kept", "[O]\nA=1\nB=2\n", O, A, v, "[O]\nA=v\nB=2\n"},
        {"replaced last line without break", "[O]\nA=1", O, A, v, "[O]\nA=v\r\n"},
        {"new key after the last key", "[O]\r\nA=1\r\n; c\r\n\r\n[P]\r\nB=2\r\n", O, u"New"_s, v,
         "[O]\r\nA=1\r\nNew=v\r\n; c\r\n\r\n[P]\r\nB=2\r\n"},
        {"new key after the header", "[O]\r\n; c\r\n[P]\r\n", O, u"New"_s, v,
         "[O]\r\nNew=v\r\n; c\r\n[P]\r\n"},
        {"new key after a last line without break", "[O]\r\nA=1", O, u"New"_s, v,
         "[O]\r\nA=1\r\nNew=v\r\n"},
        {"new key after a header without break", "[O]", O, u"New"_s, v, "[O]\r\nNew=v\r\n"},
        {"new key in a CR file", "[O]\rA=1\r[P]\r", O, u"New"_s, v, "[O]\rA=1\rNew=v\r\n[P]\r"},
        {"commented key is not replaced", "[O]\r\n;A=1\r\n", O, A, v, "[O]\r\nA=v\r\n;A=1\r\n"},
        {"key before the first section untouched", "A=1\r\n[O]\r\n", O, A, v,
         "A=1\r\n[O]\r\nA=v\r\n"},
        {"first of duplicate sections", "[O]\r\nB=1\r\n[O]\r\nA=2\r\n", O, A, v,
         "[O]\r\nB=1\r\nA=v\r\n[O]\r\nA=2\r\n"},
        {"new section", "[P]\r\nB=2\r\n", O, A, v, "[P]\r\nB=2\r\n[O]\r\nA=v\r\n"},
        {"new section after a line without break", "[P]\r\nB=2", O, A, v,
         "[P]\r\nB=2\r\n[O]\r\nA=v\r\n"},
        {"new section after CR", "[P]\rB=2\r", O, A, v, "[P]\rB=2\r[O]\r\nA=v\r\n"},
        {"new section after a byte-order mark", "\xEF\xBB\xBF[O]\r\nA=1\r\n", O, A, v,
         "\xEF\xBB\xBF[O]\r\nA=1\r\n[O]\r\nA=v\r\n"},
        {"empty file", "", O, A, v, "[O]\r\nA=v\r\n"},
        {"missing file", std::nullopt, O, A, v, "[O]\r\nA=v\r\n"},
        // A line break must not smuggle a section or key into the file.
        {"line break in a value", "[O]\r\nA=1\r\n", O, A, u"x\r\n[P]\nB=1"_s,
         "[O]\r\nA=x  [P] B=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed first so that the "missing file" case really starts without one; the
        // other cases rewrite it from their before bytes.
        QFile::remove(path());
        if (c.before)
            writeFile(*c.before);
        TIniFile ini(path());
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(readFile(), c.after);
    }
}

// A batch is the same writes made on the text in memory: the file changes only at the commit,
// and then holds exactly what the single writes would have left.
TEST_F(IniFileTest, BatchGivesTheBytesOfSingleWrites) {
    // The start text has a comment line, a duplicate [O] section, an LF section and a last line
    // without a break, so the batch meets several layouts the single-write table covers.
    const QByteArray start =
        "; head\r\n[O]\r\nA=1\r\n; tail of O\r\n\r\n[P]\nB=2\n[O]\r\nA=dup\r\nC=3";
    // A generic lambda, so the same calls run on a TIniFile, which writes the file on each call,
    // and on a TIniBatch.
    const auto writes = [](auto& ini) {
        ini.WriteString(u"o"_s, u"a"_s, u"x"_s);   // replaced, spelling kept
        ini.WriteString(u"O"_s, u"New"_s, u"y"_s); // after the last key of O
        ini.WriteString(u"Q"_s, u"K"_s, u"1"_s);   // new section at the end
        ini.WriteString(u"Q"_s, u"L"_s, u"2"_s);   // into the section just added
        ini.WriteString(u"O"_s, u"New"_s, u"z"_s); // the key added above
        ini.WriteInteger(u"P"_s, u"B"_s, -7);
        ini.WriteFlag(u"P"_s, u"F"_s, true);
    };
    writeFile(start, u"single.ini"_s);
    TIniFile single(path(u"single.ini"_s));
    writes(single);

    writeFile(start, u"batch.ini"_s);
    TIniBatch batch{TIniFile(path(u"batch.ini"_s))};
    writes(batch);
    EXPECT_EQ(readFile(u"batch.ini"_s), start) << "nothing is written before the commit";
    EXPECT_EQ(batch.bytes(), readFile(u"single.ini"_s));
    batch.commit();
    EXPECT_EQ(readFile(u"batch.ini"_s), readFile(u"single.ini"_s));
    // Listing hidden files as well shows the commit leaves no temporary or backup file beside the
    // two.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"batch.ini"_s, u"single.ini"_s}));
}

// Values with blanks or quotes at either end read back as they were written.
TEST_F(IniFileTest, ExactValuesReadBackUnchanged) {
    TIniFile ini(path());
    // All values go to the same key, so each write replaces the previous one before it is read
    // back.
    for (const QString& value :
         {u"plain"_s, u""_s, u" lead"_s, u"trail "_s, u"\ttab"_s, u"\"quoted\""_s, u"'single'"_s,
          u"\""_s, u"\"mixed'"_s, u" \"both\" "_s, u"\"\""_s, u"a \"in\" b"_s}) {
        SCOPED_TRACE(value.toStdString());
        ini.WriteString(u"About"_s, u"Author"_s, iniExactValue(value));
        EXPECT_EQ(ini.ReadString(u"About"_s, u"Author"_s, Default), value);
    }
    ini.WriteString(u"About"_s, u"Author"_s, iniExactValue(u"plain"_s));
    EXPECT_EQ(readFile(), "[About]\r\nAuthor=plain\r\n") << "plain values stay unquoted";
}

// A replaced file keeps its permissions (the game's files may be shared with other users).
TEST_F(IniFileTest, ReplacedFileKeepsItsPermissions) {
    using P = QFileDevice;
    for (const QFileDevice::Permissions permissions :
         {P::ReadOwner | P::WriteOwner, P::ReadOwner | P::WriteOwner | P::ReadGroup,
          P::ReadOwner | P::WriteOwner | P::ReadGroup | P::WriteGroup | P::ReadOther}) {
        writeFile(OldConfigText());
        // modeOf drops the user bits, so only the owner, group and other bits set here are
        // compared.
        ASSERT_TRUE(QFile::setPermissions(path(), permissions));
        TIniFile(path()).WriteString(u"Options"_s, u"Skin"_s, u"New.zvs"_s);
        EXPECT_EQ(modeOf(path()), permissions);
        EXPECT_EQ(readFile(), "[Options]\r\nSkin=New.zvs\r\n");
    }
}

TEST_F(IniFileTest, WritesIntegersAndFlags) {
    TIniFile ini(path());
    ini.WriteInteger(u"Style"_s, u"WindowColor"_s, -16777201);
    ini.WriteInteger(u"Style"_s, u"TextSize"_s, 8);
    ini.WriteFlag(u"Bits"_s, u"On"_s, true);
    ini.WriteFlag(u"Bits"_s, u"Off"_s, false);
    // Sections appear in the order first written, and each key goes after its section's last key.
    // Integers are written in decimal with their sign, and flags as 1 or 0.
    EXPECT_EQ(readFile(),
              "[Style]\r\nWindowColor=-16777201\r\nTextSize=8\r\n[Bits]\r\nOn=1\r\nOff=0\r\n");
    EXPECT_EQ(ini.ReadInteger(u"Style"_s, u"WindowColor"_s, 0), -16777201);
    EXPECT_TRUE(ini.ReadFlag(u"Bits"_s, u"On"_s));
    EXPECT_FALSE(ini.ReadFlag(u"Bits"_s, u"Off"_s));
}

TEST_F(IniFileTest, CyrillicTextIsCodePage1251OnDisk) {
    TIniFile ini(path());
    ini.WriteString(u"Скины"_s, u"Имя"_s, u"Керамик\\Старт.bmp"_s);
    // The expected bytes are the code page 1251 form of the names and value; the backslash is
    // written as a plain byte.
    EXPECT_EQ(readFile(), "[\xD1\xEA\xE8\xED\xFB]\r\n\xC8\xEC\xFF=\xCA\xE5\xF0\xE0\xEC\xE8\xEA\\"
                          "\xD1\xF2\xE0\xF0\xF2.bmp\r\n");
    EXPECT_EQ(ini.ReadString(u"Скины"_s, u"Имя"_s, Default), u"Керамик\\Старт.bmp"_s);
    ini.WriteString(u"Скины"_s, u"Имя"_s, u"Ёлка №2"_s);
    // The second write replaces only the value line, again in code page 1251.
    EXPECT_EQ(readFile(), "[\xD1\xEA\xE8\xED\xFB]\r\n\xC8\xEC\xFF=\xA8\xEB\xEA\xE0 \xB9\x32\r\n");
    EXPECT_EQ(ini.ReadString(u"Скины"_s, u"Имя"_s, Default), u"Ёлка №2"_s);
}

TEST_F(IniFileTest, FileNameIsAGamePath) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"Game"_s));
    writeFile("[Options]\r\nSkin=Old.zvs\r\n", u"Game/Config.ini"_s);
    // The path uses backslashes and a different letter case from the file on disk. It must find
    // the existing Game/Config.ini, and the write must go into that file without creating a second
    // one.
    TIniFile ini(m_dir.path() + u"\\GAME\\config.INI"_s);
    EXPECT_EQ(ini.ReadString(u"Options"_s, u"Skin"_s, Default), u"Old.zvs"_s);
    ini.WriteString(u"Options"_s, u"Skin"_s, u"New.zvs"_s);
    EXPECT_EQ(readFile(u"Game/Config.ini"_s), "[Options]\r\nSkin=New.zvs\r\n");
    EXPECT_EQ(QDir(path(u"Game"_s)).entryList(QDir::Files), QStringList{u"Config.ini"_s});
}

namespace {

// Writes bytes to any path, for the write-failure set-ups, which have no fixture to call.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A device, a pipe or a huge file given a skin file's name would never end, never answer,
// or take the memory: each is refused at once, and a write to it changes nothing.
TEST_F(IniFileTest, OnlyRegularFilesOfSaneSizeAreRead) {
    const QString file = path(u"hostile.ini"_s);
    // For each kind of file that must not be read, both a read and a write throw. The read's
    // message names the native path followed by that kind's reason, and the file keeps its size.
    forEachUnreadableFile(file, [&](const TUnreadableFile& c) {
        const qint64 before = QFileInfo(file).size();
        const QString expected =
            u"Cannot open file \"%1\". "_s.arg(QDir::toNativeSeparators(file)) + c.reason;
        try {
            TIniText::readFile(file);
            // Reached only if the read did not throw.
            ADD_FAILURE() << "read";
        } catch (const TError& e) {
            EXPECT_EQ(e.message(), expected);
        }
        EXPECT_THROW(TIniFile(file).WriteString(u"O"_s, u"K"_s, u"v"_s), TError);
        EXPECT_EQ(QFileInfo(file).size(), before);
    });
}

const QByteArray OldConfig = "; keep\r\n[Options]\r\nSkin=Old.zvs\r\n";

// One way to make a write fail: the file it names, whether an old file exists and must be kept,
// and a set-up and tear-down run on the temporary folder.
struct WriteFailure {
    const char* name;
    const char* file; // in the temporary folder
    bool hasOldFile;
    // Makes the write fail; returns why this system lets it succeed anyway, or nothing.
    QString (*setUp)(const QDir& folder);
    // Undoes the set-up after the write, before the checks read the file and list the folder.
    void (*tearDown)(const QDir& folder);
};

void noTearDown(const QDir&) {}

// Global because the set-ups and tear-downs are captureless lambdas turned into function pointers.
// emplace starts the limit and reset ends it.
std::optional<TFileSizeLimit> fullDisk;

const WriteFailure WriteFailures[] = {
    {"MissingFolder", "missing/sub/Config.ini", false, [](const QDir&) { return QString(); },
     noTearDown},
    {"FolderOfThatName", "Config.ini", false,
     [](const QDir& folder) {
         folder.mkdir(u"Config.ini"_s);
         return QString();
     },
     noTearDown},
    {"ReadOnlyFolder", "ro/Config.ini", true,
     [](const QDir& folder) {
         folder.mkdir(u"ro"_s);
         writeBytes(folder.filePath(u"ro/Config.ini"_s), OldConfig);
         QFile::setPermissions(folder.filePath(u"ro"_s),
                               QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         // A probe file shows whether this user can still create files in the read-only folder; if
         // it can, the write cannot fail and the case is skipped.
         QFile probe(folder.filePath(u"ro/probe"_s));
         if (!probe.open(QIODevice::WriteOnly))
             return QString();
         probe.remove();
         return u"this user may write into a read-only folder"_s;
     },
     [](const QDir& folder) {
         QFile::setPermissions(folder.filePath(u"ro"_s), QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner);
     }},
    // The owner's write bit stands for the read-only attribute, also for root.
    {"ReadOnlyFile", "Config.ini", true,
     [](const QDir& folder) {
         writeBytes(folder.filePath(u"Config.ini"_s), OldConfig);
         QFile::setPermissions(folder.filePath(u"Config.ini"_s),
                               QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         return QString();
     },
     [](const QDir& folder) {
         // Checks that the failed write left the file's mode as the set-up made it, before making
         // the file writable again.
         EXPECT_EQ(modeOf(folder.filePath(u"Config.ini"_s)),
                   QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         QFile::setPermissions(folder.filePath(u"Config.ini"_s),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner);
     }},
    {"FullDisk", "Config.ini", true,
     [](const QDir& folder) {
         writeBytes(folder.filePath(u"Config.ini"_s), OldConfig);
         fullDisk.emplace(8);
         return fullDisk->active() ? QString() : u"no file size limit here"_s;
     },
     [](const QDir&) { fullDisk.reset(); }},
    // It must not be replaced by a file holding only the new key.
    {"UnreadableFile", "Config.ini", true,
     [](const QDir& folder) {
         writeBytes(folder.filePath(u"Config.ini"_s), OldConfig);
         // Only the write bit is left, so the old content cannot be read; the probe shows whether
         // this user reads it anyway.
         QFile::setPermissions(folder.filePath(u"Config.ini"_s), QFileDevice::WriteOwner);
         QFile probe(folder.filePath(u"Config.ini"_s));
         return probe.open(QIODevice::ReadOnly) ? u"this user may read an unreadable file"_s
                                                : QString();
     },
     [](const QDir& folder) {
         QFile::setPermissions(folder.filePath(u"Config.ini"_s),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner);
     }},
};

class IniWriteFailureTest : public IniFileTest,
                            public ::testing::WithParamInterface<WriteFailure> {};

} // namespace

// A failed write throws "Unable to write to <real path>" and leaves the old file, or its
// absence, as it was.
TEST_P(IniWriteFailureTest, ThrowsAndKeepsTheOldFile) {
    const TPermissionsEnforced enforced; // permissions bind root too
    const WriteFailure& c = GetParam();
    const QDir folder(m_dir.path());
    const QString file = path(QString::fromLatin1(c.file));
    const QString reason = c.setUp(folder);
    // A non-empty reason means this system lets the write succeed, so the set-up is undone and the
    // case skipped.
    if (!reason.isEmpty()) {
        c.tearDown(folder);
        GTEST_SKIP() << reason.toStdString();
    }
    // Recorded before the write, so that the folder-of-that-name case can check the folder is
    // still a folder afterwards.
    const bool wasFolder = QFileInfo(file).isDir();
    try {
        TIniFile(file).WriteString(u"Options"_s, u"Skin"_s, u"New.zvs"_s);
        ADD_FAILURE() << "the write did not fail";
    } catch (const TError& e) {
        EXPECT_EQ(e.message(), u"Unable to write to "_s + QDir::toNativeSeparators(file));
    }
    c.tearDown(folder);
    EXPECT_EQ(QFileInfo(file).isDir(), wasFolder);
    // An old file must keep its content, with no leftover file beside it. Without an old file
    // nothing may be created, unless the path already was a folder.
    if (c.hasOldFile) {
        EXPECT_EQ(readFile(QString::fromLatin1(c.file)), OldConfig);
        EXPECT_EQ(QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden),
                  QStringList{u"Config.ini"_s});
    } else if (!wasFolder) {
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// Names each instance after its case, so a skipped or failed run shows which failure was tried.
INSTANTIATE_TEST_SUITE_P(Cases, IniWriteFailureTest, ::testing::ValuesIn(WriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, ListsHeadersAndKeysWithTheirLineNumbers) {
    const TIniText text("; note\r\n[A]\rk = \"v\" \n\r\n  [ B \r\nno key\r\nk2=x=y\r\n;k3=z");
    const QList<TIniText::Entry> entries = text.entries();
    ASSERT_EQ(entries.size(), 4);
    // A value is what follows the first =, with blanks and one pair of quotes stripped, as k's "v"
    // shows; headers carry no value.
    const struct {
        int number;
        bool section;
        QString name;
        QString value;
    } expected[] = {
        {2, true, u"A"_s, {}},
        {3, false, u"k"_s, u"v"_s},
        {5, true, u"B"_s, {}},
        {7, false, u"k2"_s, u"x=y"_s},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].number, expected[i].number) << i;
        EXPECT_EQ(entries[i].section, expected[i].section) << i;
        EXPECT_EQ(entries[i].name, expected[i].name) << i;
        EXPECT_EQ(entries[i].value, expected[i].value) << i;
    }
}
