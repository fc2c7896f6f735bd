/*
 * Tests how the editor saves a skin, through the main form's N5Click or its N5 action, in a demo
 * game folder. Each test first queues the answers the save will need on the scripted modal guard:
 * a skin name, then Yes or No to the default-skin question. It then starts the save, reads
 * modal->calls() to see which prompts were shown, and compares snapshots of the disk made by tree,
 * bytes or fileIdentities. The fixture's members are built in declaration order, so the game
 * folder and the modal guard exist before the form is created and outlive it. Every failing save
 * is expected to throw TError after only one prompt, the name prompt.
 */
#include "PictureSamples.h"
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/BmpIcoCodec.h"
#include "support/FileSizeLimit.h"
#include "support/GameFolder.h"
#include "support/LinkSwapper.h"
#include "support/Permissions.h"
#include "support/QtPrinters.h"
#include "support/ScriptedModal.h"
#include "support/SkinState.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace {

// The editor started in the demo game folder, with the Keramik skin applied.
class Saver : public ::testing::Test {
protected:
    // Gives path() and file() for the game folder that every test writes into; skins() builds its
    // paths on it.
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    TMainForm form; // FormCreate runs here

    // Prefixes "Skins/" to `relative` and passes the result to folder.file. The prepare and
    // restore lambdas below append names straight onto skins() called with no argument.
    QString skins(const QString& relative = {}) const {
        return folder.file(QStringLiteral("Skins/") + relative);
    }

    // Saves under `name`, answering the default-skin question with `makeDefault`.
    void save(const QString& name, TMsgResult makeDefault = TMsgResult::No) {
        // The answers are queued in the order the save asks for them: the name first, then the
        // answer to the default-skin question.
        modal->answer(std::optional<QString>(name));
        modal->answer(makeDefault);
        form.N5Click();
    }

    static QByteArray bytes(const QString& path) {
        QFile file(path);
        // A file that cannot be opened yields an empty array, so a missing file and an empty file
        // compare equal here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every file below `dir` with its bytes and every folder, hidden ones too; links as
    // where they lead, without following them, and pipes and devices without opening them.
    static QMap<QString, QByteArray> tree(const QString& dir) {
        // Keys are paths relative to `dir`, so snapshots of two different folders can be compared
        // entry by entry.
        QMap<QString, QByteArray> files;
        // Without QDirIterator::FollowSymlinks the iteration does not descend into a linked
        // folder, so whatever a link leads to never enters the snapshot.
        QDirIterator it(
            dir, QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo& info = it.fileInfo();
            if (info.isSymLink()) {
                files.insert(QDir(dir).relativeFilePath(path),
                             "-> " + QFile::encodeName(info.symLinkTarget()));
                continue;
            }
            // Folders and special files get placeholder contents, so only their presence and mode
            // are compared.
            const QByteArray contents = info.isDir()    ? QByteArray("<folder>")
                                        : info.isFile() ? bytes(path)
                                                        : QByteArray("<special>");
            // Appending the permission bits makes a changed mode count as a difference even when
            // the bytes stay the same.
            files.insert(QDir(dir).relativeFilePath(path),
                         contents + " mode " + QByteArray::number(int(info.permissions())));
        }
        return files;
    }
};

// Two ways of giving no name: a dialog with no value (cancel) and an empty string. Each must show
// only the name prompt, with its caption, text and default name, and must leave the whole game
// folder untouched.
TEST_F(Saver, CancelOrEmptyNameWritesNothingAndAsksNothing) {
    const auto before = tree(folder.path());
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        // Calls are cleared on every pass, so the size check counts only this pass's prompts.
        modal->clearCalls();
        modal->answer(answer);
        form.N5Click();
        ASSERT_EQ(modal->calls().size(), 1u);
        EXPECT_EQ(modal->calls()[0].caption, QStringLiteral("Название"));
        EXPECT_EQ(modal->calls()[0].text, QStringLiteral("Введите название нового скина"));
        EXPECT_EQ(modal->calls()[0].extra, QStringLiteral("Новый скин"));
    }
    EXPECT_EQ(tree(folder.path()), before);
}

