/*
 * Google Test suites that drive a TMainForm's menus and check their layout and behaviour against
 * tables of expected values. The fixture builds the form while a TScriptedModalGuard is in place,
 * so each dialog, message box, input box and shell launch the form requests is recorded as a call
 * and answered from queued answers. Tests reach actions through pointers to TMainActions members,
 * trigger them or call their handlers, and read the recorded calls to tell which handler ran and
 * what it asked. The last suite calls programLaunch directly with host descriptions and file
 * heads.
 */
#include "catalogue/Skn.h"
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/files/Launch.h"
#include "shell/About.h"
#include "support/ScriptedModal.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// modal is declared before form, so the guard is constructed before the form and destroyed after
// it.
class MainMenu : public ::testing::Test {
protected:
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};

    // A pointer to a TMainActions member lets the tables below name an action before any form
    // exists; this reads that member from the live form.
    QAction* item(QAction* TMainActions::*slot) const { return form.actions().*slot; }

    // Gives every button from index 1 on a 64x16 red image, leaving button 0 as it is, and gives
    // images()[4] the empty bitmap. The Save test expects Save enabled after this, so even the
    // empty bitmap counts as a picture there.
    void giveAllPictures() {
        QImage strip(64, 16, QImage::Format_RGB32);
        strip.fill(Qt::red);
        for (size_t i = 1; i < form.buttons().size(); ++i)
            form.buttons()[i]->setImage(strip);
        form.images()[4]->setPicture(TPicture::emptyBitmap());
    }
};

// One expected menu entry; an empty caption marks a separator, as the tree test checks.
struct MenuItem {
    QAction* TMainActions::*slot;
    const char* name;
    const char16_t* caption;
    const char* parent; // nullptr: on the menu bar
};

// Entries under each parent are listed in on-screen order, and the tree test depends on that
// order. Only N1, N19 and N17 have no parent.
const MenuItem Tree[] = {
    {&TMainActions::N1, "N1", u"&Файл", nullptr},
    {&TMainActions::N2, "N2", u"Запустить &игру...", "N1"},
    {&TMainActions::N3, "N3", u"", "N1"},
    {&TMainActions::N4, "N4", u"&Открыть скин...", "N1"},
    {&TMainActions::N5, "N5", u"&Сохранить скин...", "N1"},
    {&TMainActions::N6, "N6", u"", "N1"},
    {&TMainActions::N7, "N7", u"Вы&ход", "N1"},
    {&TMainActions::N19, "N19", u"До&полнительно", nullptr},
    {&TMainActions::N20, "N20", u"Панель &задач", "N19"},
    {&TMainActions::N24, "N24", u"По &левому краю", "N20"},
    {&TMainActions::N21, "N21", u"По &центру", "N20"},
    {&TMainActions::N23, "N23", u"По п&равому краю", "N20"},
    {&TMainActions::N25, "N25", u"", "N20"},
    {&TMainActions::N26, "N26", u"К &нижнему краю", "N20"},
    {&TMainActions::N22, "N22", u"&Кнопки", "N19"},
    {&TMainActions::N31, "N31", u"По &левому краю", "N22"},
    {&TMainActions::N29, "N29", u"По &центру", "N22"},
    {&TMainActions::N30, "N30", u"По &правому краю", "N22"},
    {&TMainActions::N28, "N28", u"", "N22"},
    {&TMainActions::N33, "N33", u"Выстроить по &высоте", "N22"},
    {&TMainActions::N27, "N27", u"Поместить на панель &задач", "N22"},
    {&TMainActions::N32, "N32", u"К &нижнему краю", "N22"},
    {&TMainActions::N35, "N35", u"Все по &центру", "N19"},
    {&TMainActions::N34, "N34", u"", "N19"},
    {&TMainActions::N36, "N36", u"Информация об авторе...", "N19"},
    {&TMainActions::N17, "N17", u"&?", nullptr},
    {&TMainActions::N18, "N18", u"&О программе...", "N17"},
};

// The items of `items` that the tree above names; the editor's own additions (the Edit menu)
// sit beside them.
QList<QAction*> specified(QList<QAction*> items) {
    // Drops every action whose object name matches no Tree entry and keeps the rest in their
    // order, so menus can be compared with Tree while extra items are ignored.
    items.removeIf([](const QAction* a) {
        return std::none_of(std::begin(Tree), std::end(Tree), [a](const MenuItem& m) {
            return a->objectName() == QLatin1String(m.name);
        });
    });
    return items;
}

