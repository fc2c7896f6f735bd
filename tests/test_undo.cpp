// Pointer events go through the window, as the system delivers them.
#define QTEST_QPA_MOUSE_HANDLING

#include "PictureSamples.h"
#include "catalogue/Skn.h"
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Image.h"
#include "skin/core/Elements.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"
#include "support/SkinState.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The demo game started as a player starts it (Keramik applied), shown, with the chooser.
class Undo : public ::testing::Test {
protected:
    // A fixture cannot abort from its constructor, so whether the form was exposed is kept in
    // `shown`, and every test of this fixture asserts it first. The chooser is parented to the
    // form and handed to it before the form is shown.
    Undo() {
        chooser = new TChSkin(&form);
        form.setDialogs(chooser, nullptr);
        form.show();
        shown = QTest::qWaitForWindowExposed(&form);
    }

    QUndoStack& stack() { return *form.undoStack(); }
    // Undo and redo go through the Edit menu actions rather than the stack, so the actions' wiring
    // is tested too.
    void undo() { form.actions().Undo->trigger(); }
    void redo() { form.actions().Redo->trigger(); }

    // The pointer is pressed at the element's centre, moved halfway, then moved the whole way and
    // released. For by = {37, -50} the middle point is at + {19, -25}, because QPoint division
    // rounds. The two moves make the form see a real motion before the release.
    void drag(QWidget* element, QPoint by, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint at = element->geometry().center();
        QTest::mousePress(form.clientArea(), button, {}, at);
        QTest::mouseMove(form.clientArea(), at + by / 2);
        QTest::mouseMove(form.clientArea(), at + by);
        QTest::mouseRelease(form.clientArea(), button, {}, at + by);
    }

    // A picture-menu command on `element`, answering its dialogs with `answers`.
    void pictureCommand(QWidget* element, QAction* TMainActions::*item,
                        std::vector<TScriptedModal::Answer> answers = {}) {
        // Answers are queued before anything runs, so each dialog the command opens takes the next
        // one in order. An empty list makes every dialog get no scripted answer.
        for (auto& a : answers)
            modal->answer(std::move(a));
        // Both popup handlers are called before the item is triggered, so the item acts on what
        // they set up for `element`.
        form.Image1ContextPopup(element);
        form.GroupImagePopup();
        (form.actions().*item)->trigger();
    }

    // Works like pictureCommand but calls only the text popup handler. Its answers have no
    // default, so every call says what its dialogs get.
    void textCommand(QWidget* element, QAction* TMainActions::*item,
                     std::vector<TScriptedModal::Answer> answers) {
        for (auto& a : answers)
            modal->answer(std::move(a));
        form.UsernameLabelContextPopup(element);
        (form.actions().*item)->trigger();
    }

    // Opened as "Открыть скин..." opens it, but without waiting in its own loop.
    void applyFromChooser(const QString& name) {
        // The chooser fills its list when it is shown, hence the wait for it to become active.
        // value(0) gives null when no item matches exactly, instead of indexing out of range.
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser)); // lists the skins
        chooser->ListBox1()->setCurrentItem(
            chooser->ListBox1()->findItems(name, Qt::MatchExactly).value(0));
        QTest::mouseClick(chooser->Button2(), Qt::LeftButton);
        chooser->hide();
    }

    QString gameFile(const QString& relative) const { return game.file(relative); }
    TImage* panel(const char* key) const {
        return form.picture(elements::panel(QLatin1String(key)));
    }

    // Members are built in declaration order and destroyed in reverse. The game folder and the
    // modal guard therefore exist before the form is built and outlive it.
    TDemoGameFolder game;
    TScriptedModalGuard modal;
    TMainForm form;
    TChSkin* chooser = nullptr;
    bool shown = false;
};

// One row of the edit table. `step` must match the text the Undo and Redo actions show after their
// verb.
struct Edit {
    const char* name;
    QString step; // the step's name in the Edit menu
    std::function<void()> run;
};

