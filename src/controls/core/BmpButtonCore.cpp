#include "controls/core/BmpButtonCore.h"

#include <cstring>

namespace {

constexpr QRgb RgbMask = 0x00FFFFFF;

QImage asRgb32(const QImage& image) {
    // A shallow copy when the strip already has the surface's format.
    return image.convertToFormat(QImage::Format_RGB32);
}

// One row of the colour-key copy: key pixels take the background, others are copied.
void copyRow(const QRgb* src, QRgb* dst, int count, bool keyed, QRgb key, QRgb background) {
    if (!keyed) {
        std::memcpy(dst, src, size_t(count) * sizeof(QRgb));
        return;
    }
    for (int x = 0; x < count; ++x)
        dst[x] = (src[x] & RgbMask) == key ? background : src[x];
}

void invertIfDotted(QImage& image, int x, int y) {
    if ((x + y) % 2 != 0 || !image.rect().contains(x, y))
        return;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    line[x] ^= RgbMask;
}

} // namespace

bool TBmpButtonCore::setChecked(bool on) {
    if (m_checked == on)
        return false;
    m_checked = on;
    return true;
}

QSize TBmpButtonCore::updateGeometry(const QImage& strip, QSize controlSize) {
    const int width = strip.isNull() ? 0 : strip.width();
    const int height = strip.isNull() ? 0 : strip.height();
    // A strip of fewer than one frame has no frame at all (and never divides by zero).
    m_geometry.cellWidth = imageNum > 0 ? width / imageNum : 0;
    m_geometry.frameWidth = m_geometry.cellWidth - margins.left - margins.right;
    m_geometry.frameHeight = height - margins.top - margins.bottom;
    m_geometry.keyColor = strip.isNull() ? 0 : asRgb32(strip).pixel(0, 0) & RgbMask;
    return autoSize ? autoSized(controlSize) : controlSize;
}

QSize TBmpButtonCore::autoSized(QSize controlSize) const {
    if (m_geometry.frameWidth > 0)
        controlSize.setWidth(m_geometry.frameWidth);
    if (m_geometry.frameHeight > 0)
        controlSize.setHeight(m_geometry.frameHeight);
    return controlSize;
}

int TBmpButtonCore::frameIndex(bool disabled, bool selected) const {
    const bool pressed = selected || (imageNum < 6 && m_checked);
    if (disabled)
        return Disabled;
    if (pressed)
        return Pressed;
    if (mouseInside)
        return m_checked ? CheckedMouseOver : MouseOver;
    return m_checked ? CheckedFrame : Normal;
}

QRect TBmpButtonCore::sourceRect(int frame) const {
    return {frame * m_geometry.cellWidth + margins.left, margins.top, m_geometry.frameWidth,
            m_geometry.frameHeight};
}

QRect TBmpButtonCore::frameRect() const {
    return {0, 0, m_geometry.frameWidth, m_geometry.frameHeight};
}

QRect TBmpButtonCore::focusRect() const {
    return frameRect().adjusted(marginFocus, marginFocus, -marginFocus, -marginFocus);
}

void TBmpButtonCore::compose(const QImage& strip, int frame, QRgb background, bool focused,
                             QImage& surface) const {
    Q_ASSERT(surface.format() == QImage::Format_RGB32);
    const QRgb fill = 0xFF000000 | background;
    const QRect source = sourceRect(frame < imageNum ? frame : Normal);
    // Only what lies inside the strip, the frame and the surface is copied; a negative
    // frame size is checked first because QRect's intersection would flip it.
    const QRect shown = source.isEmpty()
                            ? QRect()
                            : source & strip.rect() & surface.rect().translated(source.topLeft());
    // Each pixel is written once: the fill is needed only where no frame pixel lands.
    if (shown.translated(-source.topLeft()) != surface.rect())
        surface.fill(fill);
    if (!shown.isEmpty())
        copyFrame(strip, source, shown, fill, surface);
    if (activeLook && focused)
        drawDottedFocusRect(surface, focusRect());
}

void TBmpButtonCore::copyFrame(const QImage& strip, const QRect& source, const QRect& shown,
                               QRgb background, QImage& surface) const {
    const QImage pixels = asRgb32(strip);
    const int dx = shown.left() - source.left();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(pixels.constScanLine(y)) + shown.left();
        auto* dst = reinterpret_cast<QRgb*>(surface.scanLine(y - source.top())) + dx;
        copyRow(src, dst, shown.width(), transparent, m_geometry.keyColor, background);
    }
}

bool TBmpButtonCore::click() {
    return allowChecked && setChecked(!m_checked);
}

bool TBmpButtonCore::freezesRedraw(bool mouseForm) const {
    return allowChecked && !m_checked && imageNum < 6 && (!mouseForm || mouseInside);
}

void drawDottedFocusRect(QImage& image, const QRect& rect) {
    if (rect.isEmpty())
        return;
    const int left = rect.left(), top = rect.top();
    const int right = rect.right(), bottom = rect.bottom(); // inclusive
    for (int x = left; x <= right; ++x) {
        invertIfDotted(image, x, top);
        if (bottom != top)
            invertIfDotted(image, x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        invertIfDotted(image, left, y);
        if (right != left)
            invertIfDotted(image, right, y);
    }
}
