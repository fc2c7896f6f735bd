/*
 * Converts skin font sizes in points to pixel heights and back at a fixed 96 pixels per inch, both
 * going through mulDiv's rounding.
 */
#include "platform/base/Fonts.h"

#include <QFont>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int ScreenDpi = 96;
constexpr int PointsPerInch = 72;

// a * b / c rounded to nearest, halves away from zero, without overflow.
std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t product = a * b;
    // Adding half of c toward the product's sign before the truncating division rounds halves away
    // from zero: 2 pixels give 144, (144+48)/96 = 2 points.
    return (product + (product < 0 ? -c / 2 : c / 2)) / c;
}

} // namespace

int pointsToPixels(int points) {
    if (points == 0)
        return DefaultFontPixels;
    const std::int64_t pixels = mulDiv(std::llabs(points), ScreenDpi, PointsPerInch);
    // The upper clamp cuts an oversized height from a broken skin down to MaxFontPixels.
    return int(std::clamp<std::int64_t>(pixels, 1, MaxFontPixels));
}

int pixelsToPoints(int pixels) {
    return int(mulDiv(pixels, PointsPerInch, ScreenDpi));
}

QString fontFaceName(const QString& name) {
    return name.left(FontFaceNameLength);
}

void registerFontSubstitutes() {
#ifndef Q_OS_WIN
    QFont::insertSubstitution(DesignFontFace, QStringLiteral("Liberation Sans"));
#endif
}
