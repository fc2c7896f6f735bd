/*
 * Tests the skin checker and the command-line skin tool on throwaway copies of the demo game, each
 * case breaking or rearranging a copy and then comparing findings, exit statuses, printed text,
 * JSON, rendered pictures and galleries with what is expected. TGameCopy copies a demo game
 * written once per process into a fresh temporary folder; TBrokenSkin edits the Keramik skin
 * inside such a copy, and the BrokenCases table drives a parameterised test that expects exactly
 * one finding for each break. runTool runs the tool in process with its output captured in
 * strings, while one shell test starts the built binary. The Unix-only tests cover pipes, links,
 * permissions and code page 1251 file names.
 */
#include "PictureSamples.h"
#include "cli/Cli.h"
#include "cli/core/CheckCommand.h"
#include "cli/core/SkinCheck.h"
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Image.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/GameFolder.h"
#include "support/NativeNames.h"
#include "support/Permissions.h"
#include "support/QtPrinters.h"
#include "support/SkinArchives.h"
#include "support/UnreadableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using Severity = TFinding::Severity;

namespace {

// A file that cannot be opened reads as an empty array, so the comparisons later on fail on a
// missing file just as on a changed one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates the file and writes all bytes; an open that fails or a short write fails the running
// test.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Copies recursively, hidden entries included, so a copy holds everything the original has;
// QFile::copy does not overwrite, so the target is expected to be new.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

// The demo game, written once for all tests; each test works on a copy.
class TGameCopy {
public:
    TGameCopy() {
        // The static is built on the first construction only, so the demo game is written once per
        // process and kept until the program ends; every later copy starts from that same
        // untouched folder.
        static const QTemporaryDir original = [] {
            QTemporaryDir dir;
            demo::writeGameFolder(dir.path());
            return dir;
        }();
        // Each object gets its own copy in its own temporary folder, which goes away with the
        // object, so no test sees another's changes.
        copyFolder(original.path(), m_dir.path());
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

// A copy of the demo game whose Keramik skin a case breaks in one way.
class TBrokenSkin {
public:
    QString skins() const { return game.file(u"Skins"_s); }
    QString skin() const { return game.file(u"Skins/Keramik.zvs"_s); }
    QString picture(const QString& name) const { return game.file(u"Skins/Keramik/"_s + name); }

    // Goes through TIniFile, so the key is written where the ini code puts it: replaced in its
    // section, or added when missing.
    void set(const QString& section, const QString& key, const QString& value) const {
        TIniFile(skin()).WriteString(section, key, value);
    }
    // Splitting on '\n' leaves each line's '\r' in place, so the lines kept are written back with
    // their CRLF endings unchanged.
    void removeLine(const QByteArray& start) const {
        QByteArrayList lines = readAll(skin()).split('\n');
        lines.removeIf([&](const QByteArray& line) { return line.startsWith(start); });
        writeAll(skin(), lines.join('\n'));
    }
    void append(const QByteArray& text) const { writeAll(skin(), readAll(skin()) + text); }
    void replace(const QByteArray& before, const QByteArray& after) const {
        writeAll(skin(), readAll(skin()).replace(before, after));
    }
    // Overwrites the picture with a plain BMP of the given size, so only its dimensions differ
    // from a valid picture.
    void replacePicture(const QString& name, QSize size) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture(name), "BMP"));
    }
    // The text of a 1-based line of the skin file.
    QByteArray line(int number) const {
        // CRLF is first folded to LF so the numbers match the checker's; value() gives an empty
        // array for numbers out of range, 0 among them.
        return readAll(skin()).replace("\r\n", "\n").split('\n').value(number - 1);
    }

    // Public so that cases can reach other files of the game copy, as the Taskbar case does.
    TGameCopy game;
};

// A new TFontFaces is made for each call, so no check shares it with another.
TSkinReport check(const QString& file, const QString& gameDir) {
    TFontFaces fonts;
    return checkSkin(file, gameDir, fonts);
}

// One "line: text" row per finding, used only to make failure messages readable.
QString describe(const TSkinReport& report) {
    QString text;
    for (const TFinding& f : report.findings)
        text += u"%1: %2\n"_s.arg(f.line).arg(f.text);
    return text;
}

// One way of breaking the Keramik skin and the single finding it must bring.
struct BrokenCase {
    const char* what;
    std::function<void(const TBrokenSkin&)> breakIt;
    Severity severity;
    QString key;          // the key the finding names
    QString text;         // a part of its text
    QByteArray onLine;    // a part of the line it points at; empty: no line
    // Left empty, the section is not compared at all.
    QString section = {}; // the section it names, where that matters
};

const QString Bitmaps = u"Bitmaps"_s;
const QString Parameters = u"Bitmaps parameters"_s;
const QString Position = u"Position"_s;
const QString Style = u"Style"_s;

