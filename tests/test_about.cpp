#include "platform/Image.h"
#include "platform/Label.h"
#include "shell/About.h"
#include "support/ScriptedModal.h"

#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class About : public ::testing::Test {
protected:
    TScriptedModalGuard modal;
    QWidget owner;
    TAbt about{&owner};
};

TEST_F(About, OnlyEscapeClosesWhateverHasTheFocus) {
    const std::vector<QWidget*> receivers = {&about, about.GroupBox1(), about.GroupBox2(),
                                             about.Label7(), about.Image1()};
    const std::vector<std::pair<Qt::Key, bool>> keys = {
        {Qt::Key_Return, false}, {Qt::Key_Enter, false}, {Qt::Key_Space, false},
        {Qt::Key_A, false},      {Qt::Key_F4, false},    {Qt::Key_Escape, true},
    };
    for (QWidget* receiver : receivers) {
        for (const auto& [key, closes] : keys) {
            SCOPED_TRACE(receiver->objectName().toStdString() + " " + std::to_string(key));
            about.show();
            QTest::keyClick(receiver, key);
            EXPECT_EQ(about.isVisible(), !closes);
        }
    }
    EXPECT_TRUE(modal->calls().empty());
}

// Opened for the first time, every control shows, the portrait drawn on the yellow ground.
TEST_F(About, TheFirstOpeningShowsEveryControl) {
    about.show();
    const QImage shown = about.grab().toImage();
    EXPECT_NE(shown.pixelColor(100, 100), QColor(Qt::yellow));
    const QList<QWidget*> controls = about.findChildren<QWidget*>();
    EXPECT_EQ(controls.size(), 15);
    for (const QWidget* control : controls)
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    // The title of the box beside the portrait is drawn.
    const QGroupBox* box = about.findChild<QGroupBox*>(QStringLiteral("GroupBox2"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->geometry(), QRect(200, 0, 273, 129));
    int ink = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 205; x < 300; ++x)
            ink += shown.pixelColor(x, y) != QColor(Qt::yellow);
    EXPECT_GT(ink, 0);
}

TEST_F(About, ReopeningShowsTheSameContents) {
    about.show();
    const QImage first = about.grab().toImage();
    QTest::keyClick(&about, Qt::Key_Escape);
    about.show();
    EXPECT_EQ(about.grab().toImage(), first);
    EXPECT_EQ(about.size(), QSize(481, 252));
}

TEST_F(About, TheMailLinkGoesToTheShell) {
    about.show();
    EXPECT_EQ(about.Label7()->text(), AuthorMail);
    QTest::mouseClick(about.Label7(), Qt::LeftButton);
    ASSERT_EQ(modal->calls().size(), 1u);
    EXPECT_EQ(modal->calls()[0].kind, QStringLiteral("shell"));
    EXPECT_EQ(modal->calls()[0].text, QStringLiteral("mailto:") + AuthorMail);

    // A link double-clicked out of habit opens once.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseDClick(about.windowHandle(), Qt::LeftButton, {},
                       about.Label7()->mapTo(&about, about.Label7()->rect().center()));
    EXPECT_EQ(modal->calls().size(), 2u);
}

TEST_F(About, ThePortraitIsAProgressiveJpegDecodedByOurReader) {
    const TPicture& portrait = about.Image1()->picture();
    EXPECT_EQ(portrait.kind(), TPictureKind::Jpeg);
    EXPECT_EQ(portrait.size(), QSize(200, 252));
    EXPECT_TRUE(portrait.bytes().contains(QByteArrayLiteral("\xFF\xC2"))) << "progressive frame";
    EXPECT_EQ(about.Image1()->geometry(), QRect(0, 0, 200, 252));
    about.show();
    const QImage shown = about.grab().toImage();
    EXPECT_NE(shown.pixelColor(100, 100), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(476, 248), QColor(Qt::yellow));
}

} // namespace
