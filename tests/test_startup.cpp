#include "catalogue/Skn.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/core/Errors.h"
#include "shell/About.h"
#include "shell/Main.h"
#include "shell/Startup.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

struct FolderCase {
    const char* name;
    bool exe, config, skinsDir, skinsIsFile;
    TGameFolderCheck expected;
};

class GameFolderCheck : public ::testing::TestWithParam<FolderCase> {};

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

TEST(Startup, OutsideAGameFolderReportsTheLoadThenRefusesWithoutShowingTheWindow) {
    TWorkingFolder folder;
    TScriptedModalGuard modal;
    TApplication::setTitle(QStringLiteral("Тессарин для игры Зелвора 4"));
    EXPECT_EQ(RunTessarin(), 0);
    const auto& calls = modal->calls();
    ASSERT_EQ(calls.size(), 2u);
    // First the failed load of the default skin, in the default error box ...
    EXPECT_EQ(calls[0].caption, QStringLiteral("Тессарин для игры Зелвора 4"));
    EXPECT_EQ(calls[0].icon, TMsgIcon::Error);
    // ... then the refusal.
    EXPECT_EQ(calls[1].text, QStringLiteral("Тессарин должен быть установлен в папку с игрой!"));
    EXPECT_EQ(calls[1].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(calls[1].icon, TMsgIcon::Error);
    EXPECT_EQ(calls[1].buttons, TMsgButtons::Ok);
}

TEST(Startup, FormCreateCapturesTheGameFolderAndConfig) {
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    TWindows windows = CreateWindows();
    EXPECT_EQ(QDir(windows.mainForm->GameDir).canonicalPath(), QDir(folder.path()).canonicalPath());
    ASSERT_TRUE(windows.mainForm->ConfigIni);
    EXPECT_TRUE(windows.mainForm->ConfigIni->fileName().endsWith(QStringLiteral("\\Config.ini")));
    EXPECT_TRUE(modal->calls().empty()) << "the demo skin loads without an error";
    EXPECT_EQ(windows.chooser->parent(), windows.mainForm.get());
    EXPECT_EQ(windows.about->parent(), windows.mainForm.get());
    EXPECT_EQ(CheckGameFolder(), TGameFolderCheck::Ok);
}

TEST(Startup, FormCreateInstallsTheHandPointerForThePanelPictures) {
    TDemoGameFolder folder;
    TScriptedModalGuard modal;
    TMainForm form;
    EXPECT_EQ(form.Image[1]->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form.Image[1]->cursor().hotSpot(), QPoint(0, 0));
    EXPECT_EQ(form.Image[4]->cursor().shape(), Qt::SizeAllCursor);
}

// The whole window, title bar and borders included, is centred; the frame is fixed.
TEST(Startup, MainWindowShowsCentredWithAFixedFrame) {
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};
    EXPECT_TRUE(form.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    showCentred(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect frame = form.frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The offscreen screen is narrower than the window, which is then kept on it.
    EXPECT_EQ(frame.center().y(), screen.center().y()) << frame.y() << " " << frame.height();
    if (frame.width() <= screen.width()) {
        EXPECT_EQ(frame.center().x(), screen.center().x());
    }
    EXPECT_TRUE(frame.contains(form.geometry()));
}

TEST(DefaultErrorBox, AFailureEscapingAnEventHandlerIsShownAndTheProgramGoesOn) {
    TScriptedModalGuard modal;
    TApplication::setTitle(QStringLiteral("Тессарин для игры Зелвора 4"));
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver, [] { throw TError(QStringLiteral("Bitmap image is not valid")); },
        Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_EQ(modal->calls().size(), 1u);
    EXPECT_EQ(modal->calls()[0].text, QStringLiteral("Bitmap image is not valid"));
    EXPECT_EQ(modal->calls()[0].caption, QStringLiteral("Тессарин для игры Зелвора 4"));
    EXPECT_EQ(modal->calls()[0].icon, TMsgIcon::Error);
    EXPECT_EQ(modal->calls()[0].buttons, TMsgButtons::Ok);
}

} // namespace
