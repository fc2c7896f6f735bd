// The symbols of the menu buttons and the emblems of the panels, as plain shapes in the
// square 0..100 so that bitmaps and metafiles draw the same figures.
#include "demo/Artwork.h"

#include <QRectF>

using namespace Qt::StringLiterals;

namespace demo {

namespace {

using S = Shape;

// Shorthand for QRectF(x, y, w, h) in the 0..100 square: box(40, 40, 20, 20) spans 40..60 on both
// axes.
QRectF box(qreal x, qreal y, qreal w, qreal h) {
    return QRectF(x, y, w, h);
}

// Builds a polygon from a brace list of corners, so each figure's outline can be written inline.
QPolygonF poly(std::initializer_list<QPointF> points) {
    return QPolygonF(points);
}

// Each maker below takes an ink and an accent colour and returns its shapes in drawing order. Here
// an eight-pointed ink star carries an accent disc covering 40..60 at its centre.
Drawing star(const QColor& ink, const QColor& accent) {
    return {
        S::polygon(
            poly({{50, 4}, {62, 38}, {96, 50}, {62, 62}, {50, 96}, {38, 62}, {4, 50}, {38, 38}}),
            ink),
        S::ellipse(box(40, 40, 20, 20), accent)};
}

// The outline runs from the roof apex at (50, 6) down to the eaves at y 48, where the walls step
// in to x 18 and 82. The accent door stands on the floor line at y 94.
Drawing house(const QColor& ink, const QColor& accent) {
    return {
        S::polygon(poly({{50, 6}, {96, 48}, {82, 48}, {82, 94}, {18, 94}, {18, 48}, {4, 48}}), ink),
        S::rect(box(40, 60, 20, 34), accent)};
}

// A 56-unit body with an accent die. Each of the three offsets adds one 9-unit pin on every side,
// so there are 4 x 3 = 12 pins and 14 shapes in all.
Drawing chip(const QColor& ink, const QColor& accent) {
    Drawing d{S::rect(box(22, 22, 56, 56), ink), S::rect(box(36, 36, 28, 28), accent)};
    for (const qreal at : {28.0, 46.0, 64.0}) {
        d.append(S::rect(box(at, 4, 9, 18), ink));
        d.append(S::rect(box(at, 78, 9, 18), ink));
        d.append(S::rect(box(4, at, 18, 9), ink));
        d.append(S::rect(box(78, at, 18, 9), ink));
    }
    return d;
}

// The accent parameter is unnamed because every shape here uses ink. The same holds for check,
// bank and person, which keep the two-colour signature the maker tables require.
Drawing install(const QColor& ink, const QColor&) {
    return {
        S::polygon(poly({{38, 2}, {62, 2}, {62, 40}, {82, 40}, {50, 72}, {18, 40}, {38, 40}}), ink),
        S::polygon(
            poly({{4, 62}, {20, 62}, {20, 80}, {80, 80}, {80, 62}, {96, 62}, {96, 96}, {4, 96}}),
            ink)};
}

Drawing check(const QColor& ink, const QColor&) {
    return {S::polygon(poly({{6, 52}, {22, 36}, {42, 56}, {80, 12}, {96, 28}, {42, 88}}), ink)};
}

// The outer circle is filled with accent and outlined in ink 9 wide. The narrow ellipse has an
// invalid fill, so only its 7-unit outline shows; the two bars cross at the centre.
Drawing globe(const QColor& ink, const QColor& accent) {
    return {S::ellipse(box(6, 6, 88, 88), accent, ink, 9),
            S::ellipse(box(30, 6, 40, 88), {}, ink, 7), S::rect(box(6, 46, 88, 8), ink),
            S::rect(box(46, 6, 8, 88), ink)};
}

// The handle is an outline-only rectangle listed before the case. The case starts at y 26, so it
// covers the handle's lower edge. The clasp is filled with ink and outlined in accent 4 wide.
Drawing briefcase(const QColor& ink, const QColor& accent) {
    return {S::rect(box(34, 10, 32, 22), {}, ink, 9), S::rect(box(4, 26, 92, 64), ink),
            S::rect(box(4, 50, 92, 7), accent), S::rect(box(42, 44, 16, 18), ink, accent, 4)};
}

// The ring at x 58..90 is listed first, so the cup body drawn after it hides the ring's left part.
// The two small accent ellipses sit above the rim.
Drawing cup(const QColor& ink, const QColor& accent) {
    return {S::ellipse(box(58, 38, 32, 32), {}, ink, 9),
            S::polygon(poly({{10, 32}, {74, 32}, {68, 84}, {16, 84}}), ink),
            S::ellipse(box(2, 80, 84, 16), ink), S::ellipse(box(26, 2, 10, 24), accent),
            S::ellipse(box(46, 4, 10, 22), accent)};
}

Drawing bank(const QColor& ink, const QColor&) {
    Drawing d{S::polygon(poly({{50, 4}, {96, 30}, {4, 30}}), ink), S::rect(box(8, 30, 84, 8), ink),
              S::rect(box(4, 84, 92, 12), ink)};
    // There are four columns 13 units wide, placed 21 apart, standing between the beam that ends
    // at y 38 and the base that starts at y 84.
    for (const qreal at : {12.0, 33.0, 54.0, 75.0})
        d.append(S::rect(box(at, 40, 13, 42), ink));
    return d;
}

Drawing newspaper(const QColor& ink, const QColor& accent) {
    Drawing d{S::rect(box(8, 4, 84, 92), ink), S::rect(box(18, 14, 64, 16), accent)};
    for (const qreal at : {40.0, 56.0, 72.0})
        d.append(S::rect(box(18, at, 64, 8), accent));
    return d;
}

Drawing monitor(const QColor& ink, const QColor& accent) {
    return {S::rect(box(4, 8, 92, 64), ink), S::rect(box(11, 15, 78, 50), accent),
            S::polygon(poly({{40, 72}, {60, 72}, {66, 88}, {34, 88}}), ink),
            S::rect(box(22, 88, 56, 8), ink)};
}

Drawing person(const QColor& ink, const QColor&) {
    return {S::ellipse(box(31, 4, 38, 40), ink),
            S::polygon(poly({{8, 96}, {12, 64}, {28, 50}, {72, 50}, {88, 64}, {92, 96}}), ink)};
}

Drawing padlock(const QColor& ink, const QColor& accent) {
    return {S::ellipse(box(26, 4, 48, 60), {}, ink, 11), S::rect(box(12, 40, 76, 56), ink),
            S::ellipse(box(42, 52, 16, 16), accent), S::rect(box(46, 60, 8, 22), accent)};
}

Drawing disc(const QColor& ink, const QColor& accent) {
    return {S::ellipse(box(4, 4, 92, 92), ink), S::ellipse(box(18, 18, 30, 30), accent),
            S::ellipse(box(32, 32, 36, 36), accent), S::ellipse(box(43, 43, 14, 14), ink)};
}

Drawing brackets(const QColor& ink, const QColor& accent) {
    return {S::polygon(poly({{34, 18}, {44, 28}, {22, 50}, {44, 72}, {34, 82}, {2, 50}}), ink),
            S::polygon(poly({{66, 18}, {98, 50}, {66, 82}, {56, 72}, {78, 50}, {56, 28}}), ink),
            S::polygon(poly({{56, 6}, {66, 10}, {44, 94}, {34, 90}}), accent)};
}

// The four stacked coins have tops at y 72, 56, 40 and 24 and are 22 high, so each overlaps the
// one below it. A tall upright coin with an accent centre stands to the right.
Drawing coins(const QColor& ink, const QColor& accent) {
    Drawing d;
    for (int i = 0; i < 4; ++i)
        d.append(S::ellipse(box(4, 72 - 16 * i, 56, 22), ink, accent, 3));
    d.append(S::ellipse(box(56, 18, 40, 62), ink, accent, 3));
    d.append(S::ellipse(box(66, 32, 20, 34), accent));
    return d;
}

// A frame and an accent title bar, then a 3 x 2 grid of 20 x 22 panes: eight shapes.
Drawing window(const QColor& ink, const QColor& accent) {
    Drawing d{S::rect(box(4, 8, 92, 84), ink), S::rect(box(4, 8, 92, 14), accent)};
    for (const qreal x : {12.0, 40.0, 68.0})
        for (const qreal y : {30.0, 60.0})
            d.append(S::rect(box(x, y, 20, 22), accent));
    return d;
}

Drawing board(const QColor& ink, const QColor& accent) {
    return {S::rect(box(4, 4, 92, 92), ink),     S::rect(box(14, 14, 8, 60), accent),
            S::rect(box(28, 14, 8, 60), accent), S::rect(box(50, 16, 36, 36), accent),
            S::rect(box(58, 24, 20, 20), ink),   S::rect(box(50, 62, 36, 8), accent),
            S::rect(box(50, 78, 36, 8), accent), S::ellipse(box(12, 80, 10, 10), accent)};
}

Drawing videocard(const QColor& ink, const QColor& accent) {
    return {S::rect(box(10, 22, 86, 54), ink),       S::rect(box(2, 12, 8, 80), accent),
            S::ellipse(box(46, 27, 44, 44), accent), S::ellipse(box(61, 42, 14, 14), ink),
            S::rect(box(20, 32, 18, 16), accent),    S::rect(box(26, 76, 52, 10), ink)};
}

Drawing portrait(const QColor& ink, const QColor& accent) {
    return {S::rect(box(10, 4, 80, 92), ink), S::rect(box(18, 12, 64, 76), accent),
            S::ellipse(box(37, 22, 26, 28), ink),
            S::polygon(poly({{24, 88}, {28, 64}, {40, 54}, {60, 54}, {72, 64}, {76, 88}}), ink)};
}

} // namespace

// The index selects a maker from the table by position. It is first clamped into 0..ButtonCount-1,
// so -3 gives the star and any index past the end gives the last maker.
Drawing buttonSymbol(int index, const QColor& ink, const QColor& accent) {
    using Maker = Drawing (*)(const QColor&, const QColor&);
    static const Maker makers[ButtonCount] = {star,  house,     chip, install, check,
                                              globe, briefcase, cup,  bank,    newspaper};
    return makers[qBound(0, index, ButtonCount - 1)](ink, accent);
}

// A linear search of the key table. Processor and Internet reuse the chip and globe symbols, and a
// key that is not in the table falls back to the star.
Drawing panelEmblem(const QString& panelKey, const QColor& ink, const QColor& accent) {
    using Maker = Drawing (*)(const QColor&, const QColor&);
    static const QList<std::pair<QString, Maker>> emblems = {
        {u"Computer"_s, monitor}, {u"User"_s, person},          {u"Hacking"_s, padlock},
        {u"Pirate"_s, disc},      {u"Development"_s, brackets}, {u"Cash"_s, coins},
        {u"Software"_s, window},  {u"Internet"_s, globe},       {u"Motherboard"_s, board},
        {u"Processor"_s, chip},   {u"Videocard"_s, videocard},  {u"Photo"_s, portrait}};
    for (const auto& [key, maker] : emblems)
        if (key == panelKey)
            return maker(ink, accent);
    return star(ink, accent);
}

} // namespace demo
