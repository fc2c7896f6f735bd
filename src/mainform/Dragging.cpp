// Dragging the menu buttons, the taskbar image and the caption texts. One drag flag and one
// grab point serve all fourteen elements; the pressed element keeps the pointer (Qt's
// implicit grab) until its release, also when the pointer leaves it or the window.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/PlacementMarks.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "skin/core/Elements.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <functional>

namespace {

using MoveHandler = void (TMainForm::*)(QWidget*, Qt::KeyboardModifiers, int, int);

// Routes an element's mouse events to the form's handlers.
//
// Two things differ from what a plain Qt widget does:
// - A pushed menu button moves under the pointer, so the move event it would get still
//   carries the position from before the move; it gets one at the grab point instead, and a
//   release after the button moved does not click it.
// - Qt opens a context menu at the right-button press on Linux and at the release on
//   Windows. The menu is held back to the release, so that a right press, moves and release
//   drag the element on every system, and the release reaches the element before the menu
//   takes the pointer.
class TDragRouter : public QObject {
public:
    TDragRouter(QWidget* element, TMainForm& form, MoveHandler move)
        : QObject(element), m_element(element), m_form(form), m_move(move) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (m_resending)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: // a quick second press grabs the element too
            return press(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return move(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return release(static_cast<QMouseEvent*>(event));
        case QEvent::ContextMenu:
            return holdMenuBack(static_cast<QContextMenuEvent*>(event));
        default:
            return false;
        }
    }

private:
    static QPoint at(const QMouseEvent* event) { return event->position().toPoint(); }

    // The buttons pressed and released while another one drags belong to its drag: the
    // element neither takes them (no pressed frame, no click) nor opens its menu. A second
    // press of the drag's own button (Qt can deliver one press twice) reaches it as before.
    bool press(QMouseEvent* event) {
        if (m_form.dragActive())
            return event->button() != m_form.dragButton();
        m_moved = false;
        if (event->button() == Qt::RightButton) {
            m_rightHeld = true;
            m_menuOwed = false;
        }
        runReported([&] {
            m_form.BmpButton1MouseDown(m_element, event->button(), event->modifiers(),
                                       at(event).x(), at(event).y());
        });
        return false;
    }

    bool move(QMouseEvent* event) {
        const QPoint before = m_element->pos();
        const QPoint p = at(event);
        const Qt::KeyboardModifiers shift = event->modifiers();
        runReported([&] { std::invoke(m_move, m_form, m_element, shift, p.x(), p.y()); });
        if (m_element->pos() == before)
            return false;
        m_moved = true;
        if (auto* button = qobject_cast<TBmpButton*>(m_element)) {
            const QPointF shift = QPointF(m_element->pos()) - QPointF(before);
            QMouseEvent here(QEvent::MouseMove, event->position() - shift, event->scenePosition(),
                             event->globalPosition(), event->button(), event->buttons(),
                             event->modifiers(), event->pointingDevice());
            resend(button, &here);
        }
        return true;
    }

    bool release(QMouseEvent* event) {
        if (m_form.dragActive() && event->button() != m_form.dragButton())
            return true;
        runReported([&] {
            m_form.BmpButton1MouseUp(m_element, event->button(), event->modifiers(), at(event).x(),
                                     at(event).y());
        });
        if (event->button() == Qt::LeftButton && m_moved)
            if (auto* button = qobject_cast<TBmpButton*>(m_element))
                button->setDown(false);
        if (event->button() == Qt::RightButton) {
            m_rightHeld = false;
            if (m_menuOwed) {
                m_menuOwed = false;
                QContextMenuEvent menu(QContextMenuEvent::Mouse, at(event),
                                       event->globalPosition().toPoint(), event->modifiers());
                resend(m_element, &menu);
            }
        }
        return false;
    }

    bool holdMenuBack(QContextMenuEvent* event) {
        if (event->reason() != QContextMenuEvent::Mouse)
            return false;
        if (m_rightHeld)
            m_menuOwed = true;
        // Held back to the release of a right drag; dropped during a drag by another button.
        return m_rightHeld || m_form.dragActive();
    }

    void resend(QWidget* to, QEvent* event) {
        m_resending = true;
        QCoreApplication::sendEvent(to, event);
        m_resending = false;
    }

    QPointer<QWidget> m_element;
    TMainForm& m_form;
    MoveHandler m_move;
    bool m_moved = false;     // the element moved since the press
    bool m_rightHeld = false; // a right press on the element awaits its release
    bool m_menuOwed = false;  // its context menu was held back
    bool m_resending = false;
};

void route(QWidget* element, TMainForm& form, MoveHandler move) {
    element->installEventFilter(new TDragRouter(element, form, move));
}

} // namespace

void TMainForm::connectDragging() {
    for (size_t i = 1; i < m_buttons.size(); ++i)
        route(m_buttons[i], *this, &TMainForm::BmpButton1MouseMove);
    route(taskbar(), *this, &TMainForm::Image4MouseMove);
    for (QLabel* label : m_captions)
        route(label, *this, &TMainForm::UsernameLabelMouseMove);
}

// A drag runs from the press of one button to the release of that same button: presses and
// releases of other buttons in between change neither its grab point nor its undo step.
void TMainForm::BmpButton1MouseDown(QWidget* element, Qt::MouseButton button, Qt::KeyboardModifiers,
                                    int x, int y) {
    if (m_dragActive)
        return;
    setCurrentElement(element);
    m_dragActive = true;
    m_dragButton = button;
    m_dragStart = editState();
    m_grabX = x;
    m_grabY = y;
}

void TMainForm::BmpButton1MouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) {
    moveByPointer(sender, shift, x, y);
}

void TMainForm::Image4MouseMove(QWidget*, Qt::KeyboardModifiers shift, int x, int y) {
    moveByPointer(taskbar(), shift, x, y);
}

void TMainForm::UsernameLabelMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) {
    moveByPointer(sender, shift, x, y);
}

// The element's corner follows the pointer at the grab point; with snapping on (and Ctrl
// not held) it then snaps to what lies within reach.
void TMainForm::moveByPointer(QWidget* element, Qt::KeyboardModifiers shift, int x, int y) {
    if (!m_dragActive)
        return;
    QPoint to(elements::placeable(qint64(element->x()) + x - m_grabX),
              elements::placeable(qint64(element->y()) + y - m_grabY));
    if (snapping() && !(shift & Qt::ControlModifier))
        to = snapped(element, to);
    else
        m_marks->clearGuides();
    element->move(to);
    m_coordinates->showFor(element, true);
}

void TMainForm::BmpButton1MouseUp(QWidget*, Qt::MouseButton button, Qt::KeyboardModifiers, int,
                                  int) {
    if (!m_dragActive || button != m_dragButton)
        return;
    m_dragActive = false;
    m_unfoldLimit = m_buttons[1]->y();
    m_marks->clearGuides();
    m_coordinates->released();
    // A press and release in place changes no place: no step.
    if (m_dragStart)
        m_history->record(QStringLiteral("перемещение"), *std::exchange(m_dragStart, {}));
}