// Each case breaks one thing in an otherwise clean copy, so any second finding means the checker
// reports a side effect as well.
const std::vector<BrokenCase> BrokenCases = {
    {"skin file that is a folder",
     [](const TBrokenSkin& s) {
         // The skin's path becomes a folder, which has no line to point at, hence the empty
         // onLine.
         QFile::remove(s.skin());
         QDir().mkdir(s.skin());
     },
     Severity::Error, QString(), u"cannot read the skin file: not a regular file"_s, ""},
    {"missing panel picture",
     [](const TBrokenSkin& s) { QFile::remove(s.picture(u"Computer.jpg"_s)); }, Severity::Error,
     u"Computer"_s, u"Cannot open file"_s, "Computer="},
    {"undecodable panel picture",
     [](const TBrokenSkin& s) { writeAll(s.picture(u"Hacking.gif"_s), "GIF89a broken"); },
     Severity::Error, u"Hacking"_s, u"\"Hacking\" picture: "_s, "Hacking="},
    {"unknown picture extension",
     [](const TBrokenSkin& s) { s.set(Bitmaps, u"User"_s, u"Keramik\\User.png"_s); },
     Severity::Error, u"User"_s, u"Unknown picture file extension (.png)"_s, "User="},
    {"active flag without its picture", [](const TBrokenSkin& s) { s.removeLine("Cash="); },
     Severity::Error, u"Cash"_s, u"\"CashActive\" is on but [Bitmaps] has no \"Cash\" picture"_s,
     "CashActive="},
    {"missing menu-button key", [](const TBrokenSkin& s) { s.removeLine("Rest="); },
     Severity::Error, u"Rest"_s, u"no \"Rest\" picture"_s, ""},
    {"menu button that is not a BMP",
     [](const TBrokenSkin& s) { s.set(Bitmaps, u"Work"_s, u"Keramik\\Computer.jpg"_s); },
     Severity::Error, u"Work"_s, u"Bitmap image is not valid"_s, "Work="},
    {"menu button not four equal frames",
     [](const TBrokenSkin& s) {
         // The demo skin passes with no findings, so its Bank strip splits into four equal frames;
         // 2 more pixels of width leaves a width 4 does not divide.
         const QImage old(s.picture(u"Bank.bmp"_s), "BMP");
         s.replacePicture(u"Bank.bmp"_s, {old.width() + 2, old.height()});
     },
     Severity::Error, u"Bank"_s, u"not four equal frames"_s, "Bank="},
    {"path climbing out of the game folder",
     [](const TBrokenSkin& s) { s.set(Bitmaps, u"Start"_s, u"..\\..\\Start.bmp"_s); },
     Severity::Error, u"Start"_s, u"leads out of the game folder"_s, "Start="},
    {"path with a drive letter",
     [](const TBrokenSkin& s) { s.set(Bitmaps, u"Photo"_s, u"C:\\Photo.jpg"_s); }, Severity::Error,
     u"Photo"_s, u"leads out of the game folder"_s, "Photo="},
    {"path from the root",
     [](const TBrokenSkin& s) { s.set(Bitmaps, u"Taskbar"_s, u"\\Taskbar.bmp"_s); },
     Severity::Error, u"Taskbar"_s, u"leads out of the game folder"_s, "Taskbar="},
    {"UTF-8 byte-order mark",
     [](const TBrokenSkin& s) { writeAll(s.skin(), "\xEF\xBB\xBF" + readAll(s.skin())); },
     Severity::Error, QString(), u"byte-order mark"_s, "[Bitmaps]"},
    {"UTF-8 text",
     [](const TBrokenSkin& s) { writeAll(s.skin(), fromCp1251(readAll(s.skin())).toUtf8()); },
     Severity::Error, QString(), u"UTF-8 text"_s, "Author="},
    {"panel picture of another size",
     [](const TBrokenSkin& s) {
         // 100 x 50 against the User area of 221 x 152; with no fitting switch set, the message
         // names the top-left drawing.
         s.replacePicture(u"User.bmp"_s, {100, 50});
     },
     Severity::Warning, u"User"_s,
     u"\"User\" picture is 100 x 50 pixels, its area 221 x 152 (drawn from its top-left corner)"_s,
     "User=", Bitmaps},
    // How the picture is fitted comes from the panel's own switches.
    {"stretched panel picture of another size",
     [](const TBrokenSkin& s) {
         // Same wrong size as before, but the UserStretch switch changes the wording to
         // stretching.
         s.replacePicture(u"User.bmp"_s, {300, 40});
         s.set(Parameters, u"UserStretch"_s, u"1"_s);
     },
     Severity::Warning, u"User"_s,
     u"\"User\" picture is 300 x 40 pixels, its area 221 x 152 (stretched to fill it)"_s,
     "User=", Bitmaps},
    {"centred panel picture of another size",
     [](const TBrokenSkin& s) {
         // UserCenter makes the message speak of centring instead.
         s.replacePicture(u"User.bmp"_s, {20, 200});
         s.set(Parameters, u"UserCenter"_s, u"1"_s);
     },
     Severity::Warning, u"User"_s,
     u"\"User\" picture is 20 x 200 pixels, its area 221 x 152 (centred in it)"_s,
     "User=", Bitmaps},
    {"empty menu-button picture",
     [](const TBrokenSkin& s) { writeAll(s.picture(u"Install.bmp"_s), {}); }, Severity::Warning,
     u"Install"_s, u"\"Install\" picture is empty"_s, "Install="},
    {"menu button taller than the others",
     [](const TBrokenSkin& s) {
         // Three more rows than the other buttons, while the width and so the frames stay as they
         // were.
         const QImage old(s.picture(u"News.bmp"_s), "BMP");
         s.replacePicture(u"News.bmp"_s, {old.width(), old.height() + 3});
     },
     Severity::Warning, u"News"_s, u"pixels high, the other buttons"_s, "News="},
    {"element outside the screen",
     [](const TBrokenSkin& s) { s.set(Position, u"HomeLeft"_s, u"790"_s); }, Severity::Warning,
     u"HomeLeft"_s, u"lies outside the 800 x 600 screen"_s, "HomeLeft="},
    {"caption outside the screen",
     [](const TBrokenSkin& s) { s.set(Position, u"DateTop"_s, u"-4"_s); }, Severity::Warning,
     u"DateTop"_s, u"\"Date\" at 518, -4 lies outside"_s, "DateTop="},
    // Places near the integer limits are where the editor puts them, at the nearest end of
    // what an element can take; their edges do not wrap round.
    {"caption at the largest integer",
     [](const TBrokenSkin& s) { s.set(Position, u"DateLeft"_s, u"$7FFFFFFF"_s); },
     Severity::Warning, u"DateLeft"_s, u"\"Date\" at 2130706433, "_s, "DateLeft="},
    {"caption at the smallest integer",
     [](const TBrokenSkin& s) { s.set(Position, u"DateTop"_s, u"-2147483648"_s); },
     Severity::Warning, u"DateTop"_s, u"\"Date\" at 518, -2147483647 lies outside"_s, "DateTop="},
    {"button whose right edge passes the largest integer",
     [](const TBrokenSkin& s) { s.set(Position, u"HomeLeft"_s, u"2147483640"_s); },
     Severity::Warning, u"HomeLeft"_s, u"\"Home\" at 2130706433, "_s, "HomeLeft="},
    {"button at the smallest integer",
     [](const TBrokenSkin& s) { s.set(Position, u"HomeLeft"_s, u"-2147483648"_s); },
     Severity::Warning, u"HomeLeft"_s, u"\"Home\" at -2147483647, "_s, "HomeLeft="},
    {"taskbar whose bottom edge passes the largest integer",
     [](const TBrokenSkin& s) { s.set(Position, u"TaskbarTop"_s, u"2147483600"_s); },
     Severity::Warning, u"TaskbarTop"_s, u", 2130706433 ("_s, "TaskbarTop="},
    {"font not installed",
     [](const TBrokenSkin& s) { s.set(Style, u"TextFont"_s, u"Tessarin No Such Face"_s); },
     Severity::Warning, u"TextFont"_s, u"is not installed"_s, "TextFont="},
    {"unknown key like a known one",
     [](const TBrokenSkin& s) { s.set(Parameters, u"TaskbarActiv"_s, u"1"_s); }, Severity::Warning,
     u"TaskbarActiv"_s, u"did you mean \"TaskbarActive\"?"_s, "TaskbarActiv="},
    {"known key in another section",
     [](const TBrokenSkin& s) { s.set(Style, u"StartLeft"_s, u"1"_s); }, Severity::Warning,
     u"StartLeft"_s, u"it belongs in [Position]"_s, "StartLeft=1"},
    {"key given twice",
     [](const TBrokenSkin& s) { s.replace("NewsTop=566\r\n", "NewsTop=566\r\nnewstop=1\r\n"); },
     Severity::Warning, u"NewsTop"_s, u"given twice; the first one, at line"_s, "newstop=1"},
    {"section given twice", [](const TBrokenSkin& s) { s.append("[about]\r\nAuthor=Other\r\n"); },
     Severity::Warning, QString(), u"section [about] is given again"_s, "[about]"},
    {"caption size only under the older key",
     [](const TBrokenSkin& s) { s.removeLine("DateFontSize="); }, Severity::Warning, u"DateSize"_s,
     u"given only as \"DateSize\""_s, "DateSize="},
    {"path leaving Skins for the game folder",
     [](const TBrokenSkin& s) {
         // The picture is copied to the game folder first, so the path finds a file and only the
         // warning about leaving Skins remains.
         QFile::copy(s.picture(u"Taskbar.bmp"_s), s.game.file(u"Taskbar.bmp"_s));
         s.set(Bitmaps, u"Taskbar"_s, u"..\\Taskbar.bmp"_s);
     },
     Severity::Warning, u"Taskbar"_s, u"leaves the Skins folder"_s, "Taskbar="},
};

