// Pointer events go through the window, as the system delivers them.
#define QTEST_QPA_MOUSE_HANDLING

#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/PlacementMarks.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "support/ScriptedModal.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The mock-up in its design state, shown.
class Placement : public ::testing::Test {
protected:
    Placement() {
        form.show();
        shown = QTest::qWaitForWindowExposed(&form);
    }

    QWidget* client() const { return form.clientArea(); }
    QUndoStack& stack() { return *form.undoStack(); }

    // A click on an element makes it the current one: at a point where it shows, not
    // covered by another.
    void click(QWidget* element, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(client(), button, {}, visiblePoint(element));
    }
    QPoint visiblePoint(QWidget* element) const {
        const QRect r = element->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                QWidget* hit = client()->childAt(x, y);
                if (hit == element || element->isAncestorOf(hit))
                    return {x, y};
            }
        ADD_FAILURE() << "no visible point";
        return r.center();
    }
    // A key as the window's focused widget gets it.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = form.focusWidget() ? form.focusWidget() : &form;
        QTest::keyClick(target, k, mods);
    }
    // Presses `element` in its middle and moves the pointer so that, by the plain drag
    // arithmetic, its corner goes to `to`; the button stays held.
    void dragTowards(QWidget* element, QPoint to, Qt::KeyboardModifiers mods = {}) {
        const QPoint grab = visiblePoint(element);
        QTest::mousePress(client(), Qt::LeftButton, {}, grab);
        const QPoint end = grab + (to - element->pos());
        QTest::mouseEvent(QTest::MouseMove, client(), Qt::NoButton, mods, (grab + end) / 2);
        QTest::mouseEvent(QTest::MouseMove, client(), Qt::NoButton, mods, end);
        m_pointer = end;
    }
    void release() { QTest::mouseRelease(client(), Qt::LeftButton, {}, m_pointer); }
    QPoint pointer() const { return m_pointer; }

    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};
    bool shown = false;

private:
    QPoint m_pointer;
};

TEST_F(Placement, ArrowKeysMoveTheCurrentElementByOneOrTenWithShift) {
    ASSERT_TRUE(shown);
    struct Case {
        const char* name;
        std::function<QWidget*()> element;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPoint by;
    };
    // Each row on an element of its own: keys on the element moved last would go on its run.
    const std::vector<Case> cases = {
        {"button left", [&] { return form.buttons()[3]; }, Qt::Key_Left, {}, {-1, 0}},
        {"button right by ten",
         [&] { return form.buttons()[4]; },
         Qt::Key_Right,
         Qt::ShiftModifier,
         {10, 0}},
        {"taskbar up", [&] { return form.taskbar(); }, Qt::Key_Up, {}, {0, -1}},
        {"button down by ten",
         [&] { return form.buttons()[5]; },
         Qt::Key_Down,
         Qt::ShiftModifier,
         {0, 10}},
        {"caption down", [&] { return form.dateLabel(); }, Qt::Key_Down, {}, {0, 1}},
        {"caption up by ten",
         [&] { return form.label45(); },
         Qt::Key_Up,
         Qt::ShiftModifier,
         {0, -10}},
        {"caption left by ten",
         [&] { return form.usernameLabel(); },
         Qt::Key_Left,
         Qt::ShiftModifier,
         {-10, 0}},
        {"button right", [&] { return form.buttons()[7]; }, Qt::Key_Right, {}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* element = c.element();
        click(element);
        ASSERT_EQ(form.currentElement(), element);
        const QPoint start = element->pos();
        const int steps = stack().count();
        key(c.key, c.mods);
        EXPECT_EQ(element->pos(), start + c.by);
        EXPECT_EQ(stack().count(), steps + 1);
        EXPECT_EQ(form.actions().Undo->text(), u"&Отменить перемещение"_s);
        auto* coordinates = client()->findChild<QLabel*>(u"Coordinates"_s);
        ASSERT_TRUE(coordinates);
        EXPECT_TRUE(coordinates->isVisible());
        EXPECT_EQ(coordinates->text(), u"%1, %2"_s.arg(element->x()).arg(element->y()));
    }
}

TEST_F(Placement, ARunOfKeysIsOneStepUntilAnotherStepComesBetween) {
    ASSERT_TRUE(shown);
    QWidget* button = form.buttons()[2];
    const QPoint start = button->pos();
    click(button);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(button->pos(), start + QPoint(2, 10));
    EXPECT_EQ(stack().count(), 1);
    form.actions().Undo->trigger();
    EXPECT_EQ(button->pos(), start);
    form.actions().Redo->trigger();
    EXPECT_EQ(button->pos(), start + QPoint(2, 10));

    // A drag of another element is a step between: the next keys make a step of their own.
    dragTowards(form.taskbar(), form.taskbar()->pos() + QPoint(5, 5));
    release();
    click(button);
    key(Qt::Key_Left);
    EXPECT_EQ(stack().count(), 3);
    form.actions().Undo->trigger();
    EXPECT_EQ(button->pos(), start + QPoint(2, 10));

    // Keys that bring it back to where the run began leave no step.
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    EXPECT_EQ(stack().count(), 2);
}

TEST_F(Placement, AKeyboardMoveSetsTheUnfoldLimitAsAReleaseDoes) {
    ASSERT_TRUE(shown);
    form.setUnfoldLimit(0);
    click(form.buttons()[1]);
    const int limitAfterClick = form.unfoldLimit();
    EXPECT_EQ(limitAfterClick, form.buttons()[1]->y());
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(form.unfoldLimit(), limitAfterClick - 10);
    click(form.buttons()[4]);
    form.setUnfoldLimit(0);
    key(Qt::Key_Down);
    EXPECT_EQ(form.unfoldLimit(), form.buttons()[1]->y()) << "from the Start button's Top";

    // A run of keys is one step, which gives back the limit its last key left.
    click(form.buttons()[1]);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Up);
    form.actions().Undo->trigger();
    form.actions().Redo->trigger();
    EXPECT_EQ(form.unfoldLimit(), form.buttons()[1]->y());
}

