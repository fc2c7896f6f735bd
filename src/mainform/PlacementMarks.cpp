#include "mainform/PlacementMarks.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int CoordinatesShownMs = 1200;
constexpr int FrameMs = 33; // marks that follow the pointer repaint at most 30 times a second
const QColor MarkColor(0, 102, 204);
} // namespace

TThrottle::TThrottle(int intervalMs, std::function<void()> action) : m_action(std::move(action)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (std::exchange(m_pending, false)) {
            m_action();
            m_timer.start();
        }
    });
}

void TThrottle::request() {
    if (m_timer.isActive()) {
        m_pending = true;
        return;
    }
    m_action();
    m_timer.start();
}

void TThrottle::flush() {
    m_pending = false;
    m_timer.stop();
    m_action();
}

TPlacementMarks::TPlacementMarks(QWidget* mockUp)
    : QWidget(mockUp), m_guides(FrameMs, [this] { showGuides(); }) {
    setObjectName(QStringLiteral("PlacementMarks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(mockUp->rect());
    raise();
}

void TPlacementMarks::setElement(QWidget* element) {
    if (element == m_element)
        return;
    if (m_element)
        m_element->removeEventFilter(this);
    m_element = element;
    if (m_element)
        m_element->installEventFilter(this);
    updateFrame();
}

void TPlacementMarks::setDropTarget(QWidget* target) {
    if (target == m_dropTarget)
        return;
    m_dropTarget = target;
    update(m_dropRect);
    m_dropRect =
        target ? QRect(target->mapTo(parentWidget(), QPoint()), target->size()).intersected(rect())
               : QRect();
    update(m_dropRect);
}

void TPlacementMarks::setGuides(std::vector<int> xs, std::vector<int> ys) {
    if (xs == m_xs && ys == m_ys)
        return;
    m_xs = std::move(xs);
    m_ys = std::move(ys);
    m_guides.request();
}

void TPlacementMarks::clearGuides() {
    m_xs.clear();
    m_ys.clear();
    m_guides.flush();
}

void TPlacementMarks::showGuides() {
    if (m_xs == m_shownXs && m_ys == m_shownYs)
        return;
    update(guidesRegion(m_shownXs, m_shownYs, size()) + guidesRegion(m_xs, m_ys, size()));
    m_shownXs = m_xs;
    m_shownYs = m_ys;
}

bool TPlacementMarks::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateFrame();
        break;
    default:
        break;
    }
    return false;
}

// The mark lies just outside the element, so that it never covers the focus rectangle a
// button draws on its own outermost pixels; at the mock-up's edges it is kept on the mock-up.
// An element off the mock-up has none.
QRect TPlacementMarks::frameRect() const {
    if (!m_element || m_element->isHidden())
        return {};
    const QRect g = m_element->geometry();
    if (!g.intersects(rect()))
        return {};
    const auto x = [this](qint64 v) { return int(std::clamp<qint64>(v, 0, width() - 1)); };
    const auto y = [this](qint64 v) { return int(std::clamp<qint64>(v, 0, height() - 1)); };
    return QRect(QPoint(x(qint64(g.x()) - 1), y(qint64(g.y()) - 1)),
                 QPoint(x(qint64(g.x()) + g.width()), y(qint64(g.y()) + g.height())));
}

std::array<QRect, 4> TPlacementMarks::sidesOf(const QRect& r) {
    return {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
            QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())};
}

// A square on each corner of the frame, kept on the mock-up.
std::array<QRect, 4> TPlacementMarks::handlesOf(const QRect& r) const {
    std::array<QRect, 4> handles;
    const QPoint corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    for (size_t i = 0; i < handles.size(); ++i) {
        QRect handle(0, 0, HandleSize, HandleSize);
        handle.moveCenter(corners[i]);
        handle.moveLeft(std::clamp(handle.left(), 0, std::max(0, width() - HandleSize)));
        handle.moveTop(std::clamp(handle.top(), 0, std::max(0, height() - HandleSize)));
        handles[i] = handle;
    }
    return handles;
}

void TPlacementMarks::updateFrame() {
    const QRect frame = frameRect();
    if (frame == m_frame)
        return;
    for (const QRect& r : {m_frame, frame})
        if (!r.isNull()) {
            for (const QRect& side : sidesOf(r))
                update(side);
            for (const QRect& handle : handlesOf(r))
                update(handle);
        }
    m_frame = frame;
}

