#include "platform/base/Color.h"

#include <array>

namespace {

constexpr QRgb rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}

// The default system colours of Windows 7 and later, by index (COLOR_SCROLLBAR ..
// COLOR_MENUBAR). Index 25 is unassigned and reads as black, as any index past the table.
constexpr std::array<QRgb, 31> SystemColors = {
    rgb(200, 200, 200), // scroll bar
    rgb(0, 0, 0),       // desktop
    rgb(153, 180, 209), // active caption
    rgb(191, 205, 219), // inactive caption
    rgb(240, 240, 240), // menu
    rgb(255, 255, 255), // window
    rgb(100, 100, 100), // window frame
    rgb(0, 0, 0),       // menu text
    rgb(0, 0, 0),       // window text
    rgb(0, 0, 0),       // caption text
    rgb(180, 180, 180), // active border
    rgb(244, 247, 252), // inactive border
    rgb(171, 171, 171), // application workspace
    rgb(0, 120, 215),   // highlight
    rgb(255, 255, 255), // highlight text
    rgb(240, 240, 240), // button face
    rgb(160, 160, 160), // button shadow
    rgb(109, 109, 109), // grey text
    rgb(0, 0, 0),       // button text
    rgb(0, 0, 0),       // inactive caption text
    rgb(255, 255, 255), // button highlight
    rgb(105, 105, 105), // 3D dark shadow
    rgb(227, 227, 227), // 3D light
    rgb(0, 0, 0),       // info text
    rgb(255, 255, 225), // info background
    rgb(0, 0, 0),       // unassigned
    rgb(0, 102, 204),   // hot light
    rgb(185, 209, 234), // gradient active caption
    rgb(215, 228, 242), // gradient inactive caption
    rgb(0, 120, 215),   // menu highlight
    rgb(240, 240, 240), // menu bar
};

} // namespace

QColor colorToQColor(TColor color) {
    // Any value with the top bit set names a system colour by its low byte; otherwise the
    // low three bytes are blue, green, red from the top.
    if (color < 0) {
        const auto index = std::size_t(color & 0xFF);
        return QColor(index < SystemColors.size() ? SystemColors[index] : rgb(0, 0, 0));
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor qColorToColor(const QColor& color) {
    const QRgb value = color.rgb();
    return TColor(qRed(value) | (qGreen(value) << 8) | (qBlue(value) << 16));
}
