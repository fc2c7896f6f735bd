/*
 * Tests the About box and the skin chooser with scripted modals, so every message, shell call or
 * dialog is recorded in modal->calls() instead of shown. The tests cover which keys close the box,
 * that each control is in place and drawn on the first opening, that a reopened box looks the
 * same, the mail link, and the portrait picture.
 */
#include "catalogue/Skn.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "shell/About.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include <QDir>
#include <QGroupBox>
#include <QSet>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh About box owned by a plain widget, with the scripted modal guard set up
// before the box is built.
class About : public ::testing::Test {
protected:
    TScriptedModalGuard modal;
    QWidget owner;
    // Declared after owner, so it is destroyed first and leaves its parent before the parent would
    // delete it a second time.
    TAbt about{&owner};
};

// Each of the six keys is pressed on each of the five receivers, so Escape pressed on a child
// widget must still close the box.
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
            // Shown again before each press, so a press after an earlier Escape does not land on a
            // hidden box.
            about.show();
            QTest::keyClick(receiver, key);
            EXPECT_EQ(about.isVisible(), !closes);
        }
    }
    // No key may raise a message or a shell call.
    EXPECT_TRUE(modal->calls().empty());
}

// The About box and the skin chooser make their controls late. Opened for the first time,
// each shows every control in its place, drawn.
TEST(LateDialogs, TheFirstOpeningShowsEveryControl) {
    // One dialog to open, with its named controls, the exact geometry of some of them, and a
    // rectangle that must hold some ink.
    struct Case {
        const char* name;
        std::function<QDialog*(TMainForm*)> make;
        QStringList controls;
        std::vector<std::pair<QString, QRect>> places;
        QRect inked; // in the dialog; holds more than the dialog's ground
    };
    const std::vector<Case> cases = {
        {"About box",
         [](TMainForm* form) { return new TAbt(form); },
         {u"Image1"_s, u"GroupBox2"_s, u"Label4"_s, u"Label8"_s, u"Label1"_s, u"Label12"_s,
          u"Label5"_s, u"Label9"_s, u"Label6"_s, u"Label10"_s, u"Label11"_s, u"GroupBox1"_s,
          u"Label2"_s, u"Label3"_s, u"Label7"_s},
         {{u"Image1"_s, {0, 0, 200, 252}}, {u"GroupBox2"_s, {200, 0, 273, 129}}},
         {205, 0, 95, 14}},
        {"skin chooser",
         [](TMainForm* form) { return new TChSkin(form); },
         {u"Label6"_s, u"ListBox1"_s, u"Label1"_s, u"Label2"_s, u"Label3"_s, u"Label4"_s,
          u"Label5"_s, u"Memo1"_s, u"Button2"_s, u"Button1"_s, u"Button3"_s, u"Label7"_s},
         {{u"ListBox1"_s, {8, 24, 145, 233}},
          {u"Memo1"_s, {160, 104, 233, 89}},
          {u"Button3"_s, {224, 232, 105, 25}}},
         {16, 8, 100, 13}},
    };
    TScriptedModalGuard modal;
    TWorkingFolder folder;
    TMainForm form{nullptr, false};
    form.setGameDir(QDir::toNativeSeparators(folder.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog* dialog = c.make(&form);
        dialog->show();
        // Grabbed right after the first show(), so the pixels are what that first opening draws.
        const QImage shown = dialog->grab().toImage();
        const QColor ground = dialog->palette().color(QPalette::Window);
        QStringList named;
        for (const QWidget* control : dialog->findChildren<QWidget*>()) {
            // Unnamed children and Qt's own qt_ children are skipped. The rest are compared as a
            // set, so their order is free, but any control that is extra or missing fails.
            if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_"_s))
                continue;
            named << control->objectName();
            EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        }
        EXPECT_EQ(QSet<QString>(named.begin(), named.end()),
                  QSet<QString>(c.controls.begin(), c.controls.end()));
        for (const auto& [name, place] : c.places) {
            const QWidget* control = dialog->findChild<QWidget*>(name);
            ASSERT_TRUE(control) << name.toStdString();
            EXPECT_EQ(control->geometry(), place) << name.toStdString();
        }
        int ink = 0;
        // QRect's bottom and right are inclusive: for the About box, {205, 0, 95, 14} scans x
        // 205..299 and y 0..13. One pixel that differs from the window colour is enough.
        for (int y = c.inked.top(); y <= c.inked.bottom(); ++y)
            for (int x = c.inked.left(); x <= c.inked.right(); ++x)
                ink += shown.pixelColor(x, y) != ground;
        EXPECT_GT(ink, 0);
        // Deleted before the next case, so both dialogs are never children of the form at the same
        // time.
        delete dialog;
    }
}

TEST_F(About, ReopeningShowsTheSameContents) {
    about.show();
    const QImage first = about.grab().toImage();
    QTest::keyClick(&about, Qt::Key_Escape);
    about.show();
    EXPECT_EQ(about.grab().toImage(), first);
    // Escape then show() must not change the pixels or the size.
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
    // The double click goes to the window at the label's centre, mapped into the box. The count
    // rising from 1 to only 2 shows that the double click opens the link once.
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
    // (100, 100) lies inside the 200-pixel-wide portrait, which must not show yellow, while (476,
    // 248) lies to its right near the box's bottom-right corner, where yellow is expected.
    EXPECT_NE(shown.pixelColor(100, 100), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(476, 248), QColor(Qt::yellow));
}

} // namespace