// The mock-up as an undo step must give it back: the skin and what follows it on screen.
struct Seen {
    TSkinState skin;
    TEditView view;
};
// Captures both halves that an undo step must restore: the skin state and the edit view.
Seen seen(const TMainForm& form) {
    return {skinState(form), form.editState().view};
}
// An empty difference text means the skins match. Properties are compared on their own, and the
// views with ==, inside EXPECT_TRUE.
void expectSeen(const TMainForm& form, const Seen& expected, const char* when) {
    SCOPED_TRACE(when);
    const Seen now = seen(form);
    EXPECT_EQ(describeDifference(now.skin, expected.skin), QString());
    EXPECT_EQ(now.skin.properties, expected.skin.properties);
    EXPECT_TRUE(now.view == expected.view);
}

// Edits run one after another on the same form, and each must add exactly one step. Undo must then
// give back the state before it and redo the state after it.
TEST_F(Undo, EveryEditIsOneStepThatUndoAndRedoGiveBackExactly) {
    ASSERT_TRUE(shown);
    // Broken.zvs is Sumerki with one picture path pointing at a file that doesn't exist, so
    // loading it fails part way through.
    QFile::copy(gameFile(u"Skins/Sumerki.zvs"_s), gameFile(u"Skins/Broken.zvs"_s));
    {
        // Stops at the Computer panel, after the buttons and the taskbar changed.
        QFile broken(gameFile(u"Skins/Broken.zvs"_s));
        ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
        QByteArray text = broken.readAll();
        text.replace("Computer=Sumerki\\Computer.jpg", "Computer=Sumerki\\Missing.jpg");
        // Truncating first leaves only the edited text in the file. The replacement is one
        // character shorter than the original.
        broken.resize(0);
        broken.write(text);
    }
    // This choice is applied twice: first as is, then with only bold cleared and the same colour.
    // That checks that a change of style alone still counts as a step.
    const TFontChoice bold{[] {
                               QFont f(u"DejaVu Sans"_s, 12);
                               f.setBold(true);
                               return f;
                           }(),
                           0x0000FF};
    const std::vector<Edit> edits = {
        {"drag the Start button", u"перемещение"_s,
         [&] {
             // Moves the element by 37 right and 50 up.
             drag(form.buttons()[1], {37, -50});
         }},
        {"drag a caption text with the right button", u"перемещение"_s,
         [&] {
             // The right button must also move an element and record a step.
             drag(form.dateLabel(), {-20, 15}, Qt::RightButton);
         }},
        {"taskbar centred", u"выравнивание по центру"_s, [&] { form.actions().N21->trigger(); }},
        {"buttons to the bottom edge", u"выравнивание кнопок по нижнему краю"_s,
         [&] { form.actions().N32->trigger(); }},
        {"all centred", u"выравнивание всего по центру"_s, [&] { form.actions().N35->trigger(); }},
        {"panel picture loaded", u"загрузку изображения"_s,
         [&] {
             // Loads the picture named by the single answer into the Computer panel.
             pictureCommand(panel("Computer"), &TMainActions::N8,
                            {std::optional(gameFile(u"Skins/Sumerki/Cash.jpg"_s))});
         }},
        {"button strip loaded", u"загрузку изображения"_s,
         [&] {
             pictureCommand(form.buttons()[3], &TMainActions::N8,
                            {std::optional(gameFile(u"Skins/Sumerki/Work.bmp"_s))});
         }},
        {"taskbar picture deleted", u"удаление изображения"_s,
         [&] { pictureCommand(form.taskbar(), &TMainActions::N9, {TMsgResult::Yes}); }},
        {"button strip deleted", u"удаление изображения"_s,
         [&] { pictureCommand(form.buttons()[5], &TMainActions::N9, {TMsgResult::Yes}); }},
        {"panel centred", u"центрирование"_s,
         [&] { pictureCommand(panel("Computer"), &TMainActions::N11); }},
        {"panel stretched", u"растягивание"_s,
         [&] { pictureCommand(panel("Software"), &TMainActions::N12); }},
        {"panel transparent", u"изменение прозрачности"_s,
         [&] { pictureCommand(panel("Hacking"), &TMainActions::N14); }},
        {"button transparent", u"изменение прозрачности"_s,
         [&] { pictureCommand(form.buttons()[2], &TMainActions::N14); }},
        {"caption font", u"изменение шрифта"_s,
         [&] {
             textCommand(form.usernameLabel(), &TMainActions::N15,
                         {std::optional(TFontChoice{QFont(u"DejaVu Serif"_s, 14), 0x00FF00})});
         }},
        {"panel font in bold", u"изменение шрифта"_s,
         [&] {
             // The target is the form itself. It gets two answers: a font choice, then an Ok for a
             // message that follows.
             textCommand(&form, &TMainActions::N15, {std::optional(bold), TMsgResult::Ok});
         }},
        {"panel font back to the regular style alone", u"изменение шрифта"_s,
         [&] {
             QFont regular = bold.font;
             regular.setBold(false);
             textCommand(&form, &TMainActions::N15,
                         {std::optional(TFontChoice{regular, bold.color})});
         }},
        {"caption colour", u"изменение цвета"_s,
         [&] {
             textCommand(form.label45(), &TMainActions::N16, {std::optional<TColor>(0x123456)});
         }},
        {"window colour", u"изменение цвета"_s,
         [&] { textCommand(&form, &TMainActions::N16, {std::optional<TColor>(0x654321)}); }},
        {"author information", u"изменение информации об авторе"_s,
         [&] {
             // Three text answers, taken in order by the three dialogs the command opens.
             for (const QString& text : {u"Ёжик"_s, u"hedgehog@example.org"_s, u"туман"_s})
                 modal->answer(std::optional(text));
             form.actions().N36->trigger();
         }},
        {"another skin from the chooser", u"загрузку скина"_s,
         [&] { applyFromChooser(u"Sumerki"_s); }},
        {"the first skin again", u"загрузку скина"_s, [&] { applyFromChooser(u"Keramik"_s); }},
        {"a skin that fails half-way", u"загрузку скина"_s, [&] { applyFromChooser(u"Broken"_s); }},
    };
    // Each edit starts from the state the previous edit left, because every iteration ends after a
    // redo.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // Every step is tried on top of the ones before.
        const Seen before = seen(form);
        const int steps = stack().count();
        e.run();
        const Seen after = seen(form);
        // A fatal assertion, because the later edits build on this one and checking them would
        // mean nothing.
        ASSERT_EQ(stack().count(), steps + 1) << "one step";
        // The edit must have changed something visible. Otherwise the undo and redo checks below
        // would pass without proving anything.
        ASSERT_TRUE(!describeDifference(before.skin, after.skin).isEmpty() ||
                    !(before.view == after.view));
        EXPECT_EQ(form.actions().Undo->text(), u"&Отменить "_s + e.step);
        EXPECT_TRUE(form.actions().Undo->isEnabled());
        // Pushing a new step clears the redo side, so Redo must be off right after any edit.
        EXPECT_FALSE(form.actions().Redo->isEnabled());

        // Undo and redo happen inside the loop, so the next edit starts from the redone state,
        // `after`.
        undo();
        expectSeen(form, before, "undone");
        EXPECT_EQ(form.actions().Redo->text(), u"&Повторить "_s + e.step);
        EXPECT_TRUE(form.actions().Redo->isEnabled());
        redo();
        expectSeen(form, after, "redone");
    }
    // All the way back to the skin as started.
    while (stack().canUndo())
        undo();
    // With no steps left, the Undo text drops its step name and keeps only the verb.
    EXPECT_FALSE(form.actions().Undo->isEnabled());
    EXPECT_EQ(form.actions().Undo->text(), u"&Отменить"_s);
}

