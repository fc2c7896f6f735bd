// Pointer events go through the window, as the system delivers them: the pressed element
// keeps the pointer until its release, and the context menu event follows the right press.
#define QTEST_QPA_MOUSE_HANDLING

#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "support/ScriptedModal.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A shown mock-up in its design state, driven by pointer positions in client coordinates;
// the window decides which element gets each event.
class TPointer {
public:
    TPointer() {
        form.show();
        shown = QTest::qWaitForWindowExposed(&form);
    }
    void press(Qt::MouseButton button, QPoint at) {
        QTest::mousePress(form.clientArea(), button, {}, at);
    }
    void moveTo(QPoint at) { QTest::mouseMove(form.clientArea(), at); }
    void release(Qt::MouseButton button, QPoint at) {
        QTest::mouseRelease(form.clientArea(), button, {}, at);
    }
    // A press right after the last release, as a quick second click makes it. QTest spaces
    // every release from the next press by the double-click time, so that no test makes a
    // double-click by chance; undone here, the window turns the press into a double-click.
    void pressAgain(Qt::MouseButton button, QPoint at) {
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        press(button, at);
    }

    TMainForm form{nullptr, false};
    bool shown = false;
};

// Every other draggable element, with its place.
std::vector<std::pair<QWidget*, QPoint>> othersOf(const TMainForm& f, const QWidget* dragged) {
    std::vector<std::pair<QWidget*, QPoint>> others;
    std::vector<QWidget*> all = {f.images()[4], f.usernameLabel(), f.dateLabel(), f.label45()};
    for (size_t i = 1; i <= 10; ++i)
        all.push_back(f.buttons()[i]);
    for (QWidget* w : all)
        if (w != dragged)
            others.emplace_back(w, w->pos());
    return others;
}

struct DragCase {
    const char* name;
    const char* element;
    Qt::MouseButton button;
    QPoint pressAt;
    std::vector<QPoint> moves;
    QPoint expected;
};