// The first save answers No and must leave Config.ini byte for byte as it was. The second save, to
// the same name, answers Yes and may change only the Skin line.
TEST_F(Saver, DefaultQuestionYesWritesOnlyTheSkinKeyOfConfig) {
    const QByteArray config = bytes(folder.file(QStringLiteral("Config.ini")));
    save(QStringLiteral("Новый скин"), TMsgResult::No);
    EXPECT_EQ(bytes(folder.file(QStringLiteral("Config.ini"))), config) << "No writes nothing";
    // The default-skin question is the last prompt of the save, shown after the name prompt.
    const auto& question = modal->calls().back();
    EXPECT_EQ(question.text,
              QStringLiteral(
                  "Хотите установить сохраненный скин в качестве скина по умолчанию для игры?"));
    EXPECT_EQ(question.caption, QStringLiteral("Сделать скином по умолчанию?"));
    EXPECT_EQ(question.icon, TMsgIcon::Question);
    EXPECT_EQ(question.buttons, TMsgButtons::YesNo);

    save(QStringLiteral("Новый скин"), TMsgResult::Yes);
    QByteArray expected = config;
    // Config.ini is kept in code page 1251, so the new line is encoded the same way before it is
    // compared. If the original had no exact "Skin=Keramik.zvs", `expected` would stay equal to
    // `config`.
    expected.replace("Skin=Keramik.zvs", toCp1251(QStringLiteral("Skin=Новый скин.zvs")));
    EXPECT_EQ(bytes(folder.file(QStringLiteral("Config.ini"))), expected);
    EXPECT_TRUE(QFileInfo(skins(QStringLiteral("Новый скин.zvs"))).isFile());
    EXPECT_TRUE(QFileInfo(skins(QStringLiteral("Новый скин/Start.bmp"))).isFile());
}

// Author fields with surrounding blanks and quotes, a changed label font size and a centred panel
// must all survive a save followed by a load into a fresh form.
TEST_F(Saver, RoundTripGivesTheSameMockUp) {
    form.setAuthorInfo({QStringLiteral(" Автор "), QStringLiteral("\"a@b.ru\""),
                        QStringLiteral("'Комментарий' ")});
    TFontSpec username = widgetFont(form.usernameLabel());
    username.size = 12;
    setWidgetFont(form.usernameLabel(), username);
    form.images()[2]->setCenter(true);
    save(QStringLiteral("Копия"));
    // Built with these arguments and pointed at the same game folder before the saved skin is
    // loaded into it.
    TMainForm reopened{nullptr, false};
    reopened.setGameDir(form.gameDir());
    // The skin path is built with backslash separators, the form the game folder paths use here.
    LoadSkin(reopened, form.gameDir() + QStringLiteral("\\Skins\\Копия.zvs"));
    // skinState gathers the properties and pictures of each form; describeDifference is printed
    // only when a comparison fails.
    const TSkinState a = skinState(form), b = skinState(reopened);
    EXPECT_EQ(a.properties, b.properties) << describeDifference(a, b).toStdString();
    EXPECT_TRUE(a.pictures == b.pictures) << describeDifference(a, b).toStdString();
    EXPECT_EQ(widgetFont(reopened.usernameLabel()).size, 12);
    // JPEG is written back as it was read; a WMF keeps its bytes under ".emf".
    EXPECT_EQ(bytes(skins(QStringLiteral("Копия/Computer.jpg"))),
              bytes(skins(QStringLiteral("Keramik/Computer.jpg"))));
    EXPECT_EQ(bytes(skins(QStringLiteral("Копия/Pirate.emf"))),
              bytes(skins(QStringLiteral("Keramik/Pirate.wmf"))));
}

// Collects section headers whole and key names up to the first '=', in file order. trimmed() also
// drops the '\r' of CRLF lines, and blank lines are skipped. Example: "TextSize=9\r" gives
// "TextSize", and "[Style]\r" gives "[Style]".
QStringList keyOrder(const QByteArray& file) {
    QStringList keys;
    for (const QByteArray& line : file.split('\n')) {
        const QString text = fromCp1251(line).trimmed();
        if (text.startsWith(QLatin1Char('[')))
            keys << text;
        else if (text.contains(QLatin1Char('=')))
            keys << text.section(QLatin1Char('='), 0, 0);
    }
    return keys;
}