// Each entry either does nothing or fails or is cancelled. The stack count must not move for any
// of them.
TEST_F(Undo, AnEditThatChangesNothingLeavesNoStep) {
    ASSERT_TRUE(shown);
    const QString broken = game.file(u"broken.jpg"_s);
    samples::writeDamagedJpeg(broken);
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"a press and release in place",
         [&] {
             // A press and release at the same point: a drag of zero length.
             const QPoint at = form.buttons()[4]->geometry().center();
             QTest::mouseClick(form.clientArea(), Qt::LeftButton, {}, at);
         }},
        {"a picture refused with an error",
         [&] { pictureCommand(panel("Computer"), &TMainActions::N8, {std::optional(broken)}); }},
        {"a picture dialog cancelled", [&] { pictureCommand(form.taskbar(), &TMainActions::N8); }},
        {"a deletion not confirmed",
         [&] { pictureCommand(form.buttons()[1], &TMainActions::N9, {TMsgResult::No}); }},
        {"a font dialog cancelled", [&] { textCommand(&form, &TMainActions::N15, {}); }},
        {"the author information kept",
         [&] {
             // Three empty answers, one for each of the author dialogs.
             for (int i = 0; i < 3; ++i)
                 modal->answer(std::optional<QString>());
             form.actions().N36->trigger();
         }},
        {"the taskbar moved to where it is", [&] { form.actions().N24->trigger(); }},
    };
    // This edit is triggered once before the loop, so the same edit in the table repeats it and
    // changes nothing. The step pushed here comes before every count taken in the loop.
    form.actions().N24->trigger(); // the taskbar at the left edge
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        const int steps = stack().count();
        edit();
        EXPECT_EQ(stack().count(), steps);
    }
    // Only the damaged JPEG was expected to bring up a report dialog, so at least one modal call
    // must have been made.
    EXPECT_FALSE(modal->calls().empty()) << "the refused picture was reported";
}

