/*
 * Table-driven gtest checks for the text helpers: integer parsing, control escaping, INI flag
 * reading, the Windows-1251 code page, colour conversion and font size conversion. Each test walks
 * a vector of cases and wraps every check in SCOPED_TRACE, so a failure names the input that
 * caused it. The PrintTo overloads let gtest print QString and QByteArray values readably in
 * failure messages. The INI test rewrites a real file in a temporary directory for each case. The
 * first code-page test compares against Qt's own windows-1251 decoder and is skipped when this Qt
 * build lacks that codec.
 */
#include "platform/base/CodePage.h"
#include "platform/base/Color.h"
#include "platform/base/Fonts.h"
#include "platform/base/Text.h"
#include "platform/files/IniFile.h"

#include <QFile>
#include <QFont>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

// gtest uses a PrintTo overload for the value's type when it reports a failed assertion; this one
// prints the text in quotes, converted to UTF-8 by toStdString.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Bytes print as space-separated hex pairs, so "K?" shows as 4b 3f and high or control bytes stay
// readable.
static void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << b.toHex(' ').toStdString();
}

namespace {

// Index b holds byte b for b from 0 to 255, so positions in a decoded string line up with byte
// values.
QByteArray allBytes() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

} // namespace

// Accepted forms are an optional sign, then decimal digits or a "$", "0x" or "0X" hex prefix, with
// surrounding blanks trimmed. Decimal must fit in int, while hex may use all 32 bits and wraps:
// $FF00000F is 4278190095, and 4278190095 − 2^32 = −16777201. Leading zeros never count toward
// overflow.
TEST(ParseInteger, ReadsDecimalAndHexadecimal) {
    struct Case {
        QString text;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {u"0"_s, 0},
        {u"42"_s, 42},
        {u"-42"_s, -42},
        {u"+7"_s, 7},
        {u"007"_s, 7},
        {u" \t12 \t"_s, 12},
        {u"$1F"_s, 31},
        {u"$1f"_s, 31},
        {u"0x1F"_s, 31},
        {u"0X1f"_s, 31},
        {u"-$10"_s, -16},
        {u"-0x10"_s, -16},
        {u"+$10"_s, 16},
        {u"2147483647"_s, 2147483647},
        {u"-2147483648"_s, -2147483647 - 1},
        {u"00000000000000000012"_s, 12},
        // Hexadecimal spans all 32 bits, so system colours can be written in it.
        {u"$FFFFFFFF"_s, -1},
        {u"$FF00000F"_s, -16777201},
        {u"0x0000000000FF"_s, 255},
        {u"2147483648"_s, std::nullopt},
        {u"-2147483649"_s, std::nullopt},
        {u"99999999999999999999"_s, std::nullopt},
        {u"$100000000"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u"$"_s, std::nullopt},
        {u"0x"_s, std::nullopt},
        {u"1F"_s, std::nullopt},
        {u"x1F"_s, std::nullopt},
        {u"$1G"_s, std::nullopt},
        {u"12a"_s, std::nullopt},
        {u"1 2"_s, std::nullopt},
        {u"- 1"_s, std::nullopt},
        {u"--1"_s, std::nullopt},
        {u"$-1"_s, std::nullopt},
        {u"1.5"_s, std::nullopt},
        {u"1e3"_s, std::nullopt},
        {u"\u0663"_s, std::nullopt}, // a digit, but not an ASCII one
    };
    // The trace shows the input text, which is otherwise hard to tell from the optional it yields.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseInteger(c.text), c.expected);
    }
}

// Controls never act; a backslash is doubled only where it would read as an escape, and only
// for output read back by programs: a person reading a Windows path sees it as written.
TEST(EscapeControls, ControlsShowEscapedAndPathsKeepTheirBackslashes) {
    // By default, a backslash is doubled only before a letter that forms an escape: "\new" and
    // "\x.zvs" double, while "\Games", "\Skins", "\Start" and a trailing backslash stay single.
    // Keep mode leaves every backslash alone but still escapes controls, including ESC as \x1b and
    // the C1 control U+0085 as \x85.
    struct Case {
        QString text;
        QString escaped;
        QString shown;
    };
    const QString path = u"C:\\Games\\new\\Skins\\x.zvs"_s;
    const std::vector<Case> rows = {
        {u"A\nB\u001b[2J\tC\rD\u0085"_s, u"A\\nB\\x1b[2J\\tC\\rD\\x85"_s,
         u"A\\nB\\x1b[2J\\tC\\rD\\x85"_s},
        {path, u"C:\\Games\\\\new\\Skins\\\\x.zvs"_s, path},
        {u"Keramik\\Start.bmp"_s, u"Keramik\\Start.bmp"_s, u"Keramik\\Start.bmp"_s},
        {u"end\\"_s, u"end\\"_s, u"end\\"_s},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(escapeControls(c.text), c.escaped);
        EXPECT_EQ(escapeControls(c.text, TBackslashes::Keep), c.shown);
    }
}

