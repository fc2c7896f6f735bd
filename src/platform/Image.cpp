/*
 * A picture control that holds a TPicture and draws it into a rectangle chosen by its stretch and
 * centre flags. Each setter stores its value and schedules a repaint. Setting a picture, or
 * turning auto size on, also resizes the control to a non-empty picture. Painting is clipped to
 * the exposed region, and the transparent switch reaches the picture only for kinds other than
 * icons and metafiles.
 */
#include "platform/Image.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const TPicture& picture) {
    m_picture = picture;
    fitToPicture();
    update();
}

void TImage::loadFromFile(const QString& path) {
    setPicture(TPicture::fromFile(path));
}

void TImage::setCenter(bool on) {
    m_center = on;
    update();
}

void TImage::setStretch(bool on) {
    m_stretch = on;
    update();
}

void TImage::setTransparent(bool on) {
    m_transparent = on;
    update();
}

void TImage::setAutoSize(bool on) {
    m_autoSize = on;
    fitToPicture();
    update();
}

QRect TImage::pictureRect() const {
    if (m_stretch)
        return rect();
    const QSize own = m_picture.size();
    if (m_center)
        return QRect(QPoint((width() - own.width()) / 2, (height() - own.height()) / 2), own);
    return QRect(QPoint(0, 0), own);
}

void TImage::paintEvent(QPaintEvent* event) {
    // An empty picture paints nothing, so the control stays blank.
    if (m_picture.isEmpty())
        return;
    // Icons and metafiles draw with their own transparency and never get the switch.
    const TPictureKind kind = m_picture.kind();
    const bool passSwitch = kind != TPictureKind::Icon && kind != TPictureKind::Metafile;
    QPainter painter(this);
    // What is exposed, within the parents: a metafile renders that part only.
    painter.setClipRegion(event->region());
    m_picture.draw(painter, pictureRect(), m_transparent && passSwitch);
}

void TImage::fitToPicture() {
    // With auto size on and an empty picture, the control keeps its current size.
    if (m_autoSize && !m_picture.isEmpty())
        resize(m_picture.size());
}
