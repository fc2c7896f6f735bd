#include "platform/GroupBox.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <qdrawutil.h>

#include <optional>

namespace {

// The colour of every pixel of the picture's `middle`, when they all have one that a solid
// fill reproduces exactly.
std::optional<QColor> uniformMiddle(const QPixmap& picture, QRect middle) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (middle.isEmpty() || !image.rect().contains(middle))
        return std::nullopt;
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    };
    const QRgb first = at(middle.left(), middle.top());
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (at(x, y) != first)
                return std::nullopt;
    if (qPremultiply(qUnpremultiply(first)) != first)
        return std::nullopt;
    return QColor::fromRgba(qUnpremultiply(first));
}

constexpr int Border = 6;

// Qt's raster engine blends a translucent fill of 96 rows or more in slices on its thread
// pool, and waits for them; lower fills stay on the painting thread.
void fillInBands(QPainter& painter, const QRect& area, const QColor& colour) {
    constexpr int BandRows = 64;
    for (int top = area.top(); top <= area.bottom(); top += BandRows)
        painter.fillRect(
            QRect(area.left(), top, area.width(), qMin(BandRows, area.bottom() + 1 - top)), colour);
}

// `picture` stretched over `target` with fixed borders, as qDrawBorderPixmap stretches it;
// its middle, when it is all of the colour `fill`, is filled with that colour, which blends
// the same at a fraction of the cost: the middle holds most of a frame's pixels.
void drawBorderPicture(QPainter& painter, const QRect& target, const QPixmap& picture,
                       const std::optional<QColor>& fill) {
    const QRect source = picture.rect();
    const QRect sourceMiddle = source.adjusted(Border, Border, -Border, -Border);
    const QRect middle = target.adjusted(Border, Border, -Border, -Border);
    if (!fill || middle.isEmpty() || sourceMiddle.isEmpty()) {
        qDrawBorderPixmap(&painter, target, QMargins(Border, Border, Border, Border), picture);
        return;
    }
    const int targetX[] = {target.left(), middle.left(), middle.right() + 1, target.right() + 1};
    const int targetY[] = {target.top(), middle.top(), middle.bottom() + 1, target.bottom() + 1};
    const int sourceX[] = {source.left(), sourceMiddle.left(), sourceMiddle.right() + 1,
                           source.right() + 1};
    const int sourceY[] = {source.top(), sourceMiddle.top(), sourceMiddle.bottom() + 1,
                           source.bottom() + 1};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRect to(QPoint(targetX[column], targetY[row]),
                           QPoint(targetX[column + 1] - 1, targetY[row + 1] - 1));
            if (row == 1 && column == 1)
                fillInBands(painter, to, *fill);
            else
                painter.drawPixmap(to, picture,
                                   QRect(QPoint(sourceX[column], sourceY[row]),
                                         QPoint(sourceX[column + 1] - 1, sourceY[row + 1] - 1)));
        }
}

// Fusion's frame: its picture with 6-pixel borders, below the room the title takes.
void drawFusionFrame(QPainter& painter, const QGroupBox& box, const QStyleOptionGroupBox& option) {
    constexpr int TitleGap = 3;
    const QStyle* style = box.style();
    const int top =
        !box.isCheckable() && box.title().isEmpty()
            ? TitleGap
            : qMax(style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, &box),
                   option.fontMetrics.height()) +
                  TitleGap;
    const QRect frame =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &box);
    // Kept in Qt's pixmap cache: loading it by name looks the file up at every paint.
    const QString name =
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    QPixmap picture;
    if (!QPixmapCache::find(name, &picture)) {
        picture.load(name);
        QPixmapCache::insert(name, picture);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    static const std::optional<QColor> middle =
        uniformMiddle(picture, picture.rect().adjusted(Border, Border, -Border, -Border));
    drawBorderPicture(painter, frame.adjusted(0, top, 0, 0), picture, middle);
    painter.restore();
}

} // namespace

TGroupBox::TGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void TGroupBox::paintEvent(QPaintEvent* event) {
    if (style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if (option.subControls & QStyle::SC_GroupBoxFrame) {
        drawFusionFrame(painter, *this, option);
        option.subControls &= ~QStyle::SC_GroupBoxFrame;
    }
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