// A skin written under a new name must list its keys in a fixed order. Cash, with its picture
// cleared, has no [Bitmaps] entry but still has its Active, Center and Stretch keys.
TEST_F(Saver, FreshFileHasItsKeysInOrderAndRepeatedSavesAreIdentical) {
    form.images()[8]->clearPicture(); // Cash without a picture
    save(QStringLiteral("Порядок"));
    const QStringList buttons = {QStringLiteral("Start"),   QStringLiteral("Home"),
                                 QStringLiteral("Devices"), QStringLiteral("Install"),
                                 QStringLiteral("Testing"), QStringLiteral("Communication"),
                                 QStringLiteral("Work"),    QStringLiteral("Rest"),
                                 QStringLiteral("Bank"),    QStringLiteral("News")};
    const QStringList panels = {
        QStringLiteral("Computer"),    QStringLiteral("Software"),  QStringLiteral("Internet"),
        QStringLiteral("User"),        QStringLiteral("Hacking"),   QStringLiteral("Pirate"),
        QStringLiteral("Development"), QStringLiteral("Cash"),      QStringLiteral("Photo"),
        QStringLiteral("Motherboard"), QStringLiteral("Processor"), QStringLiteral("Videocard")};
    // [Bitmaps] lists the ten buttons, then Taskbar, then every panel except Cash.
    QStringList expected{QStringLiteral("[Bitmaps]")};
    expected << buttons << QStringLiteral("Taskbar");
    for (const QString& p : panels)
        if (p != QLatin1String("Cash"))
            expected << p;
    // [Bitmaps parameters] holds the Active flags of the taskbar and all twelve panels,
    // Transparent for the taskbar and the buttons, then Center and Stretch for each panel.
    expected << QStringLiteral("[Bitmaps parameters]") << QStringLiteral("TaskbarActive");
    for (const QString& p : panels)
        expected << p + QStringLiteral("Active");
    expected << QStringLiteral("TaskbarTransparent");
    for (const QString& b : buttons)
        expected << b + QStringLiteral("Transparent");
    for (const QString& p : panels)
        expected << p + QStringLiteral("Center") << p + QStringLiteral("Stretch");
    expected << QStringLiteral("[Position]");
    // [Position] gives Left and Top for each button, then for the taskbar and the three labels.
    for (const QString& b :
         buttons + QStringList{QStringLiteral("Taskbar"), QStringLiteral("Username"),
                               QStringLiteral("Date"), QStringLiteral("Version")})
        expected << b + QStringLiteral("Left") << b + QStringLiteral("Top");
    expected << QStringLiteral("[Style]") << QStringLiteral("WindowColor")
             << QStringLiteral("TextFont") << QStringLiteral("TextSize")
             << QStringLiteral("TextColor");
    // Each label has four style keys, in the order Font, Size, FontSize, Color.
    for (const char* c : {"Username", "Date", "Version"})
        expected << QLatin1String(c) + QStringLiteral("Font")
                 << QLatin1String(c) + QStringLiteral("Size")
                 << QLatin1String(c) + QStringLiteral("FontSize")
                 << QLatin1String(c) + QStringLiteral("Color");
    expected << QStringLiteral("[About]") << QStringLiteral("Author") << QStringLiteral("Mail")
             << QStringLiteral("Comment");
    const QByteArray first = bytes(skins(QStringLiteral("Порядок.zvs")));
    EXPECT_EQ(keyOrder(first), expected);
    // The cleared panel is written as inactive, and the file uses CRLF line endings.
    EXPECT_TRUE(first.contains("CashActive=0\r\n"));

    // Saving again under the same name must leave the Skins tree identical: the same bytes, the
    // same modes, no extra files.
    const auto once = tree(skins());
    save(QStringLiteral("Порядок"));
    EXPECT_EQ(tree(skins()), once);
}

// Panels may differ in font after editing; the skin's one panel text style is the
// Computer panel's.
TEST_F(Saver, PanelTextStyleComesFromTheComputerPanel) {
    // Three panels get different fonts. The expected values below are those given to
    // groupBoxes()[2], so the settings of [1] and [12] must not reach [Style].
    setWidgetFont(form.groupBoxes()[1], {QStringLiteral("Tahoma"), 9, 0x0000FF});
    setWidgetFont(form.groupBoxes()[2], {QStringLiteral("Arial"), 14, 0x00FF00});
    setWidgetFont(form.groupBoxes()[12], {QStringLiteral("Verdana"), 10, 0xFF0000});
    save(QStringLiteral("Шрифты"));
    const TIniFile skin(skins(QStringLiteral("Шрифты.zvs")));
    const QString style = QStringLiteral("Style");
    EXPECT_EQ(skin.ReadString(style, QStringLiteral("TextFont"), {}), QStringLiteral("Arial"));
    EXPECT_EQ(skin.ReadInteger(style, QStringLiteral("TextSize"), 0), 14);
    EXPECT_EQ(skin.ReadInteger(style, QStringLiteral("TextColor"), 0), 0x00FF00);
}

