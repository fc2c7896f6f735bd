// Snapping a dragged element to the other thirteen and to the screen's edges and middle.
#include "mainform/MainForm.h"
#include "mainform/PlacementMarks.h"
#include "skin/core/Elements.h"

#include <optional>

namespace {

constexpr int Reach = 4; // pixels within which an edge or middle snaps

struct Snap {
    qint64 shift = 0;
    qint64 line = 0;
};

// The smallest shift within reach that puts one of `edges` (left, middle, right) on one of
// `lines`.
std::optional<Snap> nearest(const std::array<qint64, 3>& edges, const std::vector<qint64>& lines) {
    std::optional<Snap> best;
    for (qint64 line : lines)
        for (qint64 edge : edges) {
            const qint64 shift = line - edge;
            if (std::abs(shift) <= Reach && (!best || std::abs(shift) < std::abs(best->shift)))
                best = Snap{shift, line};
        }
    return best;
}

std::array<qint64, 3> edgesOf(qint64 start, int size) {
    return {start, start + size / 2, start + size};
}

} // namespace

QPoint TMainForm::snapped(QWidget* element, QPoint to) {
    constexpr int W = elements::ScreenSize.width();
    constexpr int H = elements::ScreenSize.height();
    std::vector<qint64> xs = {0, W / 2, W};
    std::vector<qint64> ys = {0, H / 2, H};
    for (QWidget* other : draggables()) {
        if (other == element)
            continue;
        for (qint64 x : edgesOf(other->x(), other->width()))
            xs.push_back(x);
        for (qint64 y : edgesOf(other->y(), other->height()))
            ys.push_back(y);
    }
    const auto sx = nearest(edgesOf(to.x(), element->width()), xs);
    const auto sy = nearest(edgesOf(to.y(), element->height()), ys);
    std::vector<int> guidesX;
    std::vector<int> guidesY;
    if (sx)
        guidesX.push_back(int(sx->line));
    if (sy)
        guidesY.push_back(int(sy->line));
    m_marks->setGuides(std::move(guidesX), std::move(guidesY));
    return {elements::placeable(to.x() + (sx ? sx->shift : 0)),
            elements::placeable(to.y() + (sy ? sy->shift : 0))};
}