TEST_F(MainMenu, TreeHasEveryItemInScreenOrderWithoutShortcuts) {
    // Maps a parent's name, or "bar", to the Tree actions met so far under it. On reaching N4,
    // seen["N1"] holds N2, N3 and N4, so the first three filtered items of the N1 menu must be
    // exactly those.
    QHash<QString, QList<QAction*>> seen;
    for (const MenuItem& m : Tree) {
        SCOPED_TRACE(m.name);
        QAction* action = item(m.slot);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->objectName(), QLatin1String(m.name));
        // An action must be a separator exactly when its expected caption is empty.
        EXPECT_EQ(action->isSeparator(), QString::fromUtf16(m.caption).isEmpty());
        if (!action->isSeparator()) {
            EXPECT_EQ(action->text(), QString::fromUtf16(m.caption));
        }
        EXPECT_TRUE(action->shortcut().isEmpty());
        // Parent menus are found as child QMenus that carry the parent item's name.
        const QList<QAction*> siblings =
            specified(m.parent ? form.findChild<QMenu*>(QLatin1String(m.parent))->actions()
                               : form.mainMenu1()->actions());
        const QString parent = m.parent ? QLatin1String(m.parent) : QStringLiteral("bar");
        seen[parent].append(action);
        EXPECT_EQ(siblings.mid(0, seen[parent].size()), seen[parent]) << "screen order";
    }
    // After filtering, the bar holds exactly the three top-level Tree items.
    EXPECT_EQ(specified(form.mainMenu1()->actions()).size(), 3);
}

// Choosing an item runs its own handler: the first question it asks tells which one ran.
TEST_F(MainMenu, EachItemRunsItsOwnCommand) {
    struct Case {
        QAction* TMainActions::*item;
        const char* kind;
        QString asks; // the shell target, the dialog's name or the box's caption
    };
    const std::vector<Case> cases = {
        {&TMainActions::N2, "shell", QStringLiteral("/games/zelvora/Zelvora4.exe")},
        {&TMainActions::N4, "dialog", QStringLiteral("ChSkin")},
        {&TMainActions::N5, "input", QStringLiteral("Название")},
        {&TMainActions::N7, "message", QStringLiteral("Выйти?")},
        {&TMainActions::N36, "input", QStringLiteral("Автор")},
        {&TMainActions::N18, "dialog", QStringLiteral("Abt")},
    };
    // The dialogs give N4 and N18 something to open, and the game folder fixes the target path N2
    // is expected to hand to the shell.
    form.setDialogs(new TChSkin(&form), new TAbt(&form));
    form.setGameDir(QStringLiteral("/games/zelvora"));
    form.show();
    for (const Case& c : cases) {
        // Clearing the calls first makes front() the first question asked by this trigger alone.
        modal->clearCalls();
        const std::string name = item(c.item)->objectName().toStdString();
        item(c.item)->trigger();
        ASSERT_FALSE(modal->calls().empty()) << name;
        const TScriptedModal::Call& first = modal->calls().front();
        EXPECT_EQ(first.kind, QLatin1String(c.kind)) << name;
        // Which field identifies the request depends on its kind: a dialog's name is in extra, a
        // shell target in text, and a box's caption in caption.
        const QString asks = first.kind == QLatin1String("dialog")  ? first.extra
                             : first.kind == QLatin1String("shell") ? first.text
                                                                    : first.caption;
        EXPECT_EQ(asks, c.asks) << name;
    }
    // N7 asks its question with no answer queued, and the form is expected to stay open.
    EXPECT_TRUE(form.isVisible()) << "exit was not confirmed";
}