// The existing Keramik.zvs gains a Cash entry and an [Extra] section that the save itself never
// writes. Both must survive a save over Keramik made with Cash's picture cleared.
TEST_F(Saver, SavingOverAnExistingSkinKeepsKeysItDoesNotWrite) {
    TIniFile old(skins(QStringLiteral("Keramik.zvs")));
    old.WriteString(QStringLiteral("Bitmaps"), QStringLiteral("Cash"),
                    QStringLiteral("Keramik\\Cash.ico"));
    old.WriteString(QStringLiteral("Extra"), QStringLiteral("Kept"), QStringLiteral("yes"));
    form.images()[8]->clearPicture();
    save(QStringLiteral("Keramik"));
    const TIniFile ini(skins(QStringLiteral("Keramik.zvs")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Extra"), QStringLiteral("Kept"), {}),
              QStringLiteral("yes"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Bitmaps"), QStringLiteral("Cash"), {}),
              QStringLiteral("Keramik\\Cash.ico"));
    // Cash is still written as inactive, while its old [Bitmaps] entry and Cash.ico are left in
    // place.
    EXPECT_EQ(
        ini.ReadInteger(QStringLiteral("Bitmaps parameters"), QStringLiteral("CashActive"), -1), 0);
    EXPECT_TRUE(QFileInfo(skins(QStringLiteral("Keramik/Cash.ico"))).isFile());
}

// An element the skin had off (a picture without pixels) is saved off, without a file, and
// still lets the skin be saved: the taskbar as well as a panel.
TEST_F(Saver, AnInactiveElementIsSavedInactiveAndOpensAgain) {
    const struct {
        const char* key;
        TImage* image;
    } cases[] = {{"Videocard", form.images()[12]}, {"Taskbar", form.taskbar()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QLatin1String(c.key);
        // A picture that has a graphic but no pixels; after N1Click the save action N5 must still
        // be enabled.
        c.image->setPicture(TPicture::emptyBitmap());
        form.N1Click();
        EXPECT_TRUE(form.actions().N5->isEnabled());
        const QString name = QStringLiteral("Без") + key;
        save(name);
        const TIniFile ini(skins(name + QStringLiteral(".zvs")));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Bitmaps parameters"),
                                  key + QStringLiteral("Active"), -1),
                  0);
        // Reading with the default "none" shows that no [Bitmaps] key was written at all.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Bitmaps"), key, QStringLiteral("none")),
                  QStringLiteral("none"));
        EXPECT_FALSE(QFileInfo::exists(skins(name + u'/' + key + QStringLiteral(".bmp"))));
        TMainForm reopened{nullptr, false};
        reopened.setGameDir(form.gameDir());
        ASSERT_NO_THROW(LoadSkin(reopened, form.gameDir() + QStringLiteral("\\Skins\\") + name +
                                               QStringLiteral(".zvs")));
        // The same element in the reopened form, found by its object name. It must come back with
        // a graphic that is empty, as it was saved.
        const TImage* again = reopened.findChild<TImage*>(c.image->objectName());
        EXPECT_TRUE(again->picture().hasGraphic());
        EXPECT_TRUE(again->picture().isEmpty());
    }
}

// One invalid save: the name to type, an optional step that plants an obstacle in the Skins
// folder, and the text the TError message must start with. `reason`, when set, is the text it must
// end with.
struct FailureCase {
    const char* name;
    QString skinName;
    std::function<void(const QString& skins)> prepare;
    const char* messageStart;
    const char* reason = nullptr; // how the message ends, where that matters
};