// Parameterised by BrokenCase; one test instance per table row.
class BrokenSkinTest : public ::testing::TestWithParam<BrokenCase> {};

} // namespace

// Both demo skins must be free of findings; that is what lets every broken case expect exactly
// one.
TEST(SkinCheckTest, DemoSkinsHaveNoFindings) {
    const TGameCopy game;
    for (const QString& name : {u"Keramik.zvs"_s, u"Sumerki.zvs"_s}) {
        const TSkinReport report = check(game.file(u"Skins/"_s + name), game.path());
        EXPECT_TRUE(report.findings.isEmpty()) << name.toStdString() << "\n"
                                               << describe(report).toStdString();
    }
}

// ASSERT_EQ on the count stops the test before first() would be called on an empty list.
TEST_P(BrokenSkinTest, GivesItsOneFinding) {
    const BrokenCase& c = GetParam();
    const TBrokenSkin skin;
    c.breakIt(skin);
    const TSkinReport report = check(skin.skin(), skin.game.path());
    ASSERT_EQ(report.findings.size(), 1) << describe(report).toStdString();
    const TFinding& f = report.findings.first();
    EXPECT_EQ(f.severity, c.severity);
    EXPECT_EQ(f.key, c.key);
    if (!c.section.isEmpty()) {
        EXPECT_EQ(f.section, c.section);
    }
    EXPECT_TRUE(f.text.contains(c.text)) << f.text.toStdString();
    if (c.onLine.isEmpty())
        EXPECT_EQ(f.line, 0);
    else
        EXPECT_TRUE(skin.line(f.line).contains(c.onLine))
            << f.line << ": " << skin.line(f.line).toStdString();
}

// gtest accepts only letters, digits and underscores in test names, so every other character
// becomes '_', e.g. "UTF-8 byte-order mark" gives UTF_8_byte_order_mark.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSkinTest, ::testing::ValuesIn(BrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             QString name = QString::fromLatin1(info.param.what);
                             name.replace(QRegularExpression(u"[^A-Za-z0-9]"_s), u"_"_s);
                             return name.toStdString();
                         });

namespace {

// The checker gives an error for the game in `gameDir` exactly where the editor's load of
// the same skin fails, and where both refuse, the editor's reason.
void expectCheckAgreesWithLoad(const QString& gameDir, bool fails) {
    // The checker and a real editor load look at the same skin of the same game, so their verdicts
    // can be compared one to one.
    const TSkinReport report = check(gameDir + u"/Skins/Keramik.zvs"_s, gameDir);
    TMainForm editor(nullptr, false);
    editor.setGameDir(gameDir);
    QString refusal;
    try {
        LoadSkin(editor, gameDir + u"\\Skins\\Keramik.zvs"_s);
    } catch (const TError& e) {
        refusal = e.message();
    }
    // Both sides must match the expected outcome: errors from the checker and a thrown TError from
    // the load appear only when fails is set.
    EXPECT_EQ(report.count(Severity::Error) > 0, fails) << describe(report).toStdString();
    EXPECT_EQ(!refusal.isEmpty(), fails) << refusal.toStdString();
    // When both refuse, the editor's message must appear in the checker's report, except for the
    // out-of-folder refusals, whose wording may differ.
    if (fails && report.count(Severity::Error) > 0 && !refusal.isEmpty()) {
        EXPECT_TRUE(describe(report).contains(refusal) ||
                    refusal.contains(u"leads out of the game folder"_s) ||
                    refusal.contains(u"outside the game folder"_s))
            << describe(report).toStdString() << "\n"
            << refusal.toStdString();
    }
}

} // namespace