TEST_F(Placement, EscapeOrAPressElsewhereClearsTheCurrentElementAndItsFrame) {
    ASSERT_TRUE(shown);
    QTest::mouseMove(client(), QPoint(795, 595));
    const QImage plain = client()->grab().toImage();
    struct Case {
        const char* name;
        std::function<void()> clear;
    };
    const std::vector<Case> cases = {
        {"Escape", [&] { key(Qt::Key_Escape); }},
        {"a press on a panel picture", [&] { click(form.images()[1]); }},
        {"a press on the background",
         [&] { QTest::mouseClick(client(), Qt::LeftButton, {}, QPoint(795, 595)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* caption = form.usernameLabel();
        click(caption);
        ASSERT_EQ(form.currentElement(), caption);
        EXPECT_NE(client()->grab().toImage(), plain) << "the frame shows";
        c.clear();
        EXPECT_EQ(form.currentElement(), nullptr);
        const QPoint at = caption->pos();
        key(Qt::Key_Left);
        EXPECT_EQ(caption->pos(), at) << "no element to move";
        QTest::mouseMove(client(), QPoint(795, 595));
        EXPECT_EQ(client()->grab().toImage(), plain) << "the frame is gone";
    }
}

// The current element's mark is its own: a solid line just outside the element and white
// squares on its corners, in a colour of their own. A focused button still draws its dotted
// focus rectangle on its outermost pixels, and the mark leaves them as the button drew them.
TEST_F(Placement, TheCurrentElementsMarkIsNothingLikeTheFocusRectangle) {
    ASSERT_TRUE(shown);
    TBmpButton* button = form.buttons()[5];
    button->setGeometry(300, 300, 40, 30); // clear of the others, so only its own marks show
    click(button);
    ASSERT_EQ(form.currentElement(), button);
    ASSERT_TRUE(button->hasFocus());
    QTest::mouseMove(client(), QPoint(795, 595));
    const QImage marked = client()->grab().toImage();
    form.setCurrentElement(nullptr);
    const QImage plain = client()->grab().toImage();

    const QRect g = button->geometry();
    const auto coloured = [&](QPoint p) { return marked.pixelColor(p).hsvSaturation() > 150; };
    struct Case {
        const char* name;
        QPoint at;
    };
    const std::vector<Case> marks = {
        {"the line above", {g.center().x(), g.top() - 1}},
        {"the line below", {g.center().x(), g.bottom() + 1}},
        {"the line on the left", {g.left() - 1, g.center().y()}},
        {"the line on the right", {g.right() + 1, g.center().y()}},
        {"the top left handle's edge", g.topLeft() - QPoint(4, 4)},
        {"the bottom right handle's edge", g.bottomRight() + QPoint(4, 4)},
    };
    for (const Case& c : marks) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(coloured(c.at)) << marked.pixelColor(c.at).name().toStdString();
        EXPECT_FALSE(plain.pixelColor(c.at).hsvSaturation() > 150) << "gone with the element";
    }
    EXPECT_EQ(marked.pixelColor(g.topLeft() - QPoint(1, 1)), QColor(Qt::white)) << "a handle";
    // The button's own pixels, but for the handles' corners, are the same with the mark.
    for (const QRect& band : {QRect(g.left() + 3, g.top(), g.width() - 6, g.height()),
                              QRect(g.left(), g.top() + 3, g.width(), g.height() - 6)})
        EXPECT_EQ(marked.copy(band), plain.copy(band)) << "the focus rectangle is untouched";
}

// Keys as the system delivers them, through the window to whatever has the focus: the arrows
// move the current element and leave the focus where it was.
TEST_F(Placement, ArrowKeysMoveTheCurrentElementWhateverHasTheFocus) {
    ASSERT_TRUE(shown);
    form.activateWindow();
    struct Case {
        const char* name;
        std::function<QWidget*()> current;
        std::function<void()> focus;
    };
    const std::vector<Case> cases = {
        {"a caption, the focus on a button", [&] { return form.dateLabel(); },
         [&] { form.buttons()[2]->setFocus(); }},
        {"a button, the focus on another", [&] { return form.buttons()[6]; },
         [&] { form.buttons()[1]->setFocus(); }},
        {"the taskbar, no widget focused", [&] { return form.taskbar(); },
         [&] {
             if (QWidget* focused = form.focusWidget())
                 focused->clearFocus();
         }},
        {"a button, focused itself", [&] { return form.buttons()[8]; },
         [&] { form.buttons()[8]->setFocus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* element = c.current();
        click(element);
        c.focus();
        QWidget* focused = QApplication::focusWidget();
        const QPoint start = element->pos();
        QTest::keyClick(form.windowHandle(), Qt::Key_Right);
        QTest::keyClick(form.windowHandle(), Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(element->pos(), start + QPoint(1, 10));
        EXPECT_EQ(QApplication::focusWidget(), focused);
    }
}

// Keys go to a menu open over the mock-up, not to the current element.
TEST_F(Placement, ArrowKeysInAMenuKeepTheirMeaning) {
    ASSERT_TRUE(shown);
    QWidget* button = form.buttons()[9];
    click(button);
    const QPoint at = button->pos();
    form.Image1ContextPopup(button);
    form.groupImage()->popup(form.mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.groupImage()));
    QTest::keyClick(form.groupImage(), Qt::Key_Down);
    EXPECT_NE(form.groupImage()->activeAction(), nullptr) << "the menu took the key";
    EXPECT_EQ(button->pos(), at);
    form.groupImage()->close();
    key(Qt::Key_Down);
    EXPECT_EQ(button->pos(), at + QPoint(0, 1));
}

// A neighbour (the taskbar at 200, 100, 100 x 30) and a 16 x 16 button dragged near it; the
// other elements far off, out of reach.
class Snapping : public Placement {
protected:
    Snapping() {
        int away = -2000;
        for (QWidget* w :
             {static_cast<QWidget*>(form.usernameLabel()), static_cast<QWidget*>(form.dateLabel()),
              static_cast<QWidget*>(form.label45())})
            w->move(away -= 300, -2000);
        for (size_t i = 1; i <= 10; ++i)
            if (i != 6)
                form.buttons()[i]->move(away -= 300, -2000);
        form.taskbar()->setGeometry(200, 100, 100, 30);
        button()->setGeometry(600, 450, 16, 16);
    }
    TBmpButton* button() const { return form.buttons()[6]; }
    void setSnapping(bool on) {
        if (form.snapping() != on)
            form.actions().Snapping->trigger();
    }
};

TEST_F(Snapping, ADraggedElementSnapsWithinFourPixelsUnlessCtrlIsHeld) {
    ASSERT_TRUE(shown);
    struct Case {
        const char* name;
        bool on;
        QPoint towards; // where the plain drag puts it
        Qt::KeyboardModifiers mods;
        QPoint lands;
        std::vector<int> xGuides;
        std::vector<int> yGuides;
    };
    const std::vector<Case> cases = {
        {"left edge to the neighbour's right edge", true, {303, 150}, {}, {300, 150}, {300}, {}},
        {"middle to the neighbour's middle", true, {244, 150}, {}, {242, 150}, {250}, {}},
        {"at exactly 4 pixels", true, {304, 150}, {}, {300, 150}, {300}, {}},
        {"not at 5 pixels", true, {305, 150}, {}, {305, 150}, {}, {}},
        {"middle to the screen's middle", true, {390, 150}, {}, {392, 150}, {400}, {}},
        {"top to the neighbour's bottom", true, {600, 127}, {}, {600, 130}, {}, {130}},
        {"both ways at once", true, {297, 133}, {}, {300, 130}, {300}, {130}},
        {"Ctrl suspends it", true, {303, 150}, Qt::ControlModifier, {303, 150}, {}, {}},
        {"off: exactly the plain drag", false, {303, 127}, {}, {303, 127}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSnapping(c.on);
        button()->move(600, 450);
        dragTowards(button(), c.towards, c.mods);
        EXPECT_EQ(button()->pos(), c.lands);
        EXPECT_EQ(form.placementMarks()->verticalGuides(), c.xGuides);
        EXPECT_EQ(form.placementMarks()->horizontalGuides(), c.yGuides);
        release();
        EXPECT_EQ(button()->pos(), c.lands);
        EXPECT_TRUE(form.placementMarks()->verticalGuides().empty()) << "gone at the release";
        EXPECT_TRUE(form.placementMarks()->horizontalGuides().empty());
    }
}

// The coordinates show all along a drag, snapped or not, also while the pointer rests; they
// go a moment after the release.
TEST_F(Snapping, TheCoordinatesShowWhileTheElementIsHeld) {
    ASSERT_TRUE(shown);
    auto* coordinates = client()->findChild<QLabel*>(u"Coordinates"_s);
    ASSERT_TRUE(coordinates);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "snapped" : "free");
        setSnapping(on);
        button()->move(600, 450);
        dragTowards(button(), {303, 150}); // snaps to 300 when on
        const QPoint held = button()->pos();
        for (int i = 0; i < 4; ++i) {
            QTest::mouseMove(client(), pointer() + QPoint(i % 2, 0));
            QTest::qWait(400);
            EXPECT_TRUE(coordinates->isVisible()) << "moving " << i;
        }
        QTest::qWait(1500); // the pointer rests
        EXPECT_TRUE(coordinates->isVisible());
        EXPECT_EQ(coordinates->text(), u"%1, %2"_s.arg(button()->x()).arg(button()->y()));
        if (on) {
            EXPECT_EQ(button()->pos(), held);
        }
        release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return coordinates->isHidden(); }, 5000));
    }
}