// The cases run one after another in the same game folder, so a file one case left behind would
// show in the final comparison.
TEST_F(Saver, FailuresStopTheSaveAndLeaveGoodFilesWhole) {
    const std::vector<FailureCase> cases = {
        {"picture file cannot be created", QStringLiteral("Сломанный"),
         [](const QString& s) { QDir(s).mkpath(QStringLiteral("Сломанный/Start.bmp")); },
         "Cannot create file \""},
        {"skin file cannot be written", QStringLiteral("Занятый"),
         [](const QString& s) { QDir(s).mkpath(QStringLiteral("Занятый.zvs")); },
         "Unable to write to "},
        {"name with a slash", QStringLiteral("a/b"), {}, "Cannot create folder \""},
        {"name with a colon", QStringLiteral("a:b"), {}, "Cannot create folder \""},
        {"name with a star", QStringLiteral("a*b"), {}, "Cannot create folder \""},
        {"name with a question mark", QStringLiteral("a?b"), {}, "Cannot create folder \""},
        {"name with quotes", QStringLiteral("a\"b"), {}, "Cannot create folder \""},
        {"name with angle brackets", QStringLiteral("a<b>"), {}, "Cannot create folder \""},
        {"name with a bar", QStringLiteral("a|b"), {}, "Cannot create folder \""},
        {"name with a backslash", QStringLiteral("a\\b"), {}, "Cannot create folder \""},
        {"name with a tab", QStringLiteral("a\tb"), {}, "Cannot create folder \""},
        {"name of one dot", QStringLiteral("."), {}, "Cannot create folder \""},
        {"name of two dots", QStringLiteral(".."), {}, "Cannot create folder \""},
        {"name code page 1251 cannot spell", QStringLiteral("皮肤"), {}, "Cannot create folder \""},
        // Windows would make these a folder of another name, or none.
        {"name with a leading blank", QStringLiteral(" Keramik"), {}, "Cannot create folder \""},
        {"name with a trailing blank", QStringLiteral("Keramik "), {}, "Cannot create folder \""},
        {"name with a trailing dot", QStringLiteral("Keramik."), {}, "Cannot create folder \""},
        {"device name", QStringLiteral("CON"), {}, "Cannot create folder \""},
        {"device name in small letters", QStringLiteral("nul"), {}, "Cannot create folder \""},
        {"device name with an extension", QStringLiteral("Aux.txt"), {}, "Cannot create folder \""},
        {"numbered device name", QStringLiteral("COM1"), {}, "Cannot create folder \""},
        {"numbered device with an extension",
         QStringLiteral("lpt9.skin"),
         {},
         "Cannot create folder \""},
        {"device name before a blank", QStringLiteral("PRN .a"), {}, "Cannot create folder \""},
        // The skin file's name, the longest one made, is too long for a file system.
        {"name longer than a file name",
         QString(300, u'a'),
         {},
         "Cannot create folder \"",
         "The filename or extension is too long."},
        {"name longer than a file name in the file system's encoding",
         QString(126, u'ж'),
         {},
         "Cannot create folder \"",
         "The filename or extension is too long."},
    };
    // Taken before any prepare step runs; the obstacles the prepare steps plant are removed from
    // the later snapshot by name.
    const auto before = tree(folder.path());
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without a prepare step hold an empty std::function, which is skipped.
        if (c.prepare)
            c.prepare(skins());
        modal->clearCalls();
        modal->answer(std::optional<QString>(c.skinName));
        try {
            form.N5Click();
            // Reached only when N5Click returns normally.
            ADD_FAILURE() << "the save must fail";
        } catch (const TError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.messageStart))) << e.what();
            if (c.reason) {
                EXPECT_TRUE(e.message().endsWith(QLatin1String(c.reason))) << e.what();
            }
        }
        // The name prompt only: a save that fails never reaches the default-skin question.
        EXPECT_EQ(modal->calls().size(), 1u) << "no question after a failure";
    }
    auto after = tree(folder.path());
    // These are the folders the prepare steps made with mkpath. Apart from them, the game folder
    // must be exactly as it was before the first case.
    after.remove(QStringLiteral("Skins/Сломанный"));
    after.remove(QStringLiteral("Skins/Сломанный/Start.bmp"));
    after.remove(QStringLiteral("Skins/Занятый.zvs"));
    EXPECT_EQ(after, before);
}

// The longest name whose skin file the file system still takes saves as any other.
TEST_F(Saver, TheLongestNameAFileSystemTakesSaves) {
    // 251 characters plus the four of ".zvs" make a 255-character file name.
    const QString name(251, u'a');
    save(name);
    EXPECT_TRUE(QFileInfo(skins(name + QStringLiteral(".zvs"))).isFile());
    EXPECT_TRUE(QFileInfo(skins(name + QStringLiteral("/Start.bmp"))).isFile());
}

// A fatal assertion inside a helper returns only from the helper, so a failed mode change is
// reported but the calling test goes on.
void setMode(const QString& path, QFile::Permissions mode) {
    ASSERT_TRUE(QFile::setPermissions(path, mode));
}

// Readable by owner, group and others; Writable adds write for the owner only, and the restore
// steps use it.
constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions Writable = ReadOnly | QFile::WriteOwner;

