/*
 * Unit tests for TBmpButtonCore, the widget-free part of a bitmap button whose pictures lie side
 * by side in one horizontal strip. Each test calls updateGeometry first, which derives the cell
 * and frame sizes and the key colour from the strip. sourceRect, frameRect, focusRect and compose
 * then read that stored result. Table-driven cases check the geometry and which frame index a
 * button state selects. They also check how compose copies a frame onto a surface with colour
 * keying and a dotted focus outline, and the checked, click and redraw-freeze rules. Every case
 * builds its own core except KeyedAgainTest, which composes twice on purpose.
 */
#include "controls/core/BmpButtonCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// NearMagenta differs from the key only in the lowest red bit, which shows that keying needs an
// exact match.
constexpr QRgb Magenta = 0xFF00FF;
constexpr QRgb NearMagenta = 0xFE00FF;
// Fill colour passed to compose; since makeSurface starts black, a pixel of this colour was
// written by compose.
constexpr QRgb Background = 0x336699;

// Every pixel of the strip is distinct: red tells the column band, green and blue the place.
QImage makeStrip(int width, int height) {
    QImage strip(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            strip.setPixel(x, y, qRgb((x / 16) * 60 + 10, (x % 16) * 15, y * 15));
    return strip;
}

QRgb rgb(const QImage& image, int x, int y) {
    // RGB32 pixels carry an opaque alpha byte; masking it off lets results compare with the
    // alpha-free constants above.
    return image.pixel(x, y) & 0xFFFFFF;
}

QImage makeSurface(int width, int height) {
    QImage surface(width, height, QImage::Format_RGB32);
    surface.fill(Qt::black);
    return surface;
}

struct GeometryCase {
    std::string name;
    QSize picture;
    int imageNum;
    TBmpMargins margins;
    bool autoSize;
    int cellWidth, frameWidth, frameHeight;
    QSize controlAfter; // starting from 75 x 25
};

class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, DerivesFrameAndControlSize) {
    const GeometryCase& c = GetParam();
    TBmpButtonCore core;
    core.imageNum = c.imageNum;
    core.margins = c.margins;
    core.autoSize = c.autoSize;
    // An empty size yields a null QImage, so empty_picture runs updateGeometry on a null strip.
    const QImage strip =
        c.picture.isEmpty() ? QImage() : makeStrip(c.picture.width(), c.picture.height());
    // The control starts at 75 x 25 and updateGeometry returns the size it should take. Cell width
    // is strip width / ImageNum in whole pixels, and each frame side is the cell width or strip
    // height minus its two margins. So 66 / 4 still gives 16 with two columns unused, and margins
    // of one give 16 - 2 = 14. AutoSize applies only a positive side: a 0-wide frame (8 / 4 = 2,
    // minus 1 + 1) keeps width 75 but takes height 20, and -4 (16 - 10 - 10) changes nothing.
    EXPECT_EQ(core.updateGeometry(strip, QSize(75, 25)), c.controlAfter);
    // ImageNum 0 is expected to give a cell width of 0 rather than fail, while the frame height
    // still follows the strip.
    EXPECT_EQ(core.geometry().cellWidth, c.cellWidth);
    EXPECT_EQ(core.geometry().frameWidth, c.frameWidth);
    EXPECT_EQ(core.geometry().frameHeight, c.frameHeight);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Strips, GeometryTest, ::testing::Values(
    // name, picture, ImageNum, margins, AutoSize, cell width, frame width, frame height, size
    GeometryCase{"four_frames", {64, 16}, 4, {}, true, 16, 16, 16, {16, 16}},
    GeometryCase{"leftover_columns", {66, 16}, 4, {}, true, 16, 16, 16, {16, 16}},
    GeometryCase{"margins_of_one", {64, 16}, 4, {1, 1, 1, 1}, true, 16, 14, 14, {14, 14}},
    GeometryCase{"six_frames", {96, 20}, 6, {}, true, 16, 16, 20, {16, 20}},
    GeometryCase{"no_auto_size", {64, 16}, 4, {}, false, 16, 16, 16, {75, 25}},
    GeometryCase{"zero_wide_frame_sets_height_only", {8, 20}, 4, {.left = 1, .right = 1}, true,
                 2, 0, 20, {75, 20}},
    GeometryCase{"zero_high_frame_sets_width_only", {64, 16}, 4, {.top = 8, .bottom = 8}, true,
                 16, 16, 0, {16, 25}},
    GeometryCase{"margins_beyond_cell", {64, 16}, 4, {.left = 10, .right = 10, .bottom = 20},
                 true, 16, -4, -4, {75, 25}},
    GeometryCase{"empty_picture", {}, 4, {}, true, 0, 0, 0, {75, 25}},
    GeometryCase{"no_frames", {64, 16}, 0, {}, true, 0, 0, 16, {75, 16}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(BmpButtonCore, SourceRectangleOfAFrame) {
    struct Case {
        TBmpMargins margins;
        int frame;
        QRect expected;
    };
    const std::vector<Case> cases = {
        {{}, 0, {0, 0, 16, 16}},
        {{}, 2, {32, 0, 16, 16}},
        {{1, 1, 1, 1}, 3, {49, 1, 14, 14}},
    };
    for (const Case& c : cases) {
        TBmpButtonCore core;
        core.margins = c.margins;
        core.updateGeometry(makeStrip(64, 16), {75, 25});
        // Frame n starts n cells in plus the left margin, and below the top margin: frame 3 with
        // margins of one is at (3 * 16 + 1, 1) = (49, 1), sized 14 x 14. The core keeps its
        // default ImageNum, with which the 64-wide strip gives the expected 16-pixel cells.
        EXPECT_EQ(core.sourceRect(c.frame), c.expected) << "frame " << c.frame;
    }
}

struct FrameCase {
    int imageNum;
    bool disabled, pressed, checked, mouseInside;
    int expected;
};

class FrameChoiceTest : public ::testing::TestWithParam<FrameCase> {};

// The table ranks the states. Disabled picks 1; otherwise pressed picks 3; otherwise checked picks
// 3 with fewer than six frames, but 4 (mouse outside) or 5 (inside) with six; otherwise the mouse
// inside picks 2, and anything else picks 0.
TEST_P(FrameChoiceTest, PicksByPriority) {
    const FrameCase& c = GetParam();
    TBmpButtonCore core;
    core.imageNum = c.imageNum;
    core.setChecked(c.checked);
    core.mouseInside = c.mouseInside;
    EXPECT_EQ(core.frameIndex(c.disabled, c.pressed), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(States, FrameChoiceTest, ::testing::Values(
    //     ImageNum, disabled, pressed, checked, mouse inside, frame
    FrameCase{4, false, false, false, false, 0},
    FrameCase{4, false, false, false, true,  2},
    FrameCase{4, false, false, true,  false, 3},
    FrameCase{4, false, false, true,  true,  3},
    FrameCase{4, false, true,  false, false, 3},
    FrameCase{4, false, true,  false, true,  3},
    FrameCase{4, true,  false, false, false, 1},
    FrameCase{4, true,  true,  true,  true,  1},
    FrameCase{5, false, false, true,  false, 3},
    FrameCase{5, false, false, true,  true,  3},
    FrameCase{6, false, false, false, false, 0},
    FrameCase{6, false, false, false, true,  2},
    FrameCase{6, false, false, true,  false, 4},
    FrameCase{6, false, false, true,  true,  5},
    FrameCase{6, false, true,  false, false, 3},
    FrameCase{6, false, true,  true,  true,  3},
    FrameCase{6, true,  false, false, false, 1},
    FrameCase{6, true,  true,  true,  true,  1}));
// clang-format on

TEST(BmpButtonCore, DisabledWinsInEveryState) {
    // The bits of flags cover all eight mixes of checked (1), mouse inside (2) and pressed (4).
    for (int imageNum : {4, 6})
        for (int flags = 0; flags < 8; ++flags) {
            TBmpButtonCore core;
            core.imageNum = imageNum;
            core.setChecked(flags & 1);
            core.mouseInside = flags & 2;
            EXPECT_EQ(core.frameIndex(true, flags & 4), 1) << imageNum << " " << flags;
        }
}

// A 16 x 16 frame composed onto a larger surface: the frame's pixels, then background.
TEST(BmpButtonCore, ComposeCopiesTheFrameOverTheBackground) {
    TBmpButtonCore core;
    const QImage strip = makeStrip(64, 16);
    core.updateGeometry(strip, {20, 18});
    QImage surface = makeSurface(20, 18);
    // On a 20 x 18 surface the 16 x 16 frame lands at frameRect and the rest must be background;
    // the probes lie right of, diagonally past and below the frame.
    core.compose(strip, 2, Background, false, surface);
    EXPECT_EQ(surface.copy(core.frameRect()), strip.copy(core.sourceRect(2)));
    EXPECT_EQ(rgb(surface, 16, 0), Background);
    EXPECT_EQ(rgb(surface, 19, 17), Background);
    EXPECT_EQ(rgb(surface, 0, 16), Background);
}

struct KeyCase {
    std::string name;
    TBmpMargins margins;
    bool transparent;
    QPoint keyPixel;  // in frame coordinates, painted with the key colour
    QPoint nearPixel; // painted with a colour one step off the key
    bool keyShowsBackground;
};

class ColourKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ColourKeyTest, OnlyExactKeyPixelsShowTheBackground) {
    const KeyCase& c = GetParam();
    QImage strip = makeStrip(64, 16);
    strip.setPixel(0, 0, Magenta); // in the margin when there is one
    const QPoint origin(c.margins.left, c.margins.top);
    // Probes are shifted by the top-left margin so they land at the same frame coordinates on the
    // surface.
    strip.setPixel(origin + c.keyPixel, Magenta);
    strip.setPixel(origin + c.nearPixel, NearMagenta);
    const QPoint other = origin + QPoint(5, 6);

    TBmpButtonCore core;
    core.margins = c.margins;
    core.transparent = c.transparent;
    core.updateGeometry(strip, {16, 16});
    // The key colour comes from strip pixel (0, 0), even when that pixel sits in a margin outside
    // every frame.
    EXPECT_EQ(core.geometry().keyColor, Magenta);
    QImage surface = makeSurface(16, 16);
    core.compose(strip, 0, Background, false, surface);

    EXPECT_EQ(rgb(surface, c.keyPixel.x(), c.keyPixel.y()),
              c.keyShowsBackground ? Background : Magenta);
    // The near-key pixel survives even with Transparent on, and the untouched pixel at (5, 6)
    // passes straight through.
    EXPECT_EQ(rgb(surface, c.nearPixel.x(), c.nearPixel.y()), NearMagenta);
    EXPECT_EQ(rgb(surface, 5, 6), rgb(strip, other.x(), other.y()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColourKeyTest,
    ::testing::Values(KeyCase{"transparent", {}, true, {3, 4}, {7, 8}, true},
                      KeyCase{"key_from_margin_pixel", {1, 1, 1, 1}, true, {3, 4}, {7, 8}, true},
                      KeyCase{"opaque", {}, false, {3, 4}, {7, 8}, false}),
    [](const auto& info) { return info.param.name; });

// The keyed strip is made once and reused: a later compose must still follow the strip, its
// key colour and the background. Three frames of 15 pixels, so that the key pixel (the last
// column of the last frame) lies beyond the last group of four pixels of its row.
struct KeyedAgainCase {
    std::string name;
    // Runs between the two compose calls; the second compose must reflect the change instead of
    // reusing anything from the first.
    std::function<void(QImage& strip, TBmpButtonCore& core, QRgb& background)> change;
    QRgb expected; // at the key pixel on the second compose
};

// gtest prints a parameter through PrintTo when one exists; printing only the name avoids dumping
// the std::function as raw bytes.
void PrintTo(const KeyedAgainCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyedAgainTest : public ::testing::TestWithParam<KeyedAgainCase> {};

TEST_P(KeyedAgainTest, FollowsTheStripKeyAndBackground) {
    const QPoint key(14, 4); // in frame 2
    QImage strip = makeStrip(45, 16);
    strip.setPixel(0, 0, Magenta);
    // Frame 2 of three 15-pixel cells starts at strip column 30, so key (14, 4) is strip (44, 4)
    // and surface (3, 3) shows strip (33, 3).
    strip.setPixel(key + QPoint(30, 0), Magenta);
    TBmpButtonCore core;
    core.imageNum = 3;
    core.transparent = true;
    core.updateGeometry(strip, {15, 16});
    QImage surface = makeSurface(15, 16);
    QRgb background = Background;
    core.compose(strip, 2, background, false, surface);
    ASSERT_EQ(rgb(surface, key.x(), key.y()), Background);

    GetParam().change(strip, core, background);
    core.compose(strip, 2, background, false, surface);
    EXPECT_EQ(rgb(surface, key.x(), key.y()), GetParam().expected);
    EXPECT_EQ(rgb(surface, 3, 3), rgb(strip, 33, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeyedAgainTest,
    ::testing::Values(
        KeyedAgainCase{"nothing", [](QImage&, TBmpButtonCore&, QRgb&) {}, Background},
        KeyedAgainCase{"background", [](QImage&, TBmpButtonCore&, QRgb& b) { b = 0x123456; },
                       0x123456},
        KeyedAgainCase{
            "strip_pixel",
            [](QImage& strip, TBmpButtonCore&, QRgb&) { strip.setPixel(44, 4, 0x00FF00); },
            0x00FF00},
        KeyedAgainCase{"key_colour",
                       [](QImage& strip, TBmpButtonCore& core, QRgb&) {
                           strip.setPixel(0, 0, 0x010203);
                           // Rerunning updateGeometry takes the key from the new (0, 0) colour, so
                           // the Magenta pixel becomes ordinary and shows through.
                           core.updateGeometry(strip, {15, 16});
                       },
                       Magenta},
        KeyedAgainCase{"opaque",
                       [](QImage&, TBmpButtonCore& core, QRgb&) { core.transparent = false; },
                       Magenta}),
    [](const auto& info) { return info.param.name; });

TEST(BmpButtonCore, FramesOutsideTheStrip) {
    const QImage strip = makeStrip(64, 16);
    {
        // Two frames: the pressed frame is not in the strip, frame 0 stands in for it.
        TBmpButtonCore core;
        core.imageNum = 2;
        core.updateGeometry(strip, {32, 16});
        QImage surface = makeSurface(32, 16);
        core.compose(strip, 3, Background, false, surface);
        EXPECT_EQ(surface.copy(core.frameRect()), strip.copy(core.sourceRect(0)));
    }
    {
        // Negative margins reach past the strip's edges: those pixels keep the background.
        TBmpButtonCore core;
        core.margins = {.left = -2, .top = -1};
        // Margins of -2 and -1 grow the frame to 18 x 17 and start its source at (-2, -1). Surface
        // columns 0 and 1 and row 0 therefore fall outside the strip, while surface (2, 1) maps to
        // strip (0, 0) and (17, 16) to strip (15, 15).
        core.updateGeometry(strip, {20, 18});
        QImage surface = makeSurface(20, 18);
        core.compose(strip, 0, Background, false, surface);
        EXPECT_EQ(rgb(surface, 0, 0), Background);
        EXPECT_EQ(rgb(surface, 1, 5), Background);
        EXPECT_EQ(rgb(surface, 5, 0), Background);
        EXPECT_EQ(rgb(surface, 2, 1), rgb(strip, 0, 0));
        EXPECT_EQ(rgb(surface, 17, 16), rgb(strip, 15, 15));
    }
}

struct FocusCase {
    std::string name;
    int marginFocus;
    bool activeLook, focused;
    QRect expectedRect; // empty: nothing drawn
};

class FocusTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusTest, DrawsTheDottedRectangleOnlyWithFocus) {
    const FocusCase& c = GetParam();
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    TBmpButtonCore core;
    // marginFocus insets the outline from each surface edge, so 2 on 16 x 16 gives (2, 2) to (13,
    // 13); -1 would put it off the surface, where nothing may be drawn.
    core.marginFocus = c.marginFocus;
    core.activeLook = c.activeLook;
    core.updateGeometry(strip, {16, 16});
    QImage surface = makeSurface(16, 16);
    core.compose(strip, 0, Background, c.focused, surface);

    const QRect r = c.expectedRect;
    if (!r.isEmpty()) {
        EXPECT_EQ(core.focusRect(), r);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool onOutline = r.contains(x, y) && (x == r.left() || x == r.right() ||
                                                        y == r.top() || y == r.bottom());
            // Only outline pixels with an even x + y are inverted from white to black, which gives
            // the dotted pattern.
            const bool inverted = onOutline && (x + y) % 2 == 0;
            EXPECT_EQ(rgb(surface, x, y), inverted ? 0u : 0xFFFFFFu) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Focus, FocusTest,
    ::testing::Values(FocusCase{"inset_by_two", 2, true, true, QRect(QPoint(2, 2), QSize(12, 12))},
                      FocusCase{"no_inset", 0, true, true, QRect(0, 0, 16, 16)},
                      FocusCase{"outward_off_the_surface", -1, true, true, QRect()},
                      FocusCase{"without_focus", 2, true, false, QRect()},
                      FocusCase{"without_active_look", 2, false, true, QRect()}),
    [](const auto& info) { return info.param.name; });

TEST(BmpButtonCore, ClicksToggleCheckedOnlyWhenAllowed) {
    for (bool allow : {true, false}) {
        TBmpButtonCore core;
        core.allowChecked = allow;
        std::vector<bool> seen;
        for (int i = 0; i < 2; ++i) {
            // click returns whether it toggled: with allowChecked, two clicks give checked then
            // unchecked; without it, checked stays false.
            EXPECT_EQ(core.click(), allow);
            seen.push_back(core.checked());
        }
        EXPECT_EQ(seen, (allow ? std::vector<bool>{true, false} : std::vector<bool>{false, false}));
    }
}

TEST(BmpButtonCore, SettingCheckedReportsOnlyChanges) {
    TBmpButtonCore core;
    EXPECT_FALSE(core.setChecked(false));
    EXPECT_TRUE(core.setChecked(true));
    EXPECT_FALSE(core.setChecked(true));
}

TEST(BmpButtonCore, RedrawFreezeConditions) {
    struct Case {
        bool allowChecked, checked;
        int imageNum;
        bool mouseForm, mouseInside, expected;
    };
    const std::vector<Case> cases = {
        {true, false, 4, true, true, true},     {true, false, 4, true, false, false},
        {true, false, 4, false, false, true},   {true, true, 4, false, false, false},
        {false, false, 4, false, false, false}, {true, false, 6, true, true, false},
        {true, false, 5, false, true, true},
    };
    for (const Case& c : cases) {
        TBmpButtonCore core;
        core.allowChecked = c.allowChecked;
        core.setChecked(c.checked);
        core.imageNum = c.imageNum;
        core.mouseInside = c.mouseInside;
        // Per the table, a freeze needs allowChecked and an unchecked button, so that the click
        // will check it. A mouse click (mouseForm) also needs the mouse inside, while a non-mouse
        // one does not. ImageNum 5 still freezes, while the listed six-frame mouse case does not.
        EXPECT_EQ(core.freezesRedraw(c.mouseForm), c.expected)
            << c.allowChecked << c.checked << c.imageNum << c.mouseForm << c.mouseInside;
    }
}

} // namespace