// The title carries a trailing '*' whenever the skin differs from the last saved state, and that
// state follows the undo history.
TEST_F(Undo, TheTitleMarksWhatIsUnsavedAndASaveAfterUndoWritesTheUndoneSkin) {
    ASSERT_TRUE(shown);
    const auto title = [&] { return form.windowHandle()->title(); };
    const QString clean = u"Тессарин для игры Зелвора 4"_s;
    const QString marked = clean + u'*';
    EXPECT_EQ(title(), clean) << "the skin as started";
    const TSkinState started = skinState(form);

    drag(form.buttons()[6], {0, -30});
    EXPECT_EQ(title(), marked);
    undo();
    EXPECT_EQ(title(), clean);
    redo();
    EXPECT_EQ(title(), marked);

    // The save happens in the undone state, so that state becomes the clean point. Redoing past it
    // marks the title again, and undoing back clears the mark.
    undo();
    modal->answer(std::optional(u"Отменённый"_s)); // the name
    modal->answer(TMsgResult::No);                 // not the game's default skin
    form.actions().N5->trigger();
    EXPECT_EQ(title(), clean) << "saved";
    redo();
    EXPECT_EQ(title(), marked);
    undo();
    EXPECT_EQ(title(), clean);

    // A second form loads the saved file. Matching the skin as started proves the save wrote the
    // undone skin and not the redo side.
    TMainForm reopened(nullptr, false);
    reopened.setGameDir(form.gameDir());
    LoadSkin(reopened, form.gameDir() + u"\\Skins\\Отменённый.zvs"_s);
    EXPECT_EQ(describeDifference(skinState(reopened), started), QString());
    EXPECT_EQ(skinState(reopened).properties, started.properties);
}

// The history holds the pictures: with the skins' files gone, undo and redo still give back
// both skins whole.
TEST_F(Undo, UndoAndRedoNeedNoFile) {
    // The whole Skins folder is deleted before undoing. Undo and redo must rebuild both skins from
    // memory, without any error dialog.
    ASSERT_TRUE(shown);
    const TSkinState keramik = skinState(form);
    applyFromChooser(u"Sumerki"_s);
    const TSkinState sumerki = skinState(form);
    ASSERT_FALSE(describeDifference(keramik, sumerki).isEmpty());
    ASSERT_TRUE(QDir(game.file(u"Skins"_s)).removeRecursively());
    undo();
    EXPECT_EQ(describeDifference(skinState(form), keramik), QString());
    redo();
    EXPECT_EQ(describeDifference(skinState(form), sumerki), QString());
    EXPECT_TRUE(modal->calls().empty()) << "no error was reported";
}