// A save is all or nothing: a failure at a picture, at the skin file, at the folder or while
// the files are moved into place leaves every byte of the game folder as it was, and no
// staging folder behind; the message names the step that failed.
TEST_F(Saver, FailedSaveLeavesEveryByteAsItWas) {
    // `failing` is the path below Skins that the message must name, and `message` is the text that
    // comes before it. `prepare` runs before the snapshot and `restore` after the checks;
    // `diskFullAt` below zero means no size limit.
    struct Case {
        const char* what;
        QString name;
        QString failing; // below Skins
        QString message; // before the failing file's path
        std::function<void(const QString& skins)> prepare;
        std::function<void(const QString& skins)> restore;
        long long diskFullAt = -1; // no file grows past this many bytes
        QString reason = {};       // the system's, at the message's end, where it tells the fault
    };
    const QString picture = QStringLiteral("Cannot create file \"");
    const QString skinFile = QStringLiteral("Unable to write to ");
    const QString newFolder = QStringLiteral("Cannot create folder \"");
    const auto none = [](const QString&) {};
    const std::vector<Case> cases = {
        // User.bmp is the first picture of the save larger than the limit.
        {"picture of an existing skin, disk full", QStringLiteral("Keramik"),
         QStringLiteral("Keramik/User.bmp"), picture, none, none, 60000, qt_error_string(EFBIG)},
        {"picture of a new skin, disk full", QStringLiteral("Новый1"),
         QStringLiteral("Новый1/User.bmp"), picture, none, none, 60000, qt_error_string(EFBIG)},
        {"read-only picture", QStringLiteral("Keramik"), QStringLiteral("Keramik/Home.bmp"),
         picture,
         [](const QString& s) { setMode(s + QStringLiteral("Keramik/Home.bmp"), ReadOnly); },
         [](const QString& s) { setMode(s + QStringLiteral("Keramik/Home.bmp"), Writable); }, -1,
         qt_error_string(EACCES)},
        {"read-only skin file", QStringLiteral("Keramik"), QStringLiteral("Keramik.zvs"), skinFile,
         [](const QString& s) { setMode(s + QStringLiteral("Keramik.zvs"), ReadOnly); },
         [](const QString& s) { setMode(s + QStringLiteral("Keramik.zvs"), Writable); }},
        // Found only when the files move into place: the pictures before it are moved back.
        {"folder in place of a picture of an existing skin", QStringLiteral("Keramik"),
         QStringLiteral("Keramik/Taskbar.bmp"), picture,
         [](const QString& s) {
             QFile::remove(s + QStringLiteral("Keramik/Taskbar.bmp"));
             QDir(s).mkpath(QStringLiteral("Keramik/Taskbar.bmp"));
         },
         none},
        {"folder in place of the skin file of a new skin", QStringLiteral("Новый2"),
         QStringLiteral("Новый2.zvs"), skinFile,
         [](const QString& s) { QDir(s).mkpath(QStringLiteral("Новый2.zvs")); }, none},
        {"file in place of the folder of a new skin", QStringLiteral("Новый3"),
         QStringLiteral("Новый3"), newFolder,
         [](const QString& s) {
             // An empty regular file where the new skin's folder has to go; QFile closes it when
             // the lambda ends.
             QFile file(s + QStringLiteral("Новый3"));
             // A failed open ends only this lambda, not the test.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         none},
    };
    // The buttons, the bitmap panels and the skin file differ from those on the disk, so that
    // one left behind shows, and so that the save writes each of them.
    for (TBmpButton* button : form.findChildren<TBmpButton*>()) {
        QImage image = button->image();
        image.invertPixels();
        button->setImage(image);
    }
    // Declared outside the loop, so the inverted pictures stay on disk until the test ends.
    const QTemporaryDir changed;
    for (TImage* panel : form.images()) {
        // Null entries, panels that are not bitmaps (such as JPEG or metafile ones) and empty
        // pictures are left as they are.
        if (!panel || panel->picture().kind() != TPictureKind::Bitmap || panel->picture().isEmpty())
            continue;
        // Bitmap panels are inverted by writing a new BMP into the temporary folder and loading it
        // from there.
        QImage image = panel->picture().toImage();
        image.invertPixels();
        const QString file = changed.filePath(panel->objectName() + QStringLiteral(".bmp"));
        samples::writeFile(file, encodeBmp(image));
        panel->setPicture(TPicture::fromFile(file));
    }
    TSkinAbout info = form.authorInfo();
    // A different author makes the skin file's bytes change too, so every save writes it.
    info.author = QStringLiteral("Другой автор");
    form.setAuthorInfo(info);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The obstacle is created before the snapshot, so it is part of "before" and must still be
        // there after the failed save.
        c.prepare(skins());
        const auto before = tree(folder.path());
        modal->clearCalls();
        modal->answer(std::optional<QString>(c.name));
        QString message;
        {
            // The limit lives only inside this block, so it is lifted before the snapshot and the
            // restore step. GTEST_SKIP returns from the whole test body, so a system without the
            // limit skips every case, not just this one.
            std::optional<TFileSizeLimit> limit;
            if (c.diskFullAt >= 0 && !limit.emplace(c.diskFullAt).active())
                GTEST_SKIP() << "no file size limit on this system";
            try {
                form.N5Click();
            } catch (const TError& e) {
                message = e.message();
            }
        }
        // The failing path is given in native separators, right after the step's prefix.
        EXPECT_TRUE(message.startsWith(c.message + QDir::toNativeSeparators(skins(c.failing))))
            << message.toStdString();
        if (!c.reason.isEmpty()) {
            // The system's error text follows a closing quote, a full stop and a blank.
            EXPECT_TRUE(message.endsWith(QStringLiteral("\". ") + c.reason))
                << message.toStdString();
        }
        EXPECT_EQ(modal->calls().size(), 1u) << "no question after a failure";
        // An identical tree means no half-written file and no staging folder is left, whichever
        // step failed.
        EXPECT_EQ(tree(folder.path()), before);
        // Later cases save over Keramik again, so its modes are given back here.
        c.restore(skins());
    }
}

// Every file below `dir` and which file of the disk it is: a file a save replaced is
// another file than before, even with the same bytes.
QMap<QString, QByteArray> fileIdentities(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), fileIdentity(path));
    }
    return files;
}