// The file writes TaskbarActive, but the read asks for TaskBarActive, so the key match is
// case-insensitive. Values go through integer parsing (blanks, leading zeros, hex prefixes and
// surrounding quotes are accepted), and only a result of exactly 1 is on.
TEST(IniFlags, OnOnlyWhenTheIntegerIsOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"flags.ini"_s);
    struct Case {
        QByteArray value;
        bool on;
    };
    const std::vector<Case> cases = {
        {"1", true},     {" 1 ", true},  {"01", true},  {"$1", true},  {"0x1", true},
        {"\"1\"", true}, {"0", false},   {"2", false},  {"-1", false}, {"11", false},
        {"yes", false},  {"1.0", false}, {"on", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Opening WriteOnly truncates, so each case replaces the previous case's contents at the
        // same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Bitmaps parameters]\r\nTaskbarActive=" + c.value + "\r\n");
        file.close();
        // A new TIniFile is built after close(), so each read uses the file as this case wrote it.
        EXPECT_EQ(TIniFile(path).ReadFlag(u"Bitmaps parameters"_s, u"TaskBarActive"_s), c.on);
    }
    // A key that is absent reads as off rather than failing.
    EXPECT_FALSE(TIniFile(path).ReadFlag(u"Bitmaps parameters"_s, u"Missing"_s));
}

TEST(CodePage, MatchesTheSystemTable) {
    QStringDecoder system("windows-1251");
    if (!system.isValid())
        GTEST_SKIP() << "this Qt has no windows-1251 codec to compare with";
    const QByteArray bytes = allBytes();
    const QString expected = system.decode(bytes);
    const QString actual = fromCp1251(bytes);
    // Exactly one character per byte is required, because the loop below compares by index.
    ASSERT_EQ(actual.size(), 256);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // Comparing unicode() values makes a mismatch print as two numbers.
        EXPECT_EQ(actual[b].unicode(), expected[b].unicode());
    }
}

// Decoding must be total and reversible over all 256 bytes, and everything it yields must count as
// encodable.
TEST(CodePage, EveryByteSurvivesARoundTrip) {
    const QByteArray bytes = allBytes();
    EXPECT_EQ(toCp1251(fromCp1251(bytes)), bytes);
    EXPECT_TRUE(cp1251CanEncode(fromCp1251(bytes)));
}

// Each character that cannot be encoded becomes one '?', and a character outside the basic plane
// (a surrogate pair) still gives a single '?'. The decode check runs only for encodable text,
// because '?' cannot decode back to the original character.
TEST(CodePage, EncodesTextAndRefusesWhatItCannotSpell) {
    struct Case {
        QString text;
        QByteArray bytes;
        bool encodable;
    };
    const std::vector<Case> cases = {
        {u"Keramik.zvs"_s, "Keramik.zvs", true},
        {u"Зелвора 4"_s, QByteArray::fromHex("c7e5ebe2eef0e02034"), true},
        {u"АЯаяЁё№€«»"_s, QByteArray::fromHex("c0dfe0ffa8b8b988abbb"), true},
        {u"\u0098"_s, "\x98", true},
        {u""_s, "", true},
        {u"Käse"_s, "K?se", false},
        {u"日本"_s, "??", false},
        {u"a\U0001F600b"_s, "a?b", false}, // one character outside the basic plane, one '?'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toCp1251(c.text), c.bytes);
        EXPECT_EQ(cp1251CanEncode(c.text), c.encodable);
        if (c.encodable) {
            EXPECT_EQ(fromCp1251(c.bytes), c.text);
        }
    }
}