QRegion TPlacementMarks::guidesRegion(const std::vector<int>& xs, const std::vector<int>& ys,
                                      QSize size) {
    QRegion region;
    for (int x : xs)
        region += QRect(x, 0, 1, size.height());
    for (int y : ys)
        region += QRect(0, y, size.width(), 1);
    return region;
}

// Everything under the marks repaints through this widget: it draws only what the repaint
// reaches, with fills rather than stroked dashes.
void TPlacementMarks::paintEvent(QPaintEvent* event) {
    // What of the marks the repaint reaches, before any painter is made for nothing.
    const QRegion& due = event->region();
    std::vector<std::pair<QRect, QBrush>> fills;
    if (!m_frame.isNull()) {
        // A solid line and white squares edged in the same colour: nothing like the dotted
        // focus rectangle, and seen on any skin, light or dark.
        for (const QRect& side : sidesOf(m_frame))
            if (due.intersects(side))
                fills.emplace_back(side, MarkColor);
        for (const QRect& handle : handlesOf(m_frame))
            if (due.intersects(handle)) {
                fills.emplace_back(handle, MarkColor);
                fills.emplace_back(handle.adjusted(1, 1, -1, -1), Qt::white);
            }
    }
    if (!m_dropRect.isNull() && due.intersects(m_dropRect)) {
        // A tint and a broad edge: where the file lands, whatever lies there.
        fills.emplace_back(m_dropRect, QColor(0, 160, 60, 48));
        const QRect r = m_dropRect;
        for (const QRect& edge :
             {QRect(r.left(), r.top(), r.width(), 3), QRect(r.left(), r.bottom() - 2, r.width(), 3),
              QRect(r.left(), r.top(), 3, r.height()),
              QRect(r.right() - 2, r.top(), 3, r.height())})
            fills.emplace_back(edge, QColor(0, 160, 60));
    }
    const QColor guide(255, 0, 255);
    for (int x : m_shownXs)
        if (const QRect line(x, 0, 1, height()); due.intersects(line))
            fills.emplace_back(line, guide);
    for (int y : m_shownYs)
        if (const QRect line(0, y, width(), 1); due.intersects(line))
            fills.emplace_back(line, guide);
    if (fills.empty())
        return;
    QPainter painter(this);
    for (const auto& [rect, brush] : fills)
        painter.fillRect(rect, brush);
}

TCoordinatesLabel::TCoordinatesLabel(QWidget* mockUp)
    : QLabel(mockUp), m_refresh(FrameMs, [this] { refresh(); }) {
    setObjectName(QStringLiteral("Coordinates"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    QPalette tip = palette();
    tip.setColor(QPalette::Window, QColor(255, 255, 225));
    tip.setColor(QPalette::WindowText, Qt::black);
    setPalette(tip);
    setFrameShape(QFrame::Box);
    setMargin(1);
    hide();
    // Restarted once a moment, not at every move: it hides when the last move is old enough.
    m_hide.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, [this] {
        if (m_held)
            return; // the release starts the countdown
        const qint64 left = CoordinatesShownMs - m_sinceMove.elapsed();
        if (left > 0)
            m_hide.start(int(left));
        else
            hide();
    });
}

void TCoordinatesLabel::showFor(const QWidget* element, bool dragged) {
    m_element = element;
    m_held = dragged;
    m_sinceMove.start();
    if (!m_hide.isActive())
        m_hide.start(CoordinatesShownMs);
    if (dragged)
        m_refresh.request();
    else
        m_refresh.flush();
}

void TCoordinatesLabel::released() {
    if (!std::exchange(m_held, false))
        return;
    m_sinceMove.start();
    m_hide.start(CoordinatesShownMs);
    m_refresh.flush();
}

void TCoordinatesLabel::refresh() {
    const QWidget* element = m_element;
    if (!element)
        return;
    setText(QStringLiteral("%1, %2").arg(element->x()).arg(element->y()));
    adjustSize();
    // Below the element's right end, or above it where it reaches the screen's bottom.
    const QRect area = parentWidget()->rect();
    const qint64 right = qint64(element->x()) + element->width() + 3;
    qint64 below = qint64(element->y()) + element->height() + 3;
    if (below + height() > area.height())
        below = qint64(element->y()) - height() - 4;
    move(int(std::clamp<qint64>(right, 0, std::max(0, area.width() - width()))),
         int(std::clamp<qint64>(below, 0, std::max(0, area.height() - height()))));
    if (isHidden()) {
        raise();
        show();
    }
}
