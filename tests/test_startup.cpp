/*
 * Tests the program's start-up from the game-folder check to the first shown main window, plus a
 * few start-up details around it. A scripted modal seam stands in for every dialog: answers are
 * queued in order before the run, and each dialog the code opens is recorded as a call with its
 * kind, text, caption and icon. The table-driven start-up test runs the real start-up call with a
 * given working directory, arguments and remembered folder. A timer inside that call's event loop
 * waits for the visible main form, reads it, and closes it. Other tests cover window creation,
 * panel cursors, centring, help and version without a display, and the default error box.
 */
#include "catalogue/Skn.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/base/Errors.h"
#include "shell/About.h"
#include "shell/Startup.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include "demo/DemoGame.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Opening for writing creates an empty file; the ASSERT only leaves this helper, so a failed open
// is recorded but the caller goes on.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// One row of what to create in a fresh working folder, and which check result that layout must
// give.
struct FolderCase {
    const char* name;
    // skinsIsFile puts a plain file named Skins where the folder would be, which must not count as
    // a Skins folder.
    bool exe, config, skinsDir, skinsIsFile;
    TGameFolderCheck expected;
};

class GameFolderCheck : public ::testing::TestWithParam<FolderCase> {};

// CheckGameFolder takes no path, so the test relies on it examining the folder TWorkingFolder sets
// up, where folder.file builds the names.
TEST_P(GameFolderCheck, TestsInOrderAndStopsAtFirstFailure) {
    const FolderCase& c = GetParam();
    TWorkingFolder folder;
    if (c.exe)
        touch(folder.file(QStringLiteral("Zelvora4.exe")));
    if (c.config)
        touch(folder.file(QStringLiteral("Config.ini")));
    if (c.skinsDir)
        QDir(folder.path()).mkdir(QStringLiteral("Skins"));
    if (c.skinsIsFile)
        touch(folder.file(QStringLiteral("Skins")));
    EXPECT_EQ(CheckGameFolder(), c.expected);
}

