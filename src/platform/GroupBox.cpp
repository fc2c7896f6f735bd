#include "platform/GroupBox.h"

#include <QPixmap>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <qdrawutil.h>

namespace {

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
    // By name, as the style loads it: Qt's pixmap cache keeps it after the first time.
    const QPixmap picture(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    qDrawBorderPixmap(&painter, frame.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), picture);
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
