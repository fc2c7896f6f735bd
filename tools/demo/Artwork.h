#pragma once

#include "demo/Encoders.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace demo {

// The colours of one skin's artwork.
struct Theme {
    QColor window;                  // the window colour, also around the taskbar
    QColor panelTop, panelBottom;   // panel background gradient
    QColor rowBand;                 // band behind every other text row
    QColor panelEdge;               // panel bevel, dark side
    QColor panelLight;              // panel bevel, light side
    QColor mark;                    // the panel's emblem, drawn faintly
    QColor trayTop, trayBottom;     // taskbar
    QColor trayEdge;                // taskbar outline
    QColor statusTop, statusBottom; // the taskbar's sunken strip behind the caption texts
    QColor buttonTop, buttonBottom; // button body
    QColor buttonRim;               // button outline
    QColor ink;                     // button symbols
    QColor glow;                    // mouse-over highlight
    bool roundButtons = true;       // round, or rounded squares
    bool stars = false;             // a starry sky behind the panels
};

const Theme& keramikTheme(); // light glazed ceramic
const Theme& sumerkiTheme(); // dark evening sky

// Keys and sizes fixed by the game's main screen.
constexpr int ButtonCount = 10;
constexpr int ButtonFrames = 4; // normal, disabled, mouse over, pressed
constexpr int ButtonSize = 24;
constexpr QSize TaskbarSize{296, 56};
constexpr QSize PhotoSize{205, 232};
extern const QColor KeyColor; // magenta, the colour left out of transparent bitmaps

// Menu-button symbols in row order (Start, Home, ..., News), in the square 0..100.
Drawing buttonSymbol(int index, const QColor& ink, const QColor& accent);
// The emblem of a panel (Computer, User, ...), in the square 0..100.
Drawing panelEmblem(const QString& panelKey, const QColor& ink, const QColor& accent);

// One ButtonSize square frame of menu button `index` (row order): KeyColor around the button
// and at pixel (0, 0), the button's own edge blended onto the taskbar's colour.
QImage buttonFrame(const Theme& theme, int index, int frame);
// The four frames side by side: the bitmap of a menu button.
QImage buttonStrip(const Theme& theme, int index);

// The taskbar: a rounded bar with KeyColor in its corners (bottom-left pixel included), a
// sunken strip for the caption texts along its top and a groove for the buttons below.
QImage taskbarImage(const Theme& theme);

// A panel background of `size`, with text-row bands and the panel's emblem at the right.
// `phase` 1 gives a second animation frame (the emblem lit up). With `roundCorners` the
// corners are transparent.
QImage panelImage(const Theme& theme, const QString& panelKey, QSize size, int phase = 0,
                  bool roundCorners = false);
// The same panel as vector shapes only, for the metafile kinds.
Drawing panelDrawing(const Theme& theme, const QString& panelKey, QSize size);
// The player's photo: a portrait silhouette in a frame. The neutral variant is the picture
// the game shows when a skin has none (Default.jpg).
QImage photoImage(const Theme& theme);
QImage defaultPhotoImage();

} // namespace demo
