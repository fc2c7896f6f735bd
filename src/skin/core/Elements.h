#pragma once

#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <limits>

// The catalogue of skin elements: keys as skin files spell them, the controls that stand for
// them, their design places, and every fixed order in which they are treated. Each order is
// written out once here and walked by one loop wherever it is used.
namespace elements {

struct Panel {
    const char* key;      // "Computer"
    const char* groupBox; // "GroupBox2"
    const char* image;    // "Image1"
    const char16_t* title;
    QRect place;     // the group box, in client coordinates
    int valueColumn; // x of the sample values
};

struct Button {
    const char* key;     // "Start"
    const char* control; // "BmpButton1"
    const char16_t* tooltip;
    QPoint place;
};

struct Caption {
    const char* key;     // "Username"
    const char* control; // "UsernameLabel"
};

// Panels in the order of the design table.
extern const std::array<Panel, 12> Panels;
// Menu buttons in row order (Start, Home, Devices, ..., News).
extern const std::array<Button, 10> Buttons;

// Panel keys in the order the loader treats them.
extern const std::array<const char*, 12> LoaderPanelOrder;
// Panel keys in the order the saver treats them (after the taskbar).
extern const std::array<const char*, 12> SaverPanelOrder;
// Group boxes in the order the panel text style is applied.
extern const std::array<const char*, 12> GroupBoxFontOrder;
// Caption texts in the order the saver writes them.
extern const std::array<Caption, 3> Captions;
// Indexes into Captions in the order the loader reads their fonts and places.
extern const std::array<size_t, 3> CaptionLoadOrder;
// The order the saver writes the caption texts is that of Captions.
inline const std::array<Caption, 3>& CaptionSaveOrder = Captions;

const Panel& panel(const QString& key);
// Index of a panel in Panels.
size_t panelIndex(const char* key);

// The game's main screen, the mock-up's client area: every place is in its coordinates.
constexpr QSize ScreenSize{800, 600};
// A folded panel keeps only its title line.
constexpr int FoldedHeight = 16;
// A panel's picture fills its group box but for the frame and the title line.
constexpr QSize PanelFrame{4, 17};

// The Left or Top an element can take, the same for the reader, the checker and the
// mock-up. Qt keeps a widget's edges as 32-bit integers, so a place near either end of that
// range would put the far edge beyond it, and every computation of the widget's size would
// overflow. A place stays far enough inside for a widget of the largest size Qt allows, so
// that no later resize can push an edge out; a skin's value beyond that shows, and is saved
// again, at the nearest end.
constexpr int MaxElementSize = (1 << 24) - 1; // QWIDGETSIZE_MAX, a Widgets name
constexpr int MinPlace = std::numeric_limits<int>::min() + 1;
constexpr int MaxPlace = std::numeric_limits<int>::max() - MaxElementSize + 1;

inline int placeable(qint64 value) {
    return int(std::clamp<qint64>(value, MinPlace, MaxPlace));
}

constexpr const char* TaskbarKey = "Taskbar";
constexpr const char* TaskbarImage = "Image4";
constexpr QRect TaskbarDesign{632, 560, 73, 33};

inline QString qs(const char* latin) {
    return QLatin1String(latin);
}
inline QString qs(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace elements
