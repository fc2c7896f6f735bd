// Exact placement: the current element with its frame, moves by the arrow keys, the
// coordinates shown while an element moves, "Положение..." and the snapping switch.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/PlacementMarks.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "skin/core/Elements.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

static_assert(elements::MaxElementSize == QWIDGETSIZE_MAX);

namespace {

const QString SnappingKey = QStringLiteral("Snapping");
const QString MoveStep = QStringLiteral("перемещение");

// Watches the window's presses and keys before its widgets do: a press off the fourteen
// elements clears the current one, and the arrow keys and Escape act on it. Keys in menus
// and dialogs (other windows) and in the menu bar keep their meaning.
class TPlacementKeys : public QObject {
public:
    explicit TPlacementKeys(TMainForm& form) : QObject(&form), m_form(form) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &m_form)
            return false;
        if (type == QEvent::KeyPress)
            return key(widget, static_cast<QKeyEvent*>(event));
        // A press no element takes goes on to its parents: what it hit is what lies under it.
        QWidget* mockUp = m_form.clientArea();
        const QPoint at =
            mockUp->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        if (mockUp->rect().contains(at) && !m_form.draggableAt(mockUp->childAt(at)))
            m_form.setCurrentElement(nullptr);
        return false;
    }

private:
    bool key(QWidget* widget, QKeyEvent* event) {
        if (!m_form.currentElement() || qobject_cast<QMenuBar*>(widget))
            return false;
        const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
        switch (event->key()) {
        case Qt::Key_Left:
            return move(-step, 0);
        case Qt::Key_Right:
            return move(step, 0);
        case Qt::Key_Up:
            return move(0, -step);
        case Qt::Key_Down:
            return move(0, step);
        case Qt::Key_Escape:
            m_form.setCurrentElement(nullptr);
            return true;
        default:
            return false;
        }
    }

    bool move(int dx, int dy) {
        runReported([&] { m_form.moveCurrentBy(dx, dy); });
        return true;
    }

    TMainForm& m_form;
};

// The places that keep at least one pixel of `element` on the screen: an element placed
// out of sight could be found again only by undo.
QRect placesOnScreen(const QWidget* element) {
    const QSize screen = elements::ScreenSize;
    return QRect(QPoint(1 - std::max(element->width(), 1), 1 - std::max(element->height(), 1)),
                 QPoint(screen.width() - 1, screen.height() - 1));
}

} // namespace

void TMainForm::buildPlacement() {
    m_marks = new TPlacementMarks(m_client);
    m_coordinates = new TCoordinatesLabel(m_client);
    new TPlacementKeys(*this);

    const auto position = [this](QMenu* menu, QAction*& item, const char* name,
                                 void (TMainForm::*handler)()) {
        menu->addSeparator()->setObjectName(QLatin1String(name) + QStringLiteral("Separator"));
        item = menu->addAction(QStringLiteral("П&оложение..."));
        item->setObjectName(QLatin1String(name));
        connectEdit(item, MoveStep, handler);
    };
    position(m_groupImage, m_actions.Position, "Position", &TMainForm::ImagePositionClick);
    position(m_textPopup, m_actions.TextPosition, "TextPosition", &TMainForm::TextPositionClick);

    QMenu* extra = m_actions.N19->menu();
    extra->addSeparator()->setObjectName(QStringLiteral("SnappingSeparator"));
    m_actions.Snapping = extra->addAction(QStringLiteral("При&вязка"));
    m_actions.Snapping->setObjectName(QStringLiteral("Snapping"));
    m_actions.Snapping->setCheckable(true);
    m_actions.Snapping->setChecked(programSettings()->value(SnappingKey, false).toBool());
    connectReported(m_actions.Snapping, &QAction::triggered, this, &TMainForm::SnappingClick);
}

std::array<QWidget*, 14> TMainForm::draggables() const {
    std::array<QWidget*, 14> all{};
    for (size_t i = 1; i < m_buttons.size(); ++i)
        all[i - 1] = m_buttons[i];
    all[10] = taskbar();
    for (size_t i = 0; i < m_captions.size(); ++i)
        all[11 + i] = m_captions[i];
    return all;
}

QWidget* TMainForm::draggableAt(QWidget* widget) const {
    const auto all = draggables();
    for (QWidget* w = widget; w && w != m_client; w = w->parentWidget())
        if (std::find(all.begin(), all.end(), w) != all.end())
            return w;
    return nullptr;
}

QWidget* TMainForm::currentElement() const {
    return m_marks->element();
}

void TMainForm::setCurrentElement(QWidget* element) {
    m_marks->setElement(element);
}

void TMainForm::moveCurrentBy(int dx, int dy) {
    QWidget* element = currentElement();
    if (!element || m_dragActive)
        return;
    const TEditState before = editState();
    element->move(elements::placeable(qint64(element->x()) + dx),
                  elements::placeable(qint64(element->y()) + dy));
    placed(element);
    // One step for a run of keys on one element, unless another step came between.
    m_history->record(MoveStep, before, element);
}

// What a move by keys or by numbers ends with, as a drag's release does.
void TMainForm::placed(QWidget* element) {
    m_unfoldLimit = m_buttons[1]->y();
    m_coordinates->showFor(element);
}

void TMainForm::ImagePositionClick() {
    if (m_contextElement && draggableAt(m_contextElement) == m_contextElement)
        placeByNumbers(m_contextElement);
}

void TMainForm::TextPositionClick() {
    if (m_contextTextElement && draggableAt(m_contextTextElement) == m_contextTextElement)
        placeByNumbers(m_contextTextElement);
}

void TMainForm::placeByNumbers(QWidget* element) {
    const QRect places = placesOnScreen(element);
    const std::optional<QPoint> place = Modal().choosePosition(this, element->pos(), places);
    if (!place)
        return;
    element->move(std::clamp(place->x(), places.left(), places.right()),
                  std::clamp(place->y(), places.top(), places.bottom()));
    placed(element);
}

bool TMainForm::snapping() const {
    return m_actions.Snapping->isChecked();
}

void TMainForm::SnappingClick() {
    programSettings()->setValue(SnappingKey, snapping());
}
