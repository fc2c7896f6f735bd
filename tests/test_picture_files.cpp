/*
 * Checks that the "edit externally" and "show in folder" items of the picture menu are enabled
 * only for elements whose picture was read from a file. It also checks that triggering them hands
 * the scripted modal two shell calls: the file first, then its folder. Each case runs its setup
 * step, opens the popup on its element with Image1ContextPopup and lets GroupImagePopup set the
 * items before they are inspected.
 */
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "skin/core/Elements.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include <QDir>
#include <QMenu>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "Изменить во внешней программе" and "Показать в папке" hand the system the picture's file
// and its folder, for pictures read from a file; for others they are disabled.
TEST(PictureFiles, TheFileItemsOpenThePicturesFileAndFolder) {
    const TDemoGameFolder game; // Keramik applied at start
    TScriptedModalGuard modal;
    TMainForm form;
    TImage* computer = form.picture(elements::panel(u"Computer"_s));
    const QString keramik = QDir(game.path()).filePath(u"Skins/Keramik"_s);
    struct Case {
        const char* name;
        std::function<QWidget*()> element;
        std::function<void()> before; // what happens to it first
        QString file;                 // empty: the items are disabled
    };
    // The cases share one form and run in order: the fourth loads Cash.jpg into the Computer
    // panel, and the fifth deletes that same picture.
    const std::vector<Case> cases = {
        {"a panel picture from the skin", [&] { return computer; }, [] {},
         keramik + u"/Computer.jpg"_s},
        {"a menu button's strip from the skin", [&] { return form.button(elements::Buttons[1]); },
         [] {}, keramik + u"/Home.bmp"_s},
        {"the taskbar from the skin", [&] { return form.taskbar(); }, [] {},
         keramik + u"/Taskbar.bmp"_s},
        {"a picture loaded from the menu", [&] { return computer; },
         [&] {
             // The scripted file chooser returns Cash.jpg when N8 fires, so the panel's file moves
             // from the Keramik folder to the Sumerki folder.
             modal->answer(std::optional(game.file(u"Skins/Sumerki/Cash.jpg"_s)));
             form.Image1ContextPopup(computer);
             form.actions().N8->trigger();
         },
         QDir(game.path()).filePath(u"Skins/Sumerki/Cash.jpg"_s)},
        {"a deleted picture", [&] { return computer; },
         [&] {
             // Yes answers the deletion question raised by N9, which leaves the panel with no file
             // behind it.
             modal->answer(TMsgResult::Yes);
             form.Image1ContextPopup(computer);
             form.actions().N9->trigger();
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        QWidget* element = c.element();
        form.Image1ContextPopup(element);
        form.GroupImagePopup();
        const bool enabled = !c.file.isEmpty();
        EXPECT_EQ(form.actions().EditExternally->isEnabled(), enabled);
        EXPECT_EQ(form.actions().ShowInFolder->isEnabled(), enabled);
        if (!enabled)
            continue;
        // Earlier calls are cleared so that index 0 and index 1 are exactly the two triggers
        // below.
        modal->clearCalls();
        form.actions().EditExternally->trigger();
        form.actions().ShowInFolder->trigger();
        ASSERT_EQ(modal->calls().size(), 2u);
        EXPECT_EQ(modal->calls()[0].kind, u"shell"_s);
        EXPECT_EQ(QUrl(modal->calls()[0].text), QUrl::fromLocalFile(c.file));
        // section(u'/', 0, -2) drops the last path segment, so ".../Keramik/Computer.jpg" gives
        // ".../Keramik".
        EXPECT_EQ(QUrl(modal->calls()[1].text), QUrl::fromLocalFile(c.file.section(u'/', 0, -2)));
    }
    // The items come after the specified ones.
    const QList<QAction*> items = form.groupImage()->actions();
    // Only the relative order is checked: the file items must sit somewhere after N14 in the
    // menu's action list.
    EXPECT_GT(items.indexOf(form.actions().EditExternally), items.indexOf(form.actions().N14));
}

} // namespace
