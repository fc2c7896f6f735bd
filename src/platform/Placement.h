#pragma once

#include <QWidget>
#include <algorithm>
#include <limits>

// The Left or Top a widget can take. Qt keeps a widget's edges as 32-bit integers, so a place
// near either end of that range would put the far edge beyond it, and every computation of
// the widget's size would overflow. A place stays far enough inside for a widget of the
// largest size Qt allows, so that no later resize can push an edge out; a skin's value beyond
// that shows, and is saved again, at the nearest end.
constexpr int MinPlace = std::numeric_limits<int>::min() + 1;
constexpr int MaxPlace = std::numeric_limits<int>::max() - QWIDGETSIZE_MAX + 1;

inline int placeable(qint64 value) {
    return int(std::clamp<qint64>(value, MinPlace, MaxPlace));
}
