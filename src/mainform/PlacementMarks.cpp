#include "mainform/PlacementMarks.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int CoordinatesShownMs = 1200;
} // namespace

TPlacementMarks::TPlacementMarks(QWidget* mockUp) : QWidget(mockUp) {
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

void TPlacementMarks::setGuides(std::vector<int> xs, std::vector<int> ys) {
    if (xs == m_xs && ys == m_ys)
        return;
    update(guidesRegion());
    m_xs = std::move(xs);
    m_ys = std::move(ys);
    update(guidesRegion());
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

// Drawn one pixel outside the element, so that it hides none of it: the rectangle's right
// and bottom lines fall one past its corners. An element far off the mock-up has its frame
// cut just outside it, which also keeps every edge from overflowing.
QRect TPlacementMarks::frameRect() const {
    if (!m_element || m_element->isHidden())
        return {};
    const QRect g = m_element->geometry();
    const auto x = [this](qint64 v) { return int(std::clamp<qint64>(v, -2, width() + 1)); };
    const auto y = [this](qint64 v) { return int(std::clamp<qint64>(v, -2, height() + 1)); };
    return QRect(QPoint(x(qint64(g.x()) - 1), y(qint64(g.y()) - 1)),
                 QPoint(x(qint64(g.x()) + g.width() - 1), y(qint64(g.y()) + g.height() - 1)));
}

void TPlacementMarks::updateFrame() {
    const QRect frame = frameRect();
    if (frame == m_frame)
        return;
    // Only the frame's lines: a moving element repaints what lies under it anyway.
    for (const QRect& r : {m_frame, frame})
        if (!r.isNull())
            update(QRegion(r.adjusted(0, 0, 1, 1)).subtracted(QRegion(r.adjusted(1, 1, -1, -1))));
    m_frame = frame;
}

QRegion TPlacementMarks::guidesRegion() const {
    QRegion region;
    for (int x : m_xs)
        region += QRect(x, 0, 1, height());
    for (int y : m_ys)
        region += QRect(0, y, width(), 1);
    return region;
}

void TPlacementMarks::paintEvent(QPaintEvent*) {
    if (m_frame.isNull() && m_xs.empty() && m_ys.empty())
        return;
    QPainter painter(this);
    if (!m_frame.isNull()) {
        // Dark and light dots, seen on any skin.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(m_frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(m_frame);
    }
    painter.setPen(QPen(QColor(255, 0, 255), 1));
    for (int x : m_xs)
        painter.drawLine(x, 0, x, height());
    for (int y : m_ys)
        painter.drawLine(0, y, width(), y);
}

TCoordinatesLabel::TCoordinatesLabel(QWidget* mockUp) : QLabel(mockUp) {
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
    m_hide.setSingleShot(true);
    m_hide.setInterval(CoordinatesShownMs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
}

void TCoordinatesLabel::showFor(const QWidget* element) {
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
    raise();
    show();
    m_hide.start();
}