// In every menu of the window one letter leads to one item, and the editor's own items have
// theirs: pressed in their open menu, the letter chooses the item.
TEST_F(MainMenu, AccessKeysAreUniqueInEachMenuAndChooseTheEditorsOwnItems) {
    // The bar plus every QMenu child of the form, including the context menus.
    QList<QWidget*> menus{form.mainMenu1()};
    for (QMenu* menu : form.findChildren<QMenu*>())
        menus.append(menu);
    for (const QWidget* menu : std::as_const(menus)) {
        // Each key maps to the text of the first item that held it in this menu.
        QHash<QString, QString> taken; // the key, by the item that has it
        for (const QAction* action : menu->actions()) {
            // mnemonic yields the key after '&' and nothing when there is none, as with separators
            // or "Информация об авторе...". The same letter may repeat across menus, as N24 and
            // N31 both use "л".
            const QString key = QKeySequence::mnemonic(action->text()).toString();
            if (key.isEmpty())
                continue;
            EXPECT_FALSE(taken.contains(key))
                << menu->objectName().toStdString() << ": " << action->text().toStdString()
                << " and " << taken.value(key).toStdString();
            taken.insert(key, action->text());
        }
    }

    struct Case {
        QAction* TMainActions::*item;
        QMenu* menu;
        char16_t key;
    };
    giveAllPictures(); // the export is offered only then
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QMenu* file = form.actions().N1->menu();
    // 'о' appears twice, but in two different menus.
    const std::vector<Case> cases = {
        {&TMainActions::ImportArchive, file, u'м'},
        {&TMainActions::ExportArchive, file, u'э'},
        {&TMainActions::EditExternally, form.groupImage(), u'и'},
        {&TMainActions::ShowInFolder, form.groupImage(), u'к'},
        {&TMainActions::Position, form.groupImage(), u'о'},
        {&TMainActions::TextPosition, form.textPopup(), u'о'},
    };
    for (const Case& c : cases) {
        QAction* action = item(c.item);
        SCOPED_TRACE(action->objectName().toStdString());
        // Both context-popup handlers run before each case, then the case's menu is popped up
        // directly at a fixed point.
        form.Image1ContextPopup(form.buttons()[1]);
        form.UsernameLabelContextPopup(form.usernameLabel());
        c.menu->popup(form.mapToGlobal(QPoint(100, 100)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.menu));
        action->setEnabled(true); // the file items want a picture read from a file
        const QSignalSpy chosen(action, &QAction::triggered);
        const QChar key(c.key);
        // The key code comes from the upper-case form of the letter, while the event text carries
        // the letter as written.
        QTest::sendKeyEvent(QTest::Click, c.menu, Qt::Key(key.toUpper().unicode()), QString(key),
                            Qt::NoModifier);
        // The letter must trigger the item exactly once and close the menu.
        EXPECT_EQ(chosen.count(), 1);
        EXPECT_FALSE(c.menu->isVisible());
    }
}