// A plain TColor is BGR in its low three bytes, so 0x0000FF is red and 0x00336699 gives R 0x99, G
// 0x66, B 0x33. High byte 0xFF marks a system colour whose low byte indexes a table: clBtnFace
// equals −16777201, which is 0xFF00000F, index 15. Indexes past 0x1E give black, and any other
// high byte, such as 0x02, is ignored.
TEST(Colors, ResolvesPlainAndSystemColours) {
    struct Case {
        TColor color;
        QColor rgb;
    };
    const std::vector<Case> cases = {
        {clBlack, QColor(0, 0, 0)},
        {clWhite, QColor(255, 255, 255)},
        {0x0000FF, QColor(255, 0, 0)},
        {clBlue, QColor(0, 0, 255)},
        {clYellow, QColor(255, 255, 0)},
        {0x00336699, QColor(0x99, 0x66, 0x33)},
        {clBtnFace, QColor(240, 240, 240)},
        {-16777201, QColor(240, 240, 240)},
        {clWindowText, QColor(0, 0, 0)},
        {TColor(0xFF000005u), QColor(255, 255, 255)},   // window
        {TColor(0xFF00000Du), QColor(0, 120, 215)},     // highlight
        {TColor(0xFF000018u), QColor(255, 255, 225)},   // info background
        {TColor(0xFF00001Eu), QColor(240, 240, 240)},   // menu bar, the last one
        {TColor(0xFF00001Fu), QColor(0, 0, 0)},         // past the table
        {TColor(0xFF0000FFu), QColor(0, 0, 0)},         // past the table
        {TColor(0x02336699), QColor(0x99, 0x66, 0x33)}, // palette flag byte ignored
    };
    for (const Case& c : cases) {
        // The trace prints the colour as a plain integer.
        SCOPED_TRACE(c.color);
        EXPECT_EQ(colorToQColor(c.color), c.rgb);
    }
}

// The reverse conversion always gives a plain BGR value with a zero high byte, so a resolved
// system colour comes back as 0x00F0F0F0 and not as clBtnFace.
TEST(Colors, RgbBecomesAPlainColourValue) {
    EXPECT_EQ(qColorToColor(QColor(255, 0, 0)), 0x0000FF);
    EXPECT_EQ(qColorToColor(QColor(0x99, 0x66, 0x33)), 0x00336699);
    EXPECT_EQ(qColorToColor(QColor(255, 255, 255)), clWhite);
    EXPECT_EQ(qColorToColor(colorToQColor(clBtnFace)), 0x00F0F0F0);
}

// Points become pixels at 96/72, rounded to nearest: 8 × 4/3 = 10.67 rounds to 11, and 10 gives
// 13.33, which rounds to 13. Zero means the default size, a negative size uses its magnitude, and
// the extremes clamp to MaxFontPixels.
TEST(Fonts, ConvertsPointsAndPixels) {
    struct Case {
        int points;
        int pixels;
    };
    const std::vector<Case> toPixels = {
        {0, DefaultFontPixels},
        {1, 1},
        {8, 11},
        {9, 12},
        {10, 13},
        {12, 16},
        {-10, 13},
        {2147483647, MaxFontPixels},
        {-2147483647 - 1, MaxFontPixels},
    };
    for (const Case& c : toPixels) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(pointsToPixels(c.points), c.pixels);
    }
    // The reverse conversion keeps the sign and rounds half away from zero: 2 pixels × 0.75 = 1.5
    // gives 2 points. INT_MAX pixels gives 1610612735.25, which rounds to 1610612735, so the
    // computation cannot overflow.
    const std::vector<Case> toPoints = {
        {0, 0}, {8, 11}, {10, 13}, {12, 16}, {2, 2}, {-2, -2}, {1610612735, 2147483647},
    };
    for (const Case& c : toPoints) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(pixelsToPoints(c.pixels), c.points);
    }
}

TEST(Fonts, CutsFaceNamesAndSubstitutesWindowsFaces) {
    EXPECT_EQ(fontFaceName(u"Arial"_s), u"Arial"_s);
    // Face names are cut to 31 characters.
    EXPECT_EQ(fontFaceName(QString(40, u'F')), QString(31, u'F'));
    registerFontSubstitutes();
#ifndef Q_OS_WIN
    // Outside Windows, registration maps "MS Sans Serif" to Liberation Sans; the names are
    // compared case-insensitively.
    EXPECT_EQ(
        QFont::substitute(u"MS Sans Serif"_s).compare(u"Liberation Sans"_s, Qt::CaseInsensitive),
        0);
#endif
}