TEST(Dragging, ThePressedElementFollowsThePointer) {
    const std::vector<DragCase> cases = {
        {"button keeps its grab point",
         "BmpButton1",
         Qt::LeftButton,
         {397, 579},
         {{417, 589}},
         {412, 586}},
        {"button across other buttons",
         "BmpButton2",
         Qt::LeftButton,
         {441, 577},
         {{470, 580}, {500, 578}, {300, 100}},
         {299, 99}},
        {"taskbar image 40 to the left, not what lies on it",
         "Image4",
         Qt::LeftButton,
         {700, 563},
         {{660, 563}},
         {592, 560}},
        {"caption text", "DateLabel", Qt::LeftButton, {680, 548}, {{500, 300}}, {495, 296}},
        {"pointer leaving the window keeps a negative Left",
         "BmpButton1",
         Qt::LeftButton,
         {395, 580},
         {{100, 580}, {-30, 650}},
         {-33, 646}},
        {"right button", "BmpButton9", Qt::RightButton, {610, 580}, {{610, 380}}, {608, 376}},
        {"middle button", "Label45", Qt::MiddleButton, {770, 550}, {{775, 560}}, {770, 558}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPointer pointer;
        ASSERT_TRUE(pointer.shown);
        TMainForm& f = pointer.form;
        f.buttons()[8]->move(584, 500); // a release takes Start's Top, not the smallest
        QWidget* element = f.findChild<QWidget*>(QLatin1String(c.element));
        const auto others = othersOf(f, element);

        pointer.press(c.button, c.pressAt);
        EXPECT_TRUE(f.dragActive());
        for (QPoint at : c.moves)
            pointer.moveTo(at);
        EXPECT_EQ(element->pos(), c.expected);
        pointer.release(c.button, c.moves.back());
        f.groupImage()->close();

        EXPECT_EQ(element->pos(), c.expected);
        EXPECT_FALSE(f.dragActive());
        EXPECT_EQ(f.unfoldLimit(), f.buttons()[1]->y());
        for (const auto& [other, at] : others)
            EXPECT_EQ(other->pos(), at) << other->objectName().toStdString();
    }
}

// A right click runs the press and release, leaves the element in place and then opens its
// context menu; a right drag moves it first.
TEST(Dragging, RightClickOpensTheMenuAfterTheRelease) {
    for (const QPoint releaseAt : {QPoint(397, 579), QPoint(297, 479)}) {
        TPointer pointer;
        ASSERT_TRUE(pointer.shown);
        TMainForm& f = pointer.form;
        TBmpButton* start = f.buttons()[1];
        start->move(392, 400);
        f.setUnfoldLimit(7);

        pointer.press(Qt::RightButton, {397, 403});
        EXPECT_FALSE(f.groupImage()->isVisible()) << "the menu waits for the release";
        pointer.moveTo(releaseAt - QPoint(0, 176));
        pointer.release(Qt::RightButton, releaseAt - QPoint(0, 176));

        EXPECT_TRUE(f.groupImage()->isVisible());
        EXPECT_EQ(f.contextElement(), start);
        EXPECT_EQ(start->pos(), releaseAt - QPoint(5, 179));
        EXPECT_FALSE(f.dragActive());
        EXPECT_EQ(f.unfoldLimit(), start->y());
        f.groupImage()->close();
    }
}

// A dragged button shows its pressed frame all along and is not clicked by the release that
// ends the drag; pressed and released in place it clicks as any button does.
TEST(Dragging, ADraggedButtonStaysPressedAndDoesNotClick) {
    TPointer pointer;
    ASSERT_TRUE(pointer.shown);
    TMainForm& f = pointer.form;
    TBmpButton* home = f.buttons()[10];
    int clicks = 0;
    QObject::connect(home, &QAbstractButton::clicked, [&] { ++clicks; });

    pointer.press(Qt::LeftButton, {420, 580});
    for (int step = 1; step <= 4; ++step) {
        pointer.moveTo({420 + 30 * step, 580 - 20 * step});
        EXPECT_TRUE(home->isDown()) << step;
    }
    pointer.release(Qt::LeftButton, {540, 500});
    EXPECT_EQ(home->pos(), QPoint(536, 496));
    EXPECT_FALSE(home->isDown());
    EXPECT_EQ(clicks, 0);

    pointer.press(Qt::LeftButton, {540, 500});
    pointer.release(Qt::LeftButton, {540, 500});
    EXPECT_EQ(home->pos(), QPoint(536, 496));
    EXPECT_EQ(clicks, 1);

    // Without a press the pointer moves over elements and nothing follows it.
    pointer.moveTo({541, 501});
    pointer.moveTo({640, 570});
    EXPECT_EQ(home->pos(), QPoint(536, 496));
    EXPECT_EQ(f.images()[4]->pos(), QPoint(632, 560));
}

// A drag is one step from the press of its button to that button's release: another button
// pressed and released in between neither ends it nor moves its grab point, nor clicks or
// opens a menu on the way.
TEST(Dragging, OtherButtonsDuringADragLeaveItOneStep) {
    const struct {
        const char* name;
        Qt::MouseButton drag;
        Qt::MouseButton other;
    } cases[] = {
        {"right click during a left drag", Qt::LeftButton, Qt::RightButton},
        {"left click during a right drag", Qt::RightButton, Qt::LeftButton},
        {"middle click during a left drag", Qt::LeftButton, Qt::MiddleButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPointer pointer;
        ASSERT_TRUE(pointer.shown);
        TMainForm& f = pointer.form;
        TBmpButton* home = f.buttons()[10];
        const QPoint start = home->pos();
        int clicks = 0;
        QObject::connect(home, &QAbstractButton::clicked, [&] { ++clicks; });

        pointer.press(c.drag, {420, 580});
        pointer.moveTo({450, 580});
        EXPECT_FALSE(f.groupImage()->isVisible());
        pointer.press(c.other, {452, 578}); // a little off: the grab point stays
        EXPECT_FALSE(f.groupImage()->isVisible());
        pointer.release(c.other, {452, 578});
        EXPECT_FALSE(f.groupImage()->isVisible());
        EXPECT_TRUE(f.dragActive());
        pointer.moveTo({470, 560});
        pointer.release(c.drag, {470, 560});
        // A right drag opens its menu at its release, as a right click does.
        EXPECT_EQ(f.groupImage()->isVisible(), c.drag == Qt::RightButton);
        f.groupImage()->close();

        EXPECT_EQ(home->pos(), start + QPoint(50, -20));
        EXPECT_FALSE(f.dragActive());
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(f.isWindowModified());
        EXPECT_EQ(f.undoStack()->count(), 1);
        f.actions().Undo->trigger();
        EXPECT_EQ(home->pos(), start);
        EXPECT_FALSE(f.isWindowModified());
    }
}

// The mouse buttons' events an element receives, by type.
class TButtonEvents : public QObject {
public:
    explicit TButtonEvents(QWidget* element) { element->installEventFilter(this); }
    std::vector<QEvent::Type> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            seen.push_back(event->type());
            break;
        default:
            break;
        }
        return false;
    }
};

// A press soon after a click on the same element reaches it as a double-click; it grabs the
// element as any press does.
TEST(Dragging, AQuickSecondPressDragsToo) {
    const struct {
        const char* element;
        QPoint at;
    } cases[] = {{"BmpButton1", {397, 579}}, {"Image4", {700, 563}}, {"DateLabel", {680, 548}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        TPointer pointer;
        ASSERT_TRUE(pointer.shown);
        TMainForm& f = pointer.form;
        QWidget* element = f.findChild<QWidget*>(QLatin1String(c.element));
        const QPoint start = element->pos();
        const TButtonEvents events(element);

        pointer.press(Qt::LeftButton, c.at);
        pointer.release(Qt::LeftButton, c.at);
        pointer.pressAgain(Qt::LeftButton, c.at);
        EXPECT_TRUE(f.dragActive());
        pointer.moveTo(c.at - QPoint(50, 40));
        pointer.release(Qt::LeftButton, c.at - QPoint(50, 40));

        EXPECT_EQ(events.seen, (std::vector<QEvent::Type>{
                                   QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                   QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}));
        EXPECT_EQ(element->pos(), start - QPoint(50, 40));
        EXPECT_FALSE(f.dragActive());
    }
}

} // namespace