// A save over an existing skin replaces only the files whose bytes change: the others are
// not rewritten, synced or moved, and a read-only one among them does not stop the save.
TEST_F(Saver, SavingOverASkinReplacesOnlyTheFilesThatChange) {
    struct Case {
        const char* what;
        std::function<void()> change;
        QStringList replaced; // below Skins
    };
    const auto invert = [this](int button) {
        // Inverts the pixels of one button, so only that button's picture differs from the disk.
        QImage image = form.buttons()[button]->image();
        image.invertPixels();
        form.buttons()[button]->setImage(image);
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"a button's picture", [&] { invert(10); }, {QStringLiteral("Keramik/Home.bmp")}},
        {"a panel's picture, loaded from a file",
         [this] {
             // Opens the panel's context menu; N8Click then loads the file whose path was queued
             // as the dialog's answer.
             form.Image1ContextPopup(form.images()[1]);
             modal->answer(std::optional<QString>(skins(QStringLiteral("Sumerki/Computer.jpg"))));
             form.N8Click();
         },
         {QStringLiteral("Keramik/Computer.jpg")}},
        {"a panel's picture, loaded from a file of another kind",
         [this] {
             // The new picture is of another kind than the metafile it replaces, so the skin file
             // is rewritten and Pirate.bmp is new. The old file must stay, as the check after each
             // save requires.
             form.Image1ContextPopup(form.images()[3]); // the Pirate panel, a metafile
             modal->answer(std::optional<QString>(skins(QStringLiteral("Sumerki/Internet.bmp"))));
             form.N8Click();
         },
         {QStringLiteral("Keramik.zvs"), QStringLiteral("Keramik/Pirate.bmp")}},
        {"the author",
         [this] {
             TSkinAbout info = form.authorInfo();
             info.author = QStringLiteral("Другой автор");
             form.setAuthorInfo(info);
         },
         {QStringLiteral("Keramik.zvs")}},
        {"a button beside a read-only picture and skin file that stay as they are",
         [&] {
             // These modes stay set after the case, and the check at the end of the test relies on
             // that.
             setMode(skins(QStringLiteral("Keramik/Home.bmp")), ReadOnly);
             setMode(skins(QStringLiteral("Keramik.zvs")), ReadOnly);
             invert(1);
         },
         {QStringLiteral("Keramik/Start.bmp")}},
    };
    // The first save makes every file as this program writes it, so the "nothing" case expects no
    // file to be replaced.
    save(QStringLiteral("Keramik")); // the files as this program writes them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = fileIdentities(skins());
        c.change();
        ASSERT_NO_THROW(save(QStringLiteral("Keramik")));
        const auto after = fileIdentities(skins());
        QStringList replaced;
        // A file missing from `before` has an empty identity there, so a newly created file also
        // counts as replaced.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value())
                replaced << it.key();
        EXPECT_EQ(replaced, c.replaced);
        // No file that existed before the save may be gone after it.
        for (const QString& file : before.keys())
            EXPECT_TRUE(after.contains(file)) << file.toStdString();
    }
    // Keramik.zvs was read-only since the last case and was not replaced by it, so its mode must
    // still be read-only.
    EXPECT_FALSE(QFileInfo(skins(QStringLiteral("Keramik.zvs"))).permission(QFile::WriteOwner))
        << "its mode is kept";
}

// A save writes nothing outside the game folder, or the folder Skins leads to: a skin
// folder, a picture or a skin file that leads out is refused before anything changes, there
// or here, whether or not the process may write everywhere.
TEST_F(Saver, LinksLeadingOutAreRefusedBeforeAnythingChanges) {
    // Every link case runs twice, with and without permission enforcement, each time with a fresh
    // game folder and form.
    for (const TLinkCase& c : linkCases()) {
        for (const bool enforced : {false, true}) {
            SCOPED_TRACE(c.what + std::string(enforced ? ", permissions enforced" : ""));
            const TDemoGameFolder game;
            // Built before c.make creates the links.
            TMainForm started; // with the Keramik skin, read before the links are made
            const QTemporaryDir outside;
            // If the link cannot be made, `break` also skips the enforced pass of this case.
            if (!c.make(game.path(), outside.path())) {
                std::cout << "skipped: " << c.what << "\n";
                break;
            }
            // Enforcement is switched on only for the second pass, and it stays on until the end
            // of that pass.
            std::optional<TPermissionsEnforced> permissions;
            if (enforced)
                permissions.emplace();
            const auto here = tree(game.path());
            const auto there = tree(outside.path());
            modal->clearCalls();
            modal->answer(std::optional<QString>(QStringLiteral("Keramik")));
            QString message;
            try {
                started.N5Click();
            } catch (const TError& e) {
                message = e.message();
            }
            // An allowed case must save without an error. A refused one must throw, show only the
            // name prompt, and leave both this game folder and the outside folder exactly as they
            // were.
            EXPECT_EQ(message.isEmpty(), c.allowed) << message.toStdString();
            if (c.allowed)
                continue;
            EXPECT_EQ(modal->calls().size(), 1u) << "no question after a failure";
            EXPECT_EQ(tree(game.path()), here);
            EXPECT_EQ(tree(outside.path()), there);
        }
    }
}

