#include "controls/BmpButton.h"

#include "platform/core/Picture.h"

TBmpButton::TBmpButton(QWidget* parent) : QPushButton(parent) { resize(75, 25); }

void TBmpButton::setImage(const QImage& image) {
    m_image = image;
    if (m_autoSize && !m_image.isNull())
        resize(m_image.width() / m_imageNum, m_image.height());
    update();
}

void TBmpButton::loadImage(const QString& path) { setImage(TPicture::readBitmap(path)); }

void TBmpButton::setImageNum(int count) { m_imageNum = count; }
void TBmpButton::setTransparent(bool on) { m_transparent = on; update(); }
void TBmpButton::setAutoSize(bool on) { m_autoSize = on; }
void TBmpButton::setParentColor(bool on) { m_parentColor = on; update(); }