TEST(SkinCheckTest, ErrorsExactlyWhereTheEditorRefuses) {
    struct Case {
        const char* what;
        std::function<void(const TBrokenSkin&)> change;
        bool fails;
    };
    const Case cases[] = {
        {"the demo skin as it is", [](const TBrokenSkin&) {}, false},
        {"pictures too large together",
         [](const TBrokenSkin& s) {
             // Each within the cap of one picture; together past the budget of a load.
             const QByteArray big = samples::plainJpeg(7200, 7200);
             for (const QString& key : {u"Computer"_s, u"Software"_s}) {
                 writeAll(s.picture(key + u".jpg"_s), big);
                 s.set(Bitmaps, key, u"Keramik\\"_s + key + u".jpg"_s);
                 s.set(Parameters, key + u"Active"_s, u"1"_s);
             }
         },
         true},
        {"a missing picture",
         [](const TBrokenSkin& s) { QFile::remove(s.picture(u"Taskbar.bmp"_s)); }, true},
        {"a menu-button strip that is no bitmap",
         [](const TBrokenSkin& s) { writeAll(s.picture(u"Start.bmp"_s), "not a bitmap"); }, true},
        {"a path out of the game folder",
         [](const TBrokenSkin& s) { s.set(Bitmaps, u"Start"_s, u"..\\..\\..\\Start.bmp"_s); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBrokenSkin skin;
        c.change(skin);
        expectCheckAgreesWithLoad(skin.game.path(), c.fails);
    }
    // Links out of the game folder, and the ones that stay within it.
    forEachLinkCase<TGameCopy>([](const TLinkCase& c, const TGameCopy& game, const QString&) {
        expectCheckAgreesWithLoad(game.path(), !c.allowed);
    });
}

namespace {

struct ToolRun {
    int status = 0;
    QString out;
    QString err;
};

// Runs the tool in this process with both streams written into strings; terminal tells the tool it
// writes to a terminal, which makes it show progress on stderr.
ToolRun runTool(const QStringList& arguments, bool terminal = false) {
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = runSkinTool(arguments, out, err, terminal);
    return run;
}

// A demo game with a third skin whose Start picture is missing.
class TGameWithBrokenSkin : public TGameCopy {
public:
    // Broken.zvs loses its Start line, an error, and gains the misspelt TaskbarActiv key, a
    // warning; the folder then holds three skins, Broken listed first.
    TGameWithBrokenSkin() {
        QFile::copy(file(u"Skins/Keramik.zvs"_s), broken());
        QByteArray bytes = readAll(broken());
        bytes.replace("Start=Keramik\\Start.bmp\r\n", "");
        bytes.replace("TaskbarActive=1\r\n", "TaskbarActive=1\r\nTaskbarActiv=1\r\n");
        writeAll(broken(), bytes);
    }
    QString skins() const { return file(u"Skins"_s); }
    QString broken() const { return file(u"Skins/Broken.zvs"_s); }
};

} // namespace

// One run per argument list; every usage failure must also point to --help on stderr.
TEST(SkinToolTest, ExitStatuses) {
    const TGameCopy clean;
    const TGameWithBrokenSkin broken;
    const QString keramik = clean.file(u"Skins/Keramik.zvs"_s);
    const QString loose = clean.file(u"Loose.zvs"_s);
    // A skin outside Skins: checked on its own it is a usage error, with --game naming its game it
    // checks clean.
    QFile::copy(keramik, loose);
    const struct {
        const char* what;
        QStringList arguments;
        int status;
    } cases[] = {
        {"clean folder", {u"check"_s, clean.file(u"Skins"_s)}, ExitClean},
        {"clean skin and folder", {u"check"_s, keramik, clean.file(u"Skins"_s)}, ExitClean},
        {"folder with a broken skin", {u"check"_s, broken.skins()}, ExitFindings},
        {"broken skin as JSON", {u"check"_s, u"--json"_s, broken.broken()}, ExitFindings},
        {"skin outside Skins with its game folder",
         {u"check"_s, u"--game"_s, clean.path(), loose},
         ExitClean},
        {"help", {u"--help"_s}, ExitClean},
        {"version", {u"--version"_s}, ExitClean},
        {"no command", {}, ExitUsage},
        {"unknown command", {u"lint"_s, keramik}, ExitUsage},
        {"no path", {u"check"_s}, ExitUsage},
        {"unknown option", {u"check"_s, u"--fast"_s, keramik}, ExitUsage},
        {"option of the other command", {u"check"_s, u"--out=x.png"_s, keramik}, ExitUsage},
        {"missing path", {u"check"_s, clean.file(u"Nothing.zvs"_s)}, ExitUsage},
        {"skin outside Skins", {u"check"_s, loose}, ExitUsage},
        {"missing game folder", {u"check"_s, u"--game"_s, clean.file(u"No"_s), loose}, ExitUsage},
        {"option without its value", {u"check"_s, keramik, u"--game"_s}, ExitUsage},
        {"scale out of range", {u"render"_s, u"--scale"_s, u"0"_s, keramik}, ExitUsage},
        {"render of two skins", {u"render"_s, keramik, keramik}, ExitUsage},
        {"render of a folder without --out", {u"render"_s, clean.file(u"Skins"_s)}, ExitUsage},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.what << "\n"
                                        << run.out.toStdString() << run.err.toStdString();
        if (c.status == ExitUsage) {
            EXPECT_TRUE(run.err.contains(u"--help"_s)) << c.what;
        }
    }
}

TEST(SkinToolTest, TextIsOneLinePerFindingThenTheSummary) {
    const TGameWithBrokenSkin game;
    const ToolRun clean = runTool({u"check"_s, game.file(u"Skins/Keramik.zvs"_s)});
    // A clean single skin prints nothing but the summary line and leaves stderr empty.
    EXPECT_EQ(clean.out, u"checked 1 skin: 0 errors, 0 warnings\n"_s);
    EXPECT_EQ(clean.err, QString());

    const ToolRun run = runTool({u"check"_s, game.skins()});
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // One error, one warning and the summary; empty parts are skipped, so the trailing newline
    // adds no line.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    // The missing key has no line, so the error carries no line number after the path, while the
    // warning below does.
    EXPECT_EQ(lines[0], game.broken() + u": error: [Bitmaps] has no \"Start\" picture; every menu "
                                        u"button needs one"_s);
    const QRegularExpression finding(
        u"^%1:\\d+: warning: unknown key \"TaskbarActiv\" in \\[Bitmaps parameters\\]; did "
        u"you mean \"TaskbarActive\"\\?$"_s.arg(QRegularExpression::escape(game.broken())));
    EXPECT_TRUE(finding.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(lines[2], u"checked 3 skins: 1 error, 1 warning (1 skin with errors)"_s);
    EXPECT_EQ(run.err, QString()) << "no progress bar when not on a terminal";

    // On a terminal, stdout is unchanged and stderr gets the progress, ending at 3 of 3.
    const ToolRun terminal = runTool({u"check"_s, game.skins()}, true);
    EXPECT_EQ(terminal.out, run.out);
    EXPECT_TRUE(terminal.err.contains(u"] 3/3"_s)) << terminal.err.toStdString();
}

// The progress always ends at the number of skins, also when all of them finish while an
// earlier count is being shown.
TEST(SkinToolTest, ProgressEndsAtTheLastSkinWhenShowingItIsSlow) {
    const TGameWithBrokenSkin game;
    // Eight targets, all the broken skin, so every check takes about as long as the others.
    const QList<TSkinTarget> targets(8, TSkinTarget{game.broken(), game.path(), {}, {}, {}, {}});
    QList<int> shown;
    // The first progress call sleeps 500 ms, so the remaining checks finish while it blocks; the
    // last call must still report all 8.
    checkSkins(targets, [&shown](int done) {
        shown.append(done);
        if (shown.size() == 1)
            QThread::msleep(500);
    });
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), targets.size()) << shown.size();
}

// Names and texts from files reach a terminal: control characters in them must neither act
// there nor start a line of their own.
TEST(SkinToolTest, TextShowsControlCharactersEscaped) {
    const TGameCopy game;
    // The name carries an escape sequence, a bell, CR LF, a forged "error:" text, DEL and U+009B,
    // each of which could act on a terminal or start a fake line.
    const QString name = u"Bad\x1b]2;owned\x07\r\nX.zvs: error: forged\x7f\u009b.zvs"_s;
    const QString skin = game.file(u"Skins/"_s + name);
    ASSERT_TRUE(QFile::copy(game.file(u"Skins/Keramik.zvs"_s), skin));
    QByteArray bytes = readAll(skin);
    bytes.replace("Start=Keramik\\Start.bmp", "Start=Keramik\\\x1b[31mStart.bmp");
    // The explicit length of 29 keeps the NUL byte, where the string literal alone would end; the
    // key becomes K, e, NUL, y, ESC, backslash, x, backslash.
    bytes.replace("TaskbarActive=1\r\n", QByteArray("TaskbarActive=1\r\nKe\0y\x1b\\x\\=1\r\n", 29));
    writeAll(skin, bytes);
    // Each control character shows as \x with two hex digits, and CR and LF as \r and \n.
    const QString shownName = u"Bad\\x1b]2;owned\\x07\\r\\nX.zvs: error: forged\\x7f\\x9b.zvs"_s;
    const QString shown = game.file(u"Skins/"_s) + shownName;

    const ToolRun check = runTool({u"check"_s, skin});
    const QStringList lines = check.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << check.out.toStdString();
    for (int i : {0, 1})
        EXPECT_TRUE(lines[i].startsWith(shown + u':')) << lines[i].toStdString();
    // Worked example: the key's backslash before x would read as an escape, so it shows doubled,
    // and so does the trailing one.
    EXPECT_TRUE(check.out.contains(u"unknown key \"Ke\\x00y\\x1b\\\\x\\\""_s))
        << "a backslash that would start an escape is doubled: " << check.out.toStdString();
    // The skin's backslash path is shown with '/' as separator, while its ESC is escaped.
    EXPECT_TRUE(check.out.contains(u"Keramik/\\x1b[31mStart.bmp"_s)) << check.out.toStdString();
    EXPECT_EQ(lines[2], u"checked 1 skin: 1 error, 1 warning (1 skin with errors)"_s);

    const ToolRun render = runTool({u"render"_s, skin, u"--out"_s, game.file(u"out.png"_s)});
    EXPECT_EQ(render.status, ExitFindings);
    EXPECT_TRUE(render.err.startsWith(shown + u": error: "_s)) << render.err.toStdString();
    EXPECT_EQ(render.err.count(u'\n'), 1) << render.err.toStdString();

    // No character below space or in 0x7F to 0x9F may reach any stream, a line feed excepted.
    for (const QString& text : {check.out, render.out, render.err})
        for (const QChar c : text)
            EXPECT_TRUE(c == u'\n' || !(c < u' ' || (c >= u'\x7f' && c <= u'\x9f')))
                << "U+" << std::hex << int(c.unicode()) << " in " << text.toStdString();
}

TEST(SkinToolTest, JsonGivesTheSameAsOneDocument) {
    const TGameWithBrokenSkin game;
    const ToolRun run = runTool({u"check"_s, u"--json"_s, game.skins()});
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    // QJsonObject keeps its keys sorted, so exactly these two keys, and no others, must be
    // present.
    EXPECT_EQ(root.keys(), (QStringList{u"skins"_s, u"summary"_s}));
    EXPECT_EQ(root[u"summary"_s].toObject(), (QJsonObject{{u"skins"_s, 3},
                                                          {u"errors"_s, 1},
                                                          {u"warnings"_s, 1},
                                                          {u"skinsWithErrors"_s, 1},
                                                          {u"archivesRefused"_s, 0}}));
    const QJsonArray skins = root[u"skins"_s].toArray();
    ASSERT_EQ(skins.size(), 3);
    // The first entry in the array is the broken skin.
    const QJsonObject broken = skins[0].toObject();
    EXPECT_EQ(broken[u"file"_s].toString(), game.broken());
    EXPECT_EQ(broken[u"errors"_s].toInt(), 1);
    EXPECT_EQ(broken[u"warnings"_s].toInt(), 1);
    const QJsonArray findings = broken[u"findings"_s].toArray();
    ASSERT_EQ(findings.size(), 2);
    const QJsonObject first = findings[0].toObject();
    // The missing Start key has no line, which JSON gives as null instead of 0.
    EXPECT_TRUE(first[u"line"_s].isNull());
    EXPECT_EQ(first[u"severity"_s].toString(), u"error"_s);
    EXPECT_EQ(first[u"section"_s].toString(), u"Bitmaps"_s);
    EXPECT_EQ(first[u"key"_s].toString(), u"Start"_s);
    const QJsonObject second = findings[1].toObject();
    EXPECT_GT(second[u"line"_s].toInt(), 0);
    EXPECT_EQ(second[u"severity"_s].toString(), u"warning"_s);
    EXPECT_EQ(second[u"section"_s].toString(), u"Bitmaps parameters"_s);
    EXPECT_EQ(second[u"key"_s].toString(), u"TaskbarActiv"_s);
    EXPECT_TRUE(second[u"message"_s].toString().contains(u"TaskbarActive"_s));
    // Keramik, the next skin, has an empty findings array rather than no array.
    EXPECT_TRUE(skins[1].toObject()[u"findings"_s].toArray().isEmpty());
}

// The frame of the editor's current element is the editor's own: the render never has it,
// and taking it away leaves nothing behind.
TEST(SkinToolTest, RenderCarriesNoneOfTheEditorsMarks) {
    const TDemoGameFolder game;
    TMainForm editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // Pending events are processed before each grab, so the grab shows the state just set.
    const auto shown = [&] {
        QCoreApplication::processEvents();
        return editor.clientArea()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage plain = shown();
    editor.setCurrentElement(editor.taskbar());
    const QImage marked = shown();
    // Marking the taskbar changes the window, and clearing it must give back the very same pixels.
    EXPECT_NE(marked, plain);
    editor.setCurrentElement(nullptr);
    EXPECT_EQ(shown(), plain);

    const QString png = game.file(u"out.png"_s);
    const ToolRun run = runTool({u"render"_s, game.file(u"Skins/Keramik.zvs"_s), u"--out"_s, png});
    ASSERT_EQ(run.status, ExitClean) << run.err.toStdString();
    const QImage rendered = QImage(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    // The frame lies on the taskbar's outermost pixels: there the render has the skin's.
    const QRect frame = editor.taskbar()->geometry();
    for (const QPoint& p : {frame.topLeft(), frame.bottomRight()})
        EXPECT_EQ(rendered.pixel(p), plain.pixel(p)) << p.x() << "," << p.y();
    // The mark really does change that corner, so the comparison above is not trivially met.
    EXPECT_NE(marked.pixel(frame.topLeft()), plain.pixel(frame.topLeft()));
}

TEST(SkinToolTest, RenderIsTheEditorWindowPixelForPixel) {
    const TDemoGameFolder game; // the editor starts in it with its default skin, Keramik
    TMainForm editor;
    editor.show();
    QCoreApplication::processEvents();
    const QImage shown = editor.clientArea()->grab().toImage();

    const QString png = game.file(u"out.png"_s);
    const ToolRun run = runTool({u"render"_s, game.file(u"Skins/Keramik.zvs"_s), u"--out"_s, png});
    ASSERT_EQ(run.status, ExitClean) << run.err.toStdString();
    const QImage rendered(png, "PNG");
    ASSERT_EQ(rendered.size(), QSize(800, 600));
    // The render and the grab of the client area must be identical at 800 x 600 once both are in
    // the same format.
    EXPECT_EQ(rendered.convertToFormat(QImage::Format_ARGB32),
              shown.convertToFormat(QImage::Format_ARGB32));

    // Beside the skin by default, scaled when asked.
    ASSERT_EQ(runTool({u"render"_s, u"--scale=0.5"_s, game.file(u"Skins/Sumerki.zvs"_s)}).status,
              ExitClean);
    EXPECT_EQ(QImage(game.file(u"Skins/Sumerki.png"_s), "PNG").size(), QSize(400, 300));
}

TEST(SkinToolTest, FolderRenderSkipsABrokenSkinAndWritesTheGallery) {
    const TGameWithBrokenSkin game;
    // An author text full of markup characters, to check the gallery escapes it.
    TIniFile(game.file(u"Skins/Sumerki.zvs"_s))
        .WriteString(u"About"_s, u"Author"_s, u"<b>Tom & \"Jerry\"</b>"_s);
    const QString out = game.file(u"gallery"_s);
    const ToolRun run = runTool({u"render"_s, game.skins(), u"--out"_s, out});
    EXPECT_EQ(run.status, ExitFindings);
    // The broken skin is reported on stderr and gets neither a picture nor any mention in the
    // gallery.
    EXPECT_TRUE(run.err.startsWith(game.broken() + u": error: Cannot open file"_s))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(out + u"/Broken.png"_s));
    EXPECT_EQ(QImage(out + u"/Keramik.png"_s, "PNG").size(), QSize(800, 600));
    EXPECT_EQ(QImage(out + u"/Sumerki.png"_s, "PNG").size(), QSize(800, 600));

    const QString html = QString::fromUtf8(readAll(out + u"/index.html"_s));
    EXPECT_TRUE(html.contains(u"<img src=\"Keramik.png\""_s));
    EXPECT_TRUE(html.contains(u"<img src=\"Sumerki.png\""_s));
    EXPECT_FALSE(html.contains(u"Broken"_s));
    // Skin texts pass through as they are, while &, <, > and quotes are escaped.
    EXPECT_TRUE(html.contains(u"Мастерская Тессарина"_s)) << "skin texts as they are";
    EXPECT_TRUE(html.contains(u"mailto:keramik@example.org"_s));
    EXPECT_TRUE(html.contains(u"&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;"_s));
    EXPECT_FALSE(html.contains(u"<b>Tom"_s));
}

// The checker follows no link out of the game folder either: it reports the file it may
// not read, without anything the file holds, and goes on.
TEST(SkinToolTest, LinksLeadingOutAreReportedNotFollowed) {
    // For each link layout, allowed ones check clean and the rest bring findings; the output must
    // carry none of the strings that would show up if the linked file's content were printed.
    forEachLinkCase<TGameCopy>([](const TLinkCase& c, const TGameCopy& game, const QString&) {
        const ToolRun run = runTool({u"check"_s, game.file(u"Skins/Keramik.zvs"_s)});
        const QString output = run.out + run.err;
        EXPECT_EQ(run.status, c.allowed ? ExitClean : ExitFindings) << output.toStdString();
        EXPECT_FALSE(output.contains(u"0x"_s) || output.contains(u"root:"_s))
            << output.toStdString();
    });
}

// A full disk keeps every picture and gallery as it was, and the message gives the system's
// reason.
TEST(SkinToolTest, RenderOnAFullDiskKeepsTheOldFilesAndSaysWhy) {
    const TGameCopy game;
    const QString png = game.file(u"Keramik.png"_s);
    const QString gallery = game.file(u"gallery"_s);
    QDir().mkpath(gallery);
    for (const QString& old : {png, gallery + u"/Keramik.png"_s, gallery + u"/index.html"_s})
        writeAll(old, "old");
    const struct {
        const char* what;
        QStringList arguments;
        QString failing;
    } cases[] = {
        {"one skin", {u"render"_s, game.file(u"Skins/Keramik.zvs"_s), u"--out"_s, png}, png},
        {"a folder", {u"render"_s, game.file(u"Skins"_s), u"--out"_s, gallery}, gallery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun run;
        {
            // The limit holds only inside this block, so the checks below and the cleanup write
            // freely; with no such limit the test is skipped.
            const TFileSizeLimit fullDisk(1000);
            if (!fullDisk.active())
                GTEST_SKIP() << "no file size limit on this system";
            run = runTool(c.arguments);
        }
        EXPECT_EQ(run.status, ExitFindings);
        // The message names the file or gallery that failed and gives the system's text for EFBIG,
        // not the generic unknown-error wording.
        EXPECT_TRUE(run.err.contains(u"cannot write "_s + c.failing)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(qt_error_string(EFBIG))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(u"Неизвестная"_s)) << run.err.toStdString();
    }
    // Every file written earlier still holds "old", and no *.tmp file is left in either folder.
    for (const QString& old : {png, gallery + u"/Keramik.png"_s, gallery + u"/index.html"_s})
        EXPECT_EQ(readAll(old), "old") << old.toStdString();
    for (const QString& folder : {game.path(), gallery})
        EXPECT_EQ(QDir(folder).entryList({u"*.tmp"_s}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
}

#ifdef Q_OS_UNIX
TEST(SkinToolTest, PipesAreRefusedNotWaitedOn) {
    const TGameCopy game;
    const QString special = game.file(u"Skins/Special.zvs"_s);
    // For each kind of special file at the skin's path, both commands must report it as not a
    // regular file and return instead of blocking on it.
    forEachUnreadableFile(
        special,
        [&special](const TUnreadableFile&) {
            for (const QString& command : {u"check"_s, u"render"_s}) {
                const ToolRun run = runTool({command, special});
                EXPECT_EQ(run.status, ExitFindings) << command.toStdString();
                EXPECT_TRUE((run.out + run.err).contains(u"not a regular file"_s))
                    << command.toStdString() << run.out.toStdString() << run.err.toStdString();
            }
        },
        true);
}

// A picture goes only into a .png file, and never over a file the run reads, however it is
// linked to it.
TEST(SkinToolTest, RenderRefusesToWriteOverItsSkinsOrIntoANonPng) {
    const TGameCopy game;
    const QString keramik = game.file(u"Skins/Keramik.zvs"_s);
    // A copy of the skin under a .png name, so rendering it beside itself would write over the
    // skin.
    const QString asPng = game.file(u"Skins/Copy.png"_s); // a skin file under a picture's name
    ASSERT_TRUE(QFile::copy(keramik, asPng));
    ASSERT_TRUE(QFile::link(keramik, game.file(u"link.png"_s)));
    // A hard link shares the skin's file, so no name comparison can tell them apart.
    ASSERT_EQ(::link(QFile::encodeName(keramik).constData(),
                     QFile::encodeName(game.file(u"hard.png"_s)).constData()),
              0);
    const QByteArray skin = readAll(keramik);
    const struct {
        const char* what;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"the skin file itself", {u"render"_s, keramik, u"--out"_s, keramik}, u"not a .png"_s},
        {"a link to the skin file",
         {u"render"_s, keramik, u"--out"_s, game.file(u"link.png"_s)},
         u"would overwrite the skin file"_s},
        {"a hard link to the skin file",
         {u"render"_s, keramik, u"--out"_s, game.file(u"hard.png"_s)},
         u"would overwrite the skin file"_s},
        {"a skin whose picture beside it would be itself",
         {u"render"_s, asPng},
         u"would overwrite the skin file"_s},
        {"another kind of picture",
         {u"render"_s, keramik, u"--out"_s, game.file(u"out.jpg"_s)},
         u"not a .png"_s},
        {"no extension", {u"render"_s, keramik, u"--out"_s, game.file(u"out"_s)}, u"not a .png"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, ExitUsage) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // After every refusal the skin and its copy are unchanged and the symbolic link is still a
        // link, not a file put in its place.
        EXPECT_EQ(readAll(keramik), skin);
        EXPECT_EQ(readAll(asPng), skin);
        EXPECT_TRUE(QFileInfo(game.file(u"link.png"_s)).isSymLink());
    }
    EXPECT_FALSE(QFileInfo::exists(game.file(u"out.jpg"_s)));
    EXPECT_FALSE(QFileInfo::exists(game.file(u"out"_s)));

    // The extension in any letter case.
    ASSERT_EQ(runTool({u"render"_s, keramik, u"--out"_s, game.file(u"Out.PNG"_s)}).status,
              ExitClean);
    EXPECT_EQ(QImage(game.file(u"Out.PNG"_s), "PNG").size(), QSize(800, 600));

    // In a folder, a picture or gallery linked to a skin is left alone, and the rest is made.
    const QString gallery = game.file(u"gallery"_s);
    QDir().mkpath(gallery);
    ASSERT_TRUE(QFile::link(keramik, gallery + u"/Keramik.png"_s));
    ASSERT_TRUE(QFile::link(game.file(u"Skins/Sumerki.zvs"_s), gallery + u"/index.html"_s));
    const QByteArray sumerki = readAll(game.file(u"Skins/Sumerki.zvs"_s));
    // In folder mode the two linked outputs are reported and skipped, the status shows findings,
    // and Sumerki's picture is still written.
    const ToolRun folder = runTool({u"render"_s, game.file(u"Skins"_s), u"--out"_s, gallery});
    EXPECT_EQ(folder.status, ExitFindings);
    EXPECT_TRUE(folder.err.contains(u"Keramik.png would overwrite the skin file"_s))
        << folder.err.toStdString();
    EXPECT_TRUE(folder.err.contains(u"index.html would overwrite the skin file"_s))
        << folder.err.toStdString();
    EXPECT_EQ(readAll(keramik), skin);
    EXPECT_EQ(readAll(game.file(u"Skins/Sumerki.zvs"_s)), sumerki);
    EXPECT_EQ(QImage(gallery + u"/Sumerki.png"_s, "PNG").size(), QSize(800, 600));
}

// A folder that cannot be read is an error, not a folder without skins, and the gallery made
// from it before stays.
TEST(SkinToolTest, AFolderThatCannotBeReadIsAnErrorAndKeepsTheGallery) {
    const TGameCopy game;
    const QString skins = game.file(u"Skins"_s);
    const QString gallery = game.file(u"gallery"_s);
    QDir().mkpath(gallery);
    writeAll(gallery + u"/index.html"_s, "the gallery made before");
    // Write and search access only, so the folder cannot be listed.
    ASSERT_TRUE(QFile::setPermissions(skins, QFile::WriteOwner | QFile::ExeOwner));
    {
        const TPermissionsEnforced enforced;
        // If the folder can still be opened, the test cannot show the error; read access is given
        // back first so the temporary folder can be removed, then the test is skipped.
        if (DIR* probe = ::opendir(QFile::encodeName(skins).constData())) {
            ::closedir(probe);
            QFile::setPermissions(skins, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "unreadable folders are read by this process";
        }
        const QString error =
            skins + u": error: cannot read the folder: "_s + qt_error_string(EACCES);
        for (const QStringList& arguments :
             {QStringList{u"check"_s, skins}, QStringList{u"check"_s, u"--json"_s, skins},
              QStringList{u"render"_s, skins, u"--out"_s, gallery}}) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const ToolRun run = runTool(arguments);
            EXPECT_EQ(run.status, ExitFindings) << run.out.toStdString();
            // Each command must start its stderr with the same line, using the system's text for
            // EACCES.
            EXPECT_TRUE(run.err.startsWith(error + u'\n')) << run.err.toStdString();
        }
    }
    // Read access is restored before the last check so the copy can be removed afterwards.
    QFile::setPermissions(skins, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readAll(gallery + u"/index.html"_s), "the gallery made before");
}

namespace {

// The demo game with two more skins whose names are code page 1251 bytes, as Windows
// archives leave them: a clean one and a broken one.
class TGameWithCp1251Names : public TGameWithBrokenSkin {
public:
    TGameWithCp1251Names() {
        // Names are built as byte strings and written natively, since their bytes are code page
        // 1251 rather than the platform's encoding.
        const QByteArray folder = QFile::encodeName(skins()) + '/';
        EXPECT_TRUE(writeNativeFile(folder + toCp1251(u"Керамика.zvs"_s),
                                    readAll(file(u"Skins/Keramik.zvs"_s))));
        EXPECT_TRUE(writeNativeFile(folder + toCp1251(u"Сломанный.zvs"_s), readAll(broken())));
    }
    // The temporary folder cannot remove what its listing does not show.
    ~TGameWithCp1251Names() { removeNativeTree(QFile::encodeName(path())); }
};

} // namespace

TEST(SkinToolTest, SkinsNamedInCodePage1251AreCheckedAndRenderedUnderThoseNames) {
    const TGameWithCp1251Names game;
    const QString broken = game.skins() + u"/Сломанный.zvs"_s;

    const ToolRun check = runTool({u"check"_s, game.skins()});
    EXPECT_EQ(check.status, ExitFindings);
    const QStringList lines = check.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << check.out.toStdString();
    EXPECT_TRUE(lines[2].startsWith(broken + u": error: [Bitmaps] has no \"Start\""_s))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(broken + u':')) << lines[3].toStdString();
    EXPECT_EQ(lines[4], u"checked 5 skins: 2 errors, 2 warnings (2 skins with errors)"_s);

    const ToolRun json = runTool({u"check"_s, u"--json"_s, game.skins()});
    const QJsonArray skins = QJsonDocument::fromJson(json.out.toUtf8())[u"skins"_s].toArray();
    ASSERT_EQ(skins.size(), 5) << json.out.toStdString();
    // The JSON shows the names decoded, in the order the text output uses.
    EXPECT_EQ(skins[3][u"file"_s].toString(), game.skins() + u"/Керамика.zvs"_s);
    EXPECT_EQ(skins[4][u"file"_s].toString(), broken);

    const QString gallery = game.file(u"gallery"_s);
    const ToolRun render = runTool({u"render"_s, game.skins(), u"--out"_s, gallery});
    EXPECT_EQ(render.status, ExitFindings);
    EXPECT_TRUE(render.err.contains(broken + u": error: "_s)) << render.err.toStdString();
    const QImage picture = QImage::fromData(
        readNativeFile(QFile::encodeName(gallery) + '/' + toCp1251(u"Керамика.png"_s)), "PNG");
    EXPECT_EQ(picture.size(), QSize(800, 600));
    const QString html = QString::fromUtf8(readAll(gallery + u"/index.html"_s));
    // The image source gives the name's native bytes percent-escaped, while alt and the heading
    // show the decoded name.
    EXPECT_TRUE(html.contains(u"<img src=\"%CA%E5%F0%E0%EC%E8%EA%E0.png\" alt=\"Керамика\""_s))
        << html.toStdString();
    EXPECT_TRUE(html.contains(u"<h2>Керамика</h2>"_s));

    // One skin, its picture beside it; a read-only picture there is kept as it is.
    const QByteArray beside = QFile::encodeName(game.skins()) + '/' + toCp1251(u"Керамика.png"_s);
    ASSERT_TRUE(writeNativeFile(beside, "old"));
    // A read-only picture beside the skin must make the write fail with EACCES and stay as it was.
    ASSERT_EQ(::chmod(beside.constData(), 0444), 0);
    const QStringList one{u"render"_s, fileNameFromNative(QFile::encodeName(game.skins()) + '/' +
                                                          toCp1251(u"Керамика.zvs"_s))};
    const ToolRun refused = runTool(one);
    EXPECT_EQ(refused.status, ExitFindings);
    EXPECT_TRUE(refused.err.contains(u"cannot write "_s + game.skins() + u"/Керамика.png: "_s +
                                     qt_error_string(EACCES)))
        << refused.err.toStdString();
    EXPECT_EQ(readNativeFile(beside), "old");
    // Once writable again, the same command replaces it and reports the written path on stdout.
    ASSERT_EQ(::chmod(beside.constData(), 0644), 0);
    const ToolRun written = runTool(one);
    EXPECT_EQ(written.status, ExitClean) << written.err.toStdString();
    EXPECT_EQ(written.out, u"wrote "_s + game.skins() + u"/Керамика.png\n"_s);
    EXPECT_EQ(QImage::fromData(readNativeFile(beside), "PNG").size(), QSize(800, 600));
}

// The shell hands the program a name's bytes as they are.
TEST(SkinToolTest, NamesFromTheShellAreTakenAsTheirBytes) {
    const TGameWithCp1251Names game;
    QProcess shell;
    shell.setWorkingDirectory(game.skins());
    // The shell expands *.zvs into raw name bytes; "$0" is the tool's path, passed as the argument
    // after the script.
    shell.start(u"/bin/sh"_s,
                {u"-c"_s, u"exec \"$0\" check *.zvs"_s, QStringLiteral(TESSARIN_SKIN_TOOL)});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    EXPECT_EQ(shell.exitCode(), ExitFindings) << shell.readAllStandardError().toStdString();
    // Names given relative stay relative in the output, so the broken skin is reported under its
    // bare decoded name.
    EXPECT_TRUE(out.contains(u"\nСломанный.zvs: error: "_s)) << out.toStdString();
    EXPECT_TRUE(out.endsWith(u"checked 5 skins: 2 errors, 2 warnings (2 skins with errors)\n"_s))
        << out.toStdString();
}
#endif

// The skins of a zip archive are checked and rendered as the folder they came from would
// be; findings name the archive and the entry.
TEST(SkinToolTest, ArchivesAreCheckedAndRenderedByTheirEntries) {
    const TGameWithBrokenSkin game;
    TArchiveFiles files;
    // The Keramik skin and its pictures go under Pack/ in the archive, beside the broken skin.
    for (const auto& [name, bytes] : renamedSkinFiles(game.path(), u"Keramik"_s, u"Keramik"_s))
        files.emplace_back(u"Pack/"_s + name, bytes);
    files.emplace_back(u"Pack/Broken.zvs"_s, readAll(game.broken()));
    const QString zip = game.file(u"Skins.zip"_s);
    writeAll(zip, zipOf(files));

    const ToolRun check = runTool({u"check"_s, zip});
    EXPECT_EQ(check.status, ExitFindings);
    const QStringList lines = check.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << check.out.toStdString();
    // Findings name the archive path, a colon, then the entry.
    EXPECT_EQ(lines[0], zip + u":Pack/Broken.zvs: error: [Bitmaps] has no \"Start\" picture; "
                              u"every menu button needs one"_s);
    EXPECT_TRUE(QRegularExpression(u"^%1:Pack/Broken.zvs:\\d+: warning: unknown key"_s.arg(
                                       QRegularExpression::escape(zip)))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], u"checked 2 skins: 1 error, 1 warning (1 skin with errors)"_s);

    const QString gallery = game.file(u"gallery"_s);
    const ToolRun render = runTool({u"render"_s, zip, u"--out"_s, gallery});
    EXPECT_EQ(render.status, ExitFindings);
    EXPECT_TRUE(render.err.startsWith(zip + u":Pack/Broken.zvs: error: "_s))
        << render.err.toStdString();
    // What it names is named by the archive, never by the private folder it was unpacked to.
    EXPECT_TRUE(render.err.contains(u"Cannot open file \""_s + zip + u":Pack/\""_s))
        << render.err.toStdString();
    // The game copy lives under the temporary folder, so each mention of the zip holds that prefix
    // once; equal counts mean the folder the archive was unpacked to is never named.
    EXPECT_EQ(render.err.count(QDir::tempPath() + u'/'), render.err.count(zip))
        << render.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(gallery + u"/Keramik.png"_s));

    // A refused archive is reported with the reason and counted as an error.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } refused[] = {
        {"damaged", zipOf(files).left(100), "повреждён или не является zip-архивом"},
        {"a file and a folder of one name",
         zipOf({{u"Evil"_s, "x"}, {u"Evil/Keramik.zvs"_s, "[Bitmaps]"}}),
         "лежит в \"Evil\", а это файл архива"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        writeAll(zip, c.bytes);
        const ToolRun damaged = runTool({u"check"_s, zip});
        EXPECT_EQ(damaged.status, ExitFindings);
        EXPECT_TRUE(damaged.err.startsWith(zip + u": error: Архив \""_s) ||
                    damaged.err.startsWith(zip + u": error: Элемент \""_s))
            << damaged.err.toStdString();
        EXPECT_TRUE(damaged.err.contains(QString::fromUtf8(c.reason))) << damaged.err.toStdString();
        // A refused archive adds no skins but counts as one error.
        EXPECT_EQ(damaged.out, u"checked 0 skins: 1 error, 0 warnings (1 archive refused)\n"_s);
    }
}

// A skin of an archive is checked as its import into a game would read it: with --game,
// what the archive does not bring comes from that game, the Photo's Default.jpg among it;
// without a game, such a picture is noted, and the Photo's fallback is no error.
TEST(SkinToolTest, AnArchiveIsCheckedAsItsImportIntoTheGameReadsIt) {
    const TGameCopy game;
    TArchiveFiles files = renamedSkinFiles(game.path(), u"Keramik"_s, u"Fresh"_s);
    QString skin = QString::fromLatin1(files[0].second);
    // The skin loses its Photo line and takes Start from Keramik, and Fresh/Start.bmp is left out
    // of the archive, so both pictures must come from outside it.
    skin.remove(QRegularExpression(u"\r\nPhoto=[^\r]*"_s));
    skin.replace(u"Start=Fresh\\Start.bmp"_s, u"Start=Keramik\\Start.bmp"_s);
    files[0].second = skin.toLatin1();
    std::erase_if(files, [](const auto& file) { return file.first == u"Fresh/Start.bmp"_s; });
    const QString zip = game.file(u"Fresh.zip"_s);
    writeAll(zip, zipOf(files));
    const TGameCopy bare;
    // This second game lacks Default.jpg and the Keramik pictures, so neither Photo nor Start can
    // be found.
    ASSERT_TRUE(QFile::remove(bare.file(u"Skins/Default.jpg"_s)));
    ASSERT_TRUE(QDir(bare.file(u"Skins/Keramik"_s)).removeRecursively());

    const struct {
        const char* what;
        QStringList arguments;
        int status;
        QStringList found; // in the output, in order; the summary last
    } cases[] = {
        {"without a game",
         {u"check"_s, zip},
         ExitClean,
         {u"warning: the archive does not bring picture \"Keramik\\Start.bmp\""_s,
          u"checked 1 skin: 0 errors, 1 warning"_s}},
        {"for the game",
         {u"check"_s, u"--game"_s, game.path(), zip},
         ExitClean,
         {u"checked 1 skin: 0 errors, 0 warnings"_s}},
        {"for a game without those pictures",
         {u"check"_s, u"--game"_s, bare.path(), zip},
         ExitFindings,
         {u"\"Photo\" picture: Cannot open file \""_s + bare.file(u"Skins/Default.jpg"_s),
          u"\"Start\" picture: Cannot open file \""_s + bare.file(u"Skins/Keramik/Start.bmp"_s),
          u"checked 1 skin: 2 errors"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.out.toStdString();
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), c.found.size()) << run.out.toStdString();
        // The lines must match the expected texts one by one and in order, the summary last.
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].contains(c.found[i])) << lines[i].toStdString();
    }
}