TEST_F(Saver, ReadOnlySkinsFolderFailsWithoutSpoilingAnything) {
    const QString dir = skins();
    const QByteArray keramik = bytes(skins(QStringLiteral("Keramik.zvs")));
    // The owner may read and enter the Skins folder but not create or remove entries in it.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    {
        TPermissionsEnforced enforced;
        // When the process is not held to folder modes, write permission is given back before the
        // test is skipped.
        if (!TPermissionsEnforced::enforcedFor(QFile::encodeName(dir).constData())) {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "read-only folders are not enforced for this process";
        }
        // A new skin, which needs a new folder, and an existing one, which needs its files
        // replaced; both must fail.
        for (const char* name : {"Новый", "Keramik"}) {
            SCOPED_TRACE(name);
            modal->clearCalls();
            modal->answer(std::optional<QString>(QString::fromUtf8(name)));
            EXPECT_THROW(form.N5Click(), TError);
            EXPECT_EQ(modal->calls().size(), 1u) << "no question after a failure";
        }
    }
    // Write permission is given back once enforcement has ended; then the existing skin file must
    // still hold its old bytes and no folder for the new skin may exist.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(bytes(skins(QStringLiteral("Keramik.zvs"))), keramik);
    EXPECT_FALSE(QFileInfo::exists(skins(QStringLiteral("Новый"))));
}

#ifdef Q_OS_LINUX
// Another program swaps the skin's folder for a link to a folder elsewhere while the save
// works: the moment a file is made in the staging folder, closed there, or moved in or out of
// it. The save, through the File menu, never writes into the folder the link leads to; it
// writes whole into the skin's own folder, wherever that went.
TEST_F(Saver, AFolderSwappedForALinkWhileSavingIsNeverFollowed) {
    // Original keeps the starting skin and Dusk the Sumerki one, so the two give Keramik different
    // files to write.
    save(QStringLiteral("Original"));
    LoadSkin(form, skins(QStringLiteral("Sumerki.zvs")));
    save(QStringLiteral("Dusk"));
    const QTemporaryDir outside;
    ASSERT_TRUE(QDir(outside.path()).mkdir(QStringLiteral("Keramik")));
    const QString elsewhere = outside.filePath(QStringLiteral("Keramik"));
    // A file in the folder the link will point to, with bytes no skin has; any write through the
    // link would change the snapshot of that folder.
    QFile planted(elsewhere + QStringLiteral("/Start.bmp"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly) && planted.write("not a skin's") > 0);
    planted.close();
    const auto there = tree(outside.path());
    int swaps = 0;
    for (const auto& c : swapMoments) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(c.when) + ", round " + std::to_string(round));
            // Rounds alternate between the two sources, starting with Dusk, so each save changes
            // Keramik's files.
            const QString source = round % 2 ? QStringLiteral("Original") : QStringLiteral("Dusk");
            LoadSkin(form, skins(source + QStringLiteral(".zvs")));
            modal->clearCalls();
            modal->answer(std::optional<QString>(QStringLiteral("Keramik")));
            modal->answer(TMsgResult::No);
            {
                // For the length of this block, the swapper replaces Skins/Keramik with a link to
                // `elsewhere` at the moment named by c.trigger.
                const TLinkSwapper swapper(skins(), QStringLiteral("Keramik"), elsewhere,
                                           c.trigger);
                // GTEST_SKIP ends the whole test, not only this round.
                if (!swapper.available())
                    GTEST_SKIP() << "no inotify or no links here";
                form.actions().N5->trigger();
                swaps += swapper.swapped();
            }
            // The outside folder must be unchanged, and the save must finish with the name prompt
            // and the default-skin question, with no error.
            EXPECT_EQ(tree(outside.path()), there);
            ASSERT_EQ(modal->calls().size(), 2u) << "the save and its question, no error";
            const auto saved = tree(skins(source));
            const auto keramik = tree(skins(QStringLiteral("Keramik")));
            // Each file of the source skin's folder must be in Keramik with the same bytes and
            // mode. Extra files in Keramik are not checked.
            for (const QString& file : saved.keys())
                EXPECT_EQ(keramik.value(file), saved.value(file)) << file.toStdString();
        }
    }
    // Unless at least one swap really happened during a save, the rounds above proved nothing.
    EXPECT_GT(swaps, 0) << "the swapper never won a race";
}
#endif

} // namespace