TEST_F(Snapping, TheSwitchIsOffAtFirstAndRememberedBetweenRuns) {
    ASSERT_TRUE(shown);
    EXPECT_FALSE(form.snapping());
    EXPECT_TRUE(form.actions().Snapping->isCheckable());
    EXPECT_EQ(form.actions().Snapping->text(), u"При&вязка"_s);
    EXPECT_EQ(form.actions().Snapping->parent(), form.actions().N19->menu());
    form.actions().Snapping->trigger();
    {
        const TMainForm next(nullptr, false);
        EXPECT_TRUE(next.snapping());
    }
    form.actions().Snapping->trigger();
    const TMainForm next(nullptr, false);
    EXPECT_FALSE(next.snapping());
}

TEST_F(Placement, PositionSetsLeftAndTopInOneStepOrNothingWhenCancelled) {
    ASSERT_TRUE(shown);
    struct Case {
        const char* name;
        std::function<QWidget*()> element;
        std::function<void(QWidget*)> choose; // opens the element's menu and picks the item
    };
    const auto picture = [&](QWidget* e) {
        form.Image1ContextPopup(e);
        form.GroupImagePopup();
        EXPECT_TRUE(form.actions().Position->isVisible());
        form.actions().Position->trigger();
    };
    const auto text = [&](QWidget* e) {
        form.UsernameLabelContextPopup(e);
        EXPECT_TRUE(form.actions().TextPosition->isVisible());
        form.actions().TextPosition->trigger();
    };
    const std::vector<Case> cases = {
        {"a menu button", [&] { return form.buttons()[8]; }, picture},
        {"the taskbar", [&] { return form.taskbar(); }, picture},
        {"a caption", [&] { return form.dateLabel(); }, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* element = c.element();
        const QPoint start = element->pos();
        const int steps = stack().index();
        modal->answer(std::optional<QPoint>()); // cancelled
        c.choose(element);
        EXPECT_EQ(element->pos(), start);
        EXPECT_EQ(stack().index(), steps);
        EXPECT_EQ(modal->calls().back().kind, u"position"_s);
        EXPECT_EQ(modal->calls().back().text, u"%1, %2"_s.arg(start.x()).arg(start.y()));
        const int left = 1 - element->width();
        const int top = 1 - element->height();
        EXPECT_EQ(modal->calls().back().extra, u"%1..799, %2..599"_s.arg(left).arg(top));

        // A place that would hide the element keeps one pixel of it on the screen.
        modal->answer(std::optional(QPoint(-2147483000, 123)));
        c.choose(element);
        EXPECT_EQ(element->pos(), QPoint(left, 123));
        form.actions().Undo->trigger();
        modal->answer(std::optional(QPoint(800, 9999)));
        c.choose(element);
        EXPECT_EQ(element->pos(), QPoint(799, 599));
        EXPECT_EQ(stack().index(), steps + 1);
        form.actions().Undo->trigger();
        EXPECT_EQ(element->pos(), start);
    }
    // Not offered for what does not move.
    form.Image1ContextPopup(form.images()[1]);
    form.GroupImagePopup();
    EXPECT_FALSE(form.actions().Position->isVisible());
    form.UsernameLabelContextPopup(&form);
    EXPECT_FALSE(form.actions().TextPosition->isVisible());
}

// Typed into the real dialog, a place that would hide the element keeps part of it on the
// screen.
TEST(PositionDialog, KeepsPartOfTheElementOnTheScreen) {
    TMainForm form{nullptr, false};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* button = form.buttons()[8];
    const QRect screen(0, 0, 800, 600);
    const struct {
        QString left, top;
    } cases[] = {{u"-50"_s, u"9999"_s}, {u"9999"_s, u"-9999"_s}, {u"-2147483648"_s, u"300"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.left + u", "_s + c.top).toStdString());
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            for (auto [name, text] : {std::pair{u"Left"_s, c.left}, std::pair{u"Top"_s, c.top}}) {
                auto* box = dialog->findChild<QSpinBox*>(name);
                ASSERT_TRUE(box);
                box->selectAll();
                QTest::keyClicks(box, text);
            }
            QTest::keyClick(dialog->findChild<QSpinBox*>(u"Top"_s), Qt::Key_Return);
        });
        form.Image1ContextPopup(button);
        form.GroupImagePopup();
        form.actions().Position->trigger();
        EXPECT_TRUE(button->geometry().intersects(screen)) << button->x() << ", " << button->y();
    }
}

} // namespace