TEST_F(Undo, FoldsStayAsTheyAreAndTheUnfoldLimitFollowsItsStep) {
    ASSERT_TRUE(shown);
    const int limit = form.unfoldLimit();
    // Moves the Start button 200 up. At release the unfold limit becomes the button's new top.
    drag(form.buttons()[1], {0, -200}); // the Start button sets the limit at its release
    const int raised = form.unfoldLimit();
    ASSERT_EQ(raised, form.buttons()[1]->y());
    ASSERT_NE(raised, limit);

    QGroupBox* computer = form.groupBoxes()[2];
    const QRect open = computer->geometry();
    // Folding a group box is not a step. Undo and redo therefore only move the unfold limit and
    // leave the fold as it is.
    form.GroupBox2Click();
    const QRect folded = computer->geometry();
    ASSERT_NE(folded, open);
    undo();
    EXPECT_EQ(form.unfoldLimit(), limit);
    EXPECT_EQ(computer->geometry(), folded);
    redo();
    EXPECT_EQ(form.unfoldLimit(), raised);
    EXPECT_EQ(computer->geometry(), folded);
}

TEST_F(Undo, TheEditMenuSitsBetweenFileAndExtraWithTheStandardKeys) {
    ASSERT_TRUE(shown);
    const QList<QAction*> bar = form.mainMenu1()->actions();
    // The bar has four menus, with Edit second, between the first and third entries.
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0], form.actions().N1);
    EXPECT_EQ(bar[1], form.actions().EditMenu);
    EXPECT_EQ(bar[2], form.actions().N19);
    EXPECT_EQ(form.actions().EditMenu->text(), u"П&равка"_s);
    EXPECT_EQ(form.actions().EditMenu->menu()->actions(),
              (QList<QAction*>{form.actions().Undo, form.actions().Redo}));
    EXPECT_FALSE(form.actions().Undo->isEnabled()) << "the skin as started is no step";
    EXPECT_FALSE(form.actions().Redo->isEnabled());

    // Key shortcuts only reach an active window, so the form is activated before the keys are
    // sent.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QPoint start = form.buttons()[7]->pos();
    drag(form.buttons()[7], {25, 5});
    const QPoint moved = form.buttons()[7]->pos();
    ASSERT_NE(moved, start);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.buttons()[7]->pos(), start) << "Ctrl+Z";
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form.buttons()[7]->pos(), moved) << "Ctrl+Y";
    // After Ctrl+Z the button is back at `start`. Ctrl+Shift+Z must then return it to `moved`,
    // just as Ctrl+Y did.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.buttons()[7]->pos(), moved) << "Ctrl+Shift+Z";
}

// A JPEG keeps only its file (and what its last drawing decoded), and the history counts
// that, not its decoded size: three loads of large JPEGs stay three steps.
TEST_F(Undo, AJpegCountsAsTheFileItKeeps) {
    ASSERT_TRUE(shown);
    const TSkinState first = skinState(form);
    constexpr int Width = 8192;
    // 8192 × 4096 × 4 bytes is 134,217,728, exactly 128 MiB for each decoded picture.
    constexpr int Height = 4096; // 128 MB decoded: two of them would pass the limit
    qint64 files = 0;
    for (const uchar shade : {40, 120, 200}) {
        // Every row holds one shade, so the encoded files stay far smaller than the decoded
        // pictures.
        const std::vector<uchar> row(size_t(Width) * 3, shade);
        const QByteArray bytes = samples::jpeg(Width, Height, samples::JpegKind::Baseline,
                                               [&](int) { return row.data(); });
        files += bytes.size();
        const QString file = gameFile(u"Large%1.jpg"_s.arg(shade));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        pictureCommand(panel("Computer"), &TMainActions::N8, {std::optional(file)});
        ASSERT_EQ(panel("Computer")->picture().size(), QSize(Width, Height));
        // Gives the panel time to paint, so the decode a drawing causes is part of what the
        // history holds.
        QTest::qWait(10); // drawn, as the user sees it
    }
    EXPECT_EQ(stack().count(), 3);
    // What the history holds may go beyond the three files by less than 16 MiB. Counting decoded
    // sizes instead would go far above that.
    EXPECT_LT(form.history().heldBytes(), files + (qint64(16) << 20));
    for (int i = 0; i < 3; ++i)
        undo();
    EXPECT_EQ(describeDifference(skinState(form), first), QString());
}