// The rows prove the order executable, Config.ini, Skins: "noConfigNoSkins" lacks both yet reports
// NoConfig, and "none" reports only NoExecutable. The name generator turns each row's name into
// the test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFolderCheck,
    ::testing::Values(
        FolderCase{"all", true, true, true, false, TGameFolderCheck::Ok},
        FolderCase{"none", false, false, false, false, TGameFolderCheck::NoExecutable},
        FolderCase{"noExe", false, true, true, false, TGameFolderCheck::NoExecutable},
        FolderCase{"noConfig", true, false, true, false, TGameFolderCheck::NoConfig},
        FolderCase{"noConfigNoSkins", true, false, false, false, TGameFolderCheck::NoConfig},
        FolderCase{"noSkins", true, true, false, false, TGameFolderCheck::NoSkins},
        FolderCase{"skinsIsAFile", true, true, false, true, TGameFolderCheck::NoSkins}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the program finds the game, and what it asks on the way: a table of start
// situations, each run through the whole start-up. When the main window opens, the test
// reads it and closes it through the exit question.
struct StartCase {
    const char* name;
    const char* workingDir; // paths under "{root}": the folders of TStartWorld
    // Each argument goes through at(), so it may hold "{root}"; a bare name like "Sumerki.zvs" is
    // resolved against workingDir.
    std::vector<const char*> arguments;
    // Seeded with rememberGameFolder before the run, after the same placeholder expansion.
    const char* remembered;
    // The seam's answers in order: a folder, "cancel", or "ok" for a message box.
    std::vector<const char*> answers;
    // Expected exit code of the start-up call; for 2 the test also requires the last message's
    // text on stderr.
    int status;
    const char* openedIn; // the game folder of the main window; empty: it never opened
    const char* skin;     // the demo skin it shows
    // One recorded dialog; kind is "folder" for the folder dialog and "message" for a message box.
    struct Asked {
        const char* kind;
        const char* text; // contained in the text, or in a folder dialog's start folder
        const char* caption;
        TMsgIcon icon;
    };
    std::vector<Asked> asked; // before the window opened or the program ended
    // Compared with rememberedGameFolder() after the run, which shows when start-up stores a new
    // folder and when it keeps the old one.
    const char* rememberedAfter;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

// Two demo game folders, a folder that is none, one that lacks only Skins, and a link to a
// skin file, made once; the cases only read them.
class StartUp : public ::testing::TestWithParam<StartCase> {
protected:
    // Built once for the whole suite, since the cases only read it: "game" and "other" are
    // complete demo folders, "outside" is empty, "partial" has the executable and Config.ini but
    // no Skins. root is owned through this raw pointer and freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        root = new QTemporaryDir;
        demo::writeGameFolder(at(QStringLiteral("{root}/game")));
        demo::writeGameFolder(at(QStringLiteral("{root}/other")));
        QDir(root->path()).mkpath(QStringLiteral("outside"));
        QDir(root->path()).mkpath(QStringLiteral("partial"));
        touch(at(QStringLiteral("{root}/partial/Zelvora4.exe")));
        touch(at(QStringLiteral("{root}/partial/Config.ini")));
        // QFile::link takes the target first, so outside/Link.zvs becomes a link to a real skin
        // inside game/Skins.
        ASSERT_TRUE(QFile::link(at(QStringLiteral("{root}/game/Skins/Sumerki.zvs")),
                                at(QStringLiteral("{root}/outside/Link.zvs"))));
        // "{root}/game/SkLink/../Skins" is "{root}/secret/Skins" to the system.
        QDir(root->path()).mkpath(QStringLiteral("secret/inner"));
        QDir(root->path()).mkpath(QStringLiteral("secret/Skins"));
        touch(at(QStringLiteral("{root}/secret/Skins/Secret.zvs")));
        // game/SkLink points to secret/inner, so "..", as the system follows it from there, lands
        // in secret while the text of the path still reads as game.
        ASSERT_TRUE(QFile::link(at(QStringLiteral("{root}/secret/inner")),
                                at(QStringLiteral("{root}/game/SkLink"))));
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    // The parameter is taken by value, so replace edits only the copy; "{root}/game" becomes the
    // temporary folder's path followed by "/game", and "{home}" becomes the user's home folder.
    static QString at(QString path) {
        return path.replace(QStringLiteral("{root}"), root->path())
            .replace(QStringLiteral("{home}"), QDir::homePath());
    }
    // Both Config.ini files read back to back; if either cannot be opened the result is empty. It
    // is taken before and after each run to show start-up writes neither.
    static QByteArray configs() {
        QFile game(at(QStringLiteral("{root}/game/Config.ini")));
        QFile other(at(QStringLiteral("{root}/other/Config.ini")));
        return game.open(QIODevice::ReadOnly) && other.open(QIODevice::ReadOnly)
                   ? game.readAll() + other.readAll()
                   : QByteArray();
    }
    static inline QTemporaryDir* root = nullptr;
};

TEST_P(StartUp, FindsTheGameAndAsksOnlyWhatItMust) {
    const StartCase& c = GetParam();
    // The working directory is process-wide, so it is saved here and restored after the run; an
    // ASSERT failure on the next line returns before anything has changed.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(at(QString::fromUtf8(c.workingDir))));
    rememberGameFolder(at(QString::fromUtf8(c.remembered)));
    const QByteArray configsBefore = configs();
    TScriptedModalGuard modal;
    // The words map onto the seam's answer types: "ok" answers a message box, "cancel" an empty
    // folder choice, anything else a chosen folder after placeholder expansion.
    for (const char* text : c.answers) {
        const QString answer = QString::fromUtf8(text);
        if (answer == u"ok")
            modal->answer(TMsgResult::Ok);
        else if (answer == u"cancel")
            modal->answer(std::optional<QString>());
        else
            modal->answer(std::optional<QString>(at(answer)));
    }
    QStringList arguments;
    for (const char* argument : c.arguments)
        arguments << at(QString::fromUtf8(argument));

    std::vector<TScriptedModal::Call> asked;
    QString gameDir;
    QString mail;
    bool opened = false;
    QTimer watch;
    watch.setSingleShot(true);
    int waits = 0;
    // The start-up call runs its own event loop, so this single-shot timer fires inside it. It
    // retries every 10 ms; after 500 misses, about five seconds, it ends the loop with 98, which
    // no case expects.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TMainForm* form = nullptr;
        // Only a visible TMainForm counts; a created but hidden one keeps the poll waiting.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<TMainForm*>(window);
                candidate && candidate->isVisible())
                form = candidate;
        if (!form) {
            if (++waits < 500)
                watch.start(10);
            else
                QCoreApplication::exit(98);
            return;
        }
        opened = true;
        // Taken before the exit question is answered, so the recorded list holds only what
        // start-up asked, not the closing confirmation.
        asked = modal->calls();
        gameDir = form->gameDir();
        mail = form->authorInfo().mail;
        // The answer must be queued before close(), since close() is what asks; a refused close
        // ends the loop with 99.
        modal->answer(TMsgResult::Yes); // "Выйти?"
        if (!form->close())
            QCoreApplication::exit(99);
    });
    // Zero delay fires at the first turn of the event loop inside the start-up call.
    watch.start(0);
    // Stderr is captured so that refused starts can be checked for printing the same text they
    // showed.
    testing::internal::CaptureStderr();
    const int status = RunTessarin(arguments);
    const QString errors = QString::fromStdString(testing::internal::GetCapturedStderr());
    // When no window opened, the list is read after the run so it holds every dialog up to the
    // exit.
    if (!opened)
        asked = modal->calls();
    QDir::setCurrent(previous);

    EXPECT_EQ(status, c.status);
    // An empty openedIn means the window must never have opened; testing its first character
    // avoids building a string.
    EXPECT_EQ(opened, *c.openedIn != 0);
    if (opened) {
        // Canonical paths make a relative, linked or differently spelled folder compare equal.
        EXPECT_EQ(QDir(gameDir).canonicalPath(),
                  QDir(at(QString::fromUtf8(c.openedIn))).canonicalPath());
        // The shown skin is identified by the author mail of the demo skin with the case's name;
        // ASSERT_NE stops the test when the name is not in the demo table.
        const auto& skins = demo::demoSkins();
        const auto skin = std::find_if(skins.begin(), skins.end(), [&](const auto& s) {
            return s.name == QString::fromUtf8(c.skin);
        });
        ASSERT_NE(skin, skins.end());
        EXPECT_EQ(mail, skin->mail);
    }
    // ASSERT rather than EXPECT, so the loop below never indexes past either list.
    ASSERT_EQ(asked.size(), c.asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
        const auto& expected = c.asked[i];
        const TScriptedModal::Call& call = asked[i];
        EXPECT_EQ(call.kind, QString::fromUtf8(expected.kind)) << i;
        // A substring check: for folder dialogs the expected text is matched against extra, the
        // dialog's start folder, and for messages against the text.
        EXPECT_TRUE((call.kind == u"folder" ? call.extra : call.text)
                        .contains(at(QString::fromUtf8(expected.text))))
            << i << ": " << call.text.toStdString() << " / " << call.extra.toStdString();
        EXPECT_EQ(call.caption, QString::fromUtf8(expected.caption)) << i;
        EXPECT_EQ(call.icon, expected.icon) << i;
    }
    if (status == 2) {
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(errors.contains(asked.back().text)) << errors.toStdString();
    }
    EXPECT_EQ(rememberedGameFolder(), at(QString::fromUtf8(c.rememberedAfter)));
    EXPECT_EQ(configs(), configsBefore) << "Config.ini is never written at start";
}

