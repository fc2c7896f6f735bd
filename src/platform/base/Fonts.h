#pragma once

#include "platform/base/Color.h"

#include <QString>

// A font as a skin sees it: a face name, a size in points (0 is the default height) and a
// colour value.
struct TFontSpec {
    QString name;
    int size = 0;
    TColor color = clWindowText;
    bool operator==(const TFontSpec&) const = default;
};

// Skin files give font sizes in points; the mock-up sets pixel heights at 96 pixels per inch
// so that it looks the same at any screen resolution.
constexpr int DefaultFontPixels = 16; // the height for size 0
constexpr int MaxFontPixels = 32767;  // a larger height in a broken skin is cut to this
constexpr int FontFaceNameLength = 31;
// The face and size the forms and the mock-up are designed in.
inline const QString DesignFontFace = QStringLiteral("MS Sans Serif");
constexpr int DesignFontPoints = 8;

// round(points * 96 / 72); 0 gives DefaultFontPixels. A negative size counts by its amount.
int pointsToPixels(int points);
// round(pixels * 72 / 96), halves away from zero.
int pixelsToPoints(int pixels);
// Face names hold at most 31 characters.
QString fontFaceName(const QString& name);
// Registers stand-ins of similar metrics for the Windows faces skins name ("MS Sans Serif"
// becomes Liberation Sans). Does nothing on Windows.
void registerFontSubstitutes();