// Pictures only the history holds are bounded: beyond the limit the oldest steps go.
TEST_F(Undo, TheOldestStepsGoWhenTheirPicturesPassTheMemoryLimit) {
    ASSERT_TRUE(shown);
    const auto load = [&](const char* file) {
        pictureCommand(panel("Computer"), &TMainActions::N8,
                       {std::optional(game.file(QLatin1String(file)))});
    };
    // This step holds no picture but is the oldest, so it is dropped first.
    drag(form.buttons()[2], {10, 10}); // holds no picture, but is the oldest
    load("Skins/Sumerki/Computer.jpg");
    const qint64 one = panel("Computer")->picture().sharedBytes();
    // The limit is one and a half pictures. If one picture were 100 KB, the limit would be 150 KB,
    // and the 200 KB of two held pictures would pass it.
    form.history().setMemoryLimit(one + one / 2);
    ASSERT_EQ(stack().count(), 2);
    EXPECT_GT(form.history().heldBytes(), 0) << "Keramik's picture";
    const TSkinState first = skinState(form);
    load("Skins/Keramik/Computer.jpg"); // Keramik's and Sumerki's pictures held: too much
    // The count would be three with the new step. The drag and the first load are dropped, and
    // dropping the load frees Keramik's picture. That leaves one step.
    EXPECT_EQ(stack().count(), 1);
    EXPECT_LE(form.history().heldBytes(), one + one / 2);
    EXPECT_TRUE(form.isWindowModified());
    undo();
    EXPECT_EQ(describeDifference(skinState(form), first), QString());
    EXPECT_FALSE(stack().canUndo());
    // The unmodified state was dropped from the history, so no undo can return to a clean title.
    EXPECT_TRUE(form.isWindowModified()) << "the skin as loaded is gone from the history";
}

// The default limit itself, with button pictures of 128 MB each that are never drawn, so
// that the system lends their pages only when touched: the history keeps the steps whose
// pictures come to 256 MB, and drops the oldest beyond.
TEST(EditHistory, TheDefaultLimitHolds256MBOfPictures) {
    // Each case records `pictures` steps, and each step keeps the state before it. With 3 pictures
    // the steps hold nothing, p1 and p2: 256 MB, so all 3 stay. With 4 pictures they hold nothing,
    // p1, p2 and p3: 384 MB. Dropping the first two steps leaves 256 MB in 2 steps.
    const struct {
        const char* name;
        int pictures; // each put on the Start button by a step of its own
        int kept;     // steps
    } cases[] = {
        {"two pictures held, 256 MB", 3, 3},
        {"three held: the two oldest steps go, which hold the first", 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEditState now;
        // The history reads the current state through the first callback. The second callback
        // applies a state and does nothing here, so only the recording is tested.
        TEditHistory history([&] { return now; },
                             [](const TSkin&, const TSkinParts&, const TEditView&) {});
        for (int i = 0; i < c.pictures; ++i) {
            const TEditState before = now;
            // The image is allocated but never filled. Its pages stay untouched, so the test does
            // not need 128 MB of real memory for each picture.
            now.skin.buttons[0].strip = QImage(8192, 4096, QImage::Format_RGB32);
            ASSERT_EQ(now.skin.buttons[0].strip.sizeInBytes(), qint64(128) << 20);
            history.record(u"загрузку картинки"_s, before);
        }
        EXPECT_EQ(history.stack().count(), c.kept);
    }
}

} // namespace