// Shared expected texts: Title is the caption of start-up errors, FolderTitle the caption of the
// folder dialog and of its refusal message, Refusal the last message when no game folder was
// found.
const char* const Title = "Тессарин для игры Зелвора 4";
const char* const FolderTitle = "Укажите папку с игрой Зелвора 4";
const char* const Refusal = "Тессарин должен быть установлен в папку с игрой!";
const char* const Hint = "Укажите папку с игрой Зелвора 4 или файл скина из её папки Skins.";

// The rows show the order of sources: an argument beats the working directory, the working
// directory beats the remembered folder, and the folder dialog comes last. Only a folder reached
// through an argument or the dialog is remembered; a working-directory start leaves the remembered
// value as it was. The dialog starts in the home folder when nothing usable is remembered,
// otherwise in the remembered or last refused folder. Exit code 2 marks a refused argument: a
// non-game folder, a missing path, a skin reached through a link and "..", a file outside Skins,
// two arguments, or an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUp,
    ::testing::Values(
        StartCase{
            "insideAGameFolder", "{root}/game", {}, "", {}, 0, "{root}/game", "Keramik", {}, ""},
        StartCase{"insideAGameFolderWithAnotherRemembered",
                  "{root}/game",
                  {},
                  "{root}/other",
                  {},
                  0,
                  "{root}/game",
                  "Keramik",
                  {},
                  "{root}/other"},
        StartCase{"gameFolderArgument",
                  "{root}/outside",
                  {"{root}/game"},
                  "",
                  {},
                  0,
                  "{root}/game",
                  "Keramik",
                  {},
                  "{root}/game"},
        StartCase{"skinFileArgument",
                  "{root}/outside",
                  {"{root}/game/Skins/Sumerki.zvs"},
                  "",
                  {},
                  0,
                  "{root}/game",
                  "Sumerki",
                  {},
                  "{root}/game"},
        StartCase{"skinFileRelativeToTheSkinsFolder",
                  "{root}/game/Skins",
                  {"Sumerki.zvs"},
                  "{root}/other",
                  {},
                  0,
                  "{root}/game",
                  "Sumerki",
                  {},
                  "{root}/game"},
        StartCase{"skinFileThroughALink",
                  "{root}/outside",
                  {"{root}/outside/Link.zvs"},
                  "",
                  {},
                  0,
                  "{root}/game",
                  "Sumerki",
                  {},
                  "{root}/game"},
        StartCase{"argumentBeforeTheWorkingDirectory",
                  "{root}/other",
                  {"{root}/game/Skins/Sumerki.zvs"},
                  "",
                  {},
                  0,
                  "{root}/game",
                  "Sumerki",
                  {},
                  "{root}/game"},
        StartCase{"rememberedFolder",
                  "{root}/outside",
                  {},
                  "{root}/other",
                  {},
                  0,
                  "{root}/other",
                  "Keramik",
                  {},
                  "{root}/other"},
        StartCase{"rememberedFolderGone",
                  "{root}/outside",
                  {},
                  "{root}/gone",
                  {"{root}/game"},
                  0,
                  "{root}/game",
                  "Keramik",
                  {{"folder", "{home}", FolderTitle, TMsgIcon::None}},
                  "{root}/game"},
        StartCase{"dialogRefusesAFolderThenAcceptsAGameFolder",
                  "{root}/outside",
                  {},
                  "",
                  {"{root}/outside", "ok", "{root}/game"},
                  0,
                  "{root}/game",
                  "Keramik",
                  {{"folder", "{home}", FolderTitle, TMsgIcon::None},
                   {"message",
                    "«{root}/outside» — не папка с игрой Зелвора 4: в ней нет файла Zelvora4.exe.",
                    FolderTitle, TMsgIcon::Warning},
                   {"folder", "{root}/outside", FolderTitle, TMsgIcon::None}},
                  "{root}/game"},
        // Cancel goes on in the working directory as if nothing had been asked; the folder
        // that is no longer a game folder stays remembered (a drive may be unplugged).
        StartCase{"dialogCancelled",
                  "{root}/outside",
                  {},
                  "{root}/partial",
                  {"cancel", "ok", "ok"},
                  0,
                  "",
                  "",
                  {{"folder", "{root}/partial", FolderTitle, TMsgIcon::None},
                   {"message", "{root}/outside/Skins", Title, TMsgIcon::Error},
                   {"message", Refusal, "Ошибка!", TMsgIcon::Error}},
                  "{root}/partial"},
        StartCase{
            "folderArgumentThatIsNoGameFolder",
            "{root}/outside",
            {"{root}/partial"},
            "{root}/other",
            {},
            2,
            "",
            "",
            {{"message", "«{root}/partial» — не папка с игрой Зелвора 4: в ней нет папки Skins.",
              Title, TMsgIcon::Error}},
            "{root}/other"},
        StartCase{"argumentThatDoesNotExist",
                  "{root}/game",
                  {"{root}/outside/Нет.zvs"},
                  "",
                  {},
                  2,
                  "",
                  "",
                  {{"message", "Нет такого файла или папки: «{root}/outside/Нет.zvs».", Title,
                    TMsgIcon::Error}},
                  ""},
        StartCase{"skinFileThroughALinkAndDotDot",
                  "{root}/outside",
                  {"{root}/game/SkLink/../Skins/Secret.zvs"},
                  "",
                  {},
                  2,
                  "",
                  "",
                  {{"message",
                    "«{root}/game/SkLink/../Skins/Secret.zvs» ведёт через ссылку и «..» в "
                    "«{root}/secret/Skins/Secret.zvs»",
                    Title, TMsgIcon::Error}},
                  ""},
        StartCase{"fileOutsideTheSkinsFolder",
                  "{root}/outside",
                  {"{root}/game/Config.ini"},
                  "",
                  {},
                  2,
                  "",
                  "",
                  {{"message", "«{root}/game/Config.ini» — не файл скина", Title, TMsgIcon::Error}},
                  ""},
        StartCase{"twoArguments",
                  "{root}/outside",
                  {"{root}/game", "{root}/other"},
                  "",
                  {},
                  2,
                  "",
                  "",
                  {{"message", "{root}/other", Title, TMsgIcon::Error}},
                  ""},
        StartCase{"unknownOption",
                  "{root}/game",
                  {"--frobnicate"},
                  "",
                  {},
                  2,
                  "",
                  "",
                  {{"message", Hint, Title, TMsgIcon::Error}},
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Window creation in a demo game folder, without the start-up dialogs: the main form records the
// folder and its Config.ini, and the chooser and about windows are parented to the main form.
TEST(Startup, FormCreateCapturesTheGameFolderAndConfig) {
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    TWindows windows = CreateWindows();
    EXPECT_EQ(QDir(windows.mainForm->gameDir()).canonicalPath(),
              QDir(folder.path()).canonicalPath());
    ASSERT_TRUE(windows.mainForm->configIni());
    // The expected file name uses a backslash separator before Config.ini.
    EXPECT_TRUE(windows.mainForm->configIni()->fileName().endsWith(QStringLiteral("\\Config.ini")));
    // No recorded dialog means loading the demo skin raised no error box.
    EXPECT_TRUE(modal->calls().empty()) << "the demo skin loads without an error";
    EXPECT_EQ(windows.chooser->parent(), windows.mainForm.get());
    EXPECT_EQ(windows.about->parent(), windows.mainForm.get());
    EXPECT_EQ(CheckGameFolder(), TGameFolderCheck::Ok);
}

// Only pictures 1 and 4 are checked: the first gets a bitmap cursor with its hot spot at the
// top-left corner, the second the size-all cursor.
TEST(Startup, FormCreateInstallsTheHandPointerForThePanelPictures) {
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    TMainForm form;
    EXPECT_EQ(form.images()[1]->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form.images()[1]->cursor().hotSpot(), QPoint(0, 0));
    EXPECT_EQ(form.images()[4]->cursor().shape(), Qt::SizeAllCursor);
}

// The whole window, title bar and borders included, is centred; the frame is fixed.
#ifdef TESSARIN_PROGRAM
// The usage and the version need no window system: the program answers them where no display
// is, as in a terminal over ssh or a packaging script.
TEST(Startup, HelpAndVersionAnswerWithoutADisplay) {
    // With the platform and display variables removed the child cannot reach a window system, so a
    // zero exit and the expected output prove help and version are handled before any window is
    // needed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    const struct {
        const char* argument;
        QString output;
    } cases[] = {
        {"--help", QStringLiteral("Редактор скинов для игры Зелвора 4.")},
        {"-h", QStringLiteral("--version")},
        {"--version", QStringLiteral("tessarin " TESSARIN_VERSION "\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TESSARIN_PROGRAM), {QLatin1String(c.argument)});
        // The generous 60-second limit allows for a slow first start; a timeout fails this case
        // and skips the remaining ones.
        ASSERT_TRUE(program.waitForFinished(60000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // The child's stderr is printed only when the exit code is wrong.
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(c.output)) << out.toStdString();
    }
}
#endif

TEST(Startup, MainWindowShowsCentredWithAFixedFrame) {
    TScriptedModalGuard modal;
    // Built without a parent; the window must already carry the fixed-size hint before it is
    // shown.
    TMainForm form{nullptr, false};
    EXPECT_TRUE(form.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    showCentred(form);
    // Frame geometry is only reliable once the window system has exposed the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect frame = form.frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The offscreen screen is narrower than the window, which is then kept on it.
    EXPECT_EQ(frame.center().y(), screen.center().y()) << frame.y() << " " << frame.height();
    if (frame.width() <= screen.width()) {
        EXPECT_EQ(frame.center().x(), screen.center().x());
    }
    // The client area must sit inside the frame, so the frame really includes the title bar and
    // borders.
    EXPECT_TRUE(frame.contains(form.geometry()));
}

TEST(DefaultErrorBox, AFailureEscapingAnEventHandlerIsShownAndTheProgramGoesOn) {
    TScriptedModalGuard modal;
    // The error box takes its caption from this application title.
    TApplication::setTitle(QStringLiteral("Тессарин для игры Зелвора 4"));
    QObject receiver;
    // Queued, so the exception is thrown from inside event processing rather than from the test
    // body.
    QMetaObject::invokeMethod(
        &receiver, [] { throw TError(QStringLiteral("Bitmap image is not valid")); },
        Qt::QueuedConnection);
    // One pass of event processing delivers the queued call; that the test reaches the checks
    // shows the exception was caught and the program went on.
    QCoreApplication::processEvents();
    ASSERT_EQ(modal->calls().size(), 1u);
    EXPECT_EQ(modal->calls()[0].text, QStringLiteral("Bitmap image is not valid"));
    EXPECT_EQ(modal->calls()[0].caption, QStringLiteral("Тессарин для игры Зелвора 4"));
    EXPECT_EQ(modal->calls()[0].icon, TMsgIcon::Error);
    // Exactly one box, with an error icon and a single Ok button, is the whole reaction to the
    // failure.
    EXPECT_EQ(modal->calls()[0].buttons, TMsgButtons::Ok);
}

} // namespace