TEST_F(MainMenu, SaveIsEnabledOnlyWhileEveryButtonAndTheTaskbarHaveAPicture) {
    struct Case {
        const char* name;
        std::function<void(TMainForm&)> change;
        bool enabled;
    };
    // Emptying button 10 or clearing images()[4] must disable Save, but clearing images()[1] must
    // not.
    const std::vector<Case> cases = {
        {"all pictures", [](TMainForm&) {}, true},
        {"one button emptied", [](TMainForm& f) { f.buttons()[10]->setImage(QImage()); }, false},
        {"taskbar without picture", [](TMainForm& f) { f.images()[4]->clearPicture(); }, false},
        {"panel without picture", [](TMainForm& f) { f.images()[1]->clearPicture(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the full set of pictures, so changes from the previous case are
        // undone.
        giveAllPictures();
        c.change(form);
        form.actions().N5->setEnabled(!c.enabled); // the rule must decide afresh
        // N1Click is what recomputes Save's state.
        form.N1Click();
        EXPECT_EQ(form.actions().N5->isEnabled(), c.enabled);
    }
}

// No pictures are given here, so the rule must switch Save off once the File menu announces it is
// about to show.
TEST_F(MainMenu, SaveRuleRunsWhenTheFileMenuOpens) {
    form.actions().N5->setEnabled(true);
    emit form.findChild<QMenu*>(QStringLiteral("N1"))->aboutToShow();
    EXPECT_FALSE(form.actions().N5->isEnabled());
}

// The Exit item and the window's close request must each ask the same single yes/no question, and
// only a Yes closes the form.
TEST_F(MainMenu, ExitAndCloseButtonAskTheSameQuestion) {
    struct Case {
        const char* name;
        std::function<void(TMainForm&)> request;
        TMsgResult answer;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"exit, no", [](TMainForm& f) { f.N7Click(); }, TMsgResult::No, false},
        {"close button, no", [](TMainForm& f) { f.close(); }, TMsgResult::No, false},
        {"exit, yes", [](TMainForm& f) { f.N7Click(); }, TMsgResult::Yes, true},
        {"close button, yes", [](TMainForm& f) { f.close(); }, TMsgResult::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modal->clearCalls();
        // The form is shown again each time because a Yes case closes it.
        form.show();
        // The answer is queued before the request so the question can consume it.
        modal->answer(c.answer);
        c.request(form);
        ASSERT_EQ(modal->calls().size(), 1u);
        const auto& call = modal->calls()[0];
        EXPECT_EQ(call.text, QStringLiteral("Вы действительно хотите выйти из программы?"));
        EXPECT_EQ(call.caption, QStringLiteral("Выйти?"));
        EXPECT_EQ(call.icon, TMsgIcon::Question);
        EXPECT_EQ(call.buttons, TMsgButtons::YesNo);
        // The form's visibility tells whether the close went ahead.
        EXPECT_EQ(form.isVisible(), !c.closes);
    }
}

TEST_F(MainMenu, AuthorBoxesAlwaysFollowOneAnotherAndCancelKeepsTheValue) {
    form.setAuthorInfo({QStringLiteral("Старый автор"), QStringLiteral("old@example.org"),
                        QStringLiteral("старый")});
    // Answers are used in order: Cancel for the author box, a new e-mail, then a 300-character
    // comment.
    modal->answer(std::optional<QString>()); // Cancel
    modal->answer(std::optional<QString>(QStringLiteral("new@example.org")));
    modal->answer(std::optional<QString>(QString(300, QLatin1Char('x'))));
    // All three boxes must be asked even though the first is cancelled.
    form.N36Click();

    const auto& calls = modal->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Автор"));
    EXPECT_EQ(calls[0].text, QStringLiteral("Укажите информацию об авторе данного скина"));
    // The box is offered the current author as its starting value.
    EXPECT_EQ(calls[0].extra, QStringLiteral("Старый автор"));
    EXPECT_EQ(calls[1].caption, QStringLiteral("E-mail"));
    EXPECT_EQ(calls[1].text, QStringLiteral("Укажите e-mail автора данного скина"));
    EXPECT_EQ(calls[2].caption, QStringLiteral("Комментарий"));
    EXPECT_EQ(calls[2].text, QStringLiteral("Оставьте комментарии к данному скину"));
    // Cancel keeps the old author, the e-mail is replaced, and the comment is cut from 300 to 255
    // characters.
    EXPECT_EQ(form.authorInfo().author, QStringLiteral("Старый автор"));
    EXPECT_EQ(form.authorInfo().mail, QStringLiteral("new@example.org"));
    EXPECT_EQ(form.authorInfo().comment, QString(255, QLatin1Char('x')));
}

TEST_F(MainMenu, StartTheGameHandsTheExecutableToTheSystemInTheGameFolder) {
    form.setGameDir(QStringLiteral("/games/zelvora"));
    form.N2Click();
    ASSERT_EQ(modal->calls().size(), 1u);
    EXPECT_EQ(modal->calls()[0].kind, QStringLiteral("shell"));
    EXPECT_EQ(modal->calls()[0].text, QStringLiteral("/games/zelvora/Zelvora4.exe"));
    // The shell call carries the executable's full path and, in extra, its folder with a trailing
    // slash.
    EXPECT_EQ(modal->calls()[0].extra, QStringLiteral("/games/zelvora/"));
}

// The game is a Windows program: Windows starts it itself, elsewhere wine does.
TEST(ProgramLaunch, EachHostStartsTheGameItsOwnWay) {
    const QString game = QStringLiteral("/games/zelvora/Zelvora4.exe");
    const QString wine = QStringLiteral("/usr/bin/wine");
    struct Case {
        const char* name;
        TLaunchHost host;
        QByteArray head;
        std::optional<TLaunch> expected;
    };
    // On a Windows host the game is always started directly. Elsewhere an "MZ" head goes through
    // wine with the game as its argument, gives nothing when no wine path is known, and any other
    // or empty head starts the game directly. The head "\x7F" "E" is split in two so that E is not
    // read as part of the hex escape.
    const std::vector<Case> cases = {
        {"windows", {true, {}}, "MZ", TLaunch{game, {}}},
        {"windows, wine on the path", {true, wine}, "MZ", TLaunch{game, {}}},
        {"windows, unreadable file", {true, {}}, "", TLaunch{game, {}}},
        {"elsewhere with wine", {false, wine}, "MZ", TLaunch{wine, {game}}},
        {"elsewhere without wine", {false, {}}, "MZ", std::nullopt},
        {"elsewhere, native program",
         {false, wine},
         "\x7F"
         "E",
         TLaunch{game, {}}},
        {"elsewhere, unreadable file", {false, wine}, "", TLaunch{game, {}}},
    };
    for (const Case& c : cases) {
        const auto launch = programLaunch(game, c.head, c.host);
        // Results must agree on whether a launch exists, and are compared only when both have one.
        EXPECT_EQ(launch.has_value(), c.expected.has_value()) << c.name;
        if (launch && c.expected) {
            EXPECT_EQ(*launch, *c.expected) << c.name;
        }
    }
}

} // namespace
