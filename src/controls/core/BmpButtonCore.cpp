#include "controls/core/BmpButtonCore.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSARIN_SSE2 1
#endif

namespace {

constexpr QRgb RgbMask = 0x00FFFFFF;

QImage asRgb32(const QImage& image) {
    // A shallow copy when the strip already has the surface's format.
    return image.convertToFormat(QImage::Format_RGB32);
}

// One row of the colour-key copy: key pixels take the background, others are copied. The
// button paints on every hover change: four pixels at a time where the processor allows.
void copyRow(const QRgb* src, QRgb* dst, int count, bool keyed, QRgb key, QRgb background) {
    if (!keyed) {
        std::memcpy(dst, src, size_t(count) * sizeof(QRgb));
        return;
    }
    int x = 0;
#ifdef TESSARIN_SSE2
    const __m128i rgb = _mm_set1_epi32(int(RgbMask));
    const __m128i keys = _mm_set1_epi32(int(key));
    const __m128i fill = _mm_set1_epi32(int(background));
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(pixels, rgb), keys);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_and_si128(isKey, fill), _mm_andnot_si128(isKey, pixels)));
    }
#endif
    for (; x < count; ++x)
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
    const QImage& keyed = transparent ? keyedStrip(strip, background) : QImage();
    // Without memory for the keyed strip, the frame is keyed as it is copied.
    const bool keying = transparent && keyed.isNull();
    const QImage pixels = keyed.isNull() ? asRgb32(strip) : keyed;
    const int dx = shown.left() - source.left();
    // Rows are addressed from the first one: scanLine() would check for sharing on each.
    const uchar* from = pixels.constBits() + qsizetype(shown.top()) * pixels.bytesPerLine();
    uchar* to = surface.bits() + qsizetype(shown.top() - source.top()) * surface.bytesPerLine();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        copyRow(reinterpret_cast<const QRgb*>(from) + shown.left(),
                reinterpret_cast<QRgb*>(to) + dx, shown.width(), keying, m_geometry.keyColor,
                background);
        from += pixels.bytesPerLine();
        to += surface.bytesPerLine();
    }
}

const QImage& TBmpButtonCore::keyedStrip(const QImage& strip, QRgb background) const {
    if (m_keyed.stripKey == strip.cacheKey() && m_keyed.key == m_geometry.keyColor &&
        m_keyed.background == background)
        return m_keyed.pixels;
    m_keyed = {strip.cacheKey(), m_geometry.keyColor, background, QImage()};
    const QImage pixels = asRgb32(strip);
    QImage keyed(pixels.size(), QImage::Format_RGB32);
    if (keyed.isNull())
        return m_keyed.pixels;
    for (int y = 0; y < pixels.height(); ++y)
        copyRow(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)),
                reinterpret_cast<QRgb*>(keyed.scanLine(y)), pixels.width(), true,
                m_geometry.keyColor, background);
    m_keyed.pixels = keyed;
    return m_keyed.pixels;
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
