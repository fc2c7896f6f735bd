/*
 * Widget tests for TBmpButton drive a shown window through QTest and direct events, and check what
 * the button paints by grabbing its pixels. The fixture places an auto-sized button at (10, 10) in
 * a 120 x 80 window, with a four-frame strip of 16 x 16 cells. frameOf cuts the expected frame
 * from that strip, and samePixels compares a grab against it. Cases cover the frame shown per
 * state, transparency against the window or own colour, and checked toggling around the clicked
 * signal. They also cover the pressed-frame freeze, pointer tracking, focus, keys, ActiveLook,
 * property side effects, loading from a file, and a surface allocation failure reported through a
 * scripted modal.
 */
#include "controls/BmpButton.h"
#include "platform/base/Errors.h"
#include "support/ScriptedModal.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The surface failure test asks for a huge surface; under the sanitizer the allocation
// must fail the way it does in production instead of aborting the run.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {

constexpr QRgb Magenta = 0xFF00FF;
constexpr QRgb NearMagenta = 0xFE00FF;
constexpr int Cell = 16;

// Four 16 x 16 frames, every pixel distinct: red tells the frame, green and blue the place.
QImage makeStrip() {
    QImage strip(4 * Cell, Cell, QImage::Format_RGB32);
    for (int y = 0; y < Cell; ++y)
        for (int x = 0; x < 4 * Cell; ++x)
            strip.setPixel(x, y, qRgb(30 + 50 * (x / Cell), 8 * (x % Cell), 8 * y + 4));
    return strip;
}

QImage frameOf(const QImage& strip, int frame) {
    // Converted to RGB32 so its format and pixel values match the converted grabs.
    return strip.copy(frame * Cell, 0, Cell, Cell).convertToFormat(QImage::Format_RGB32);
}

// The default area at (0, 0) with size -1 x -1 asks QWidget::grab for the whole widget.
QImage grabbed(QWidget& widget, const QRect& area = QRect(QPoint(0, 0), QSize(-1, -1))) {
    return widget.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// Equal pixels, or where the first difference is.
::testing::AssertionResult samePixels(const QImage& actual, const QImage& expected) {
    // Sizes are checked first, so pixel reads never go past the smaller image; the first differing
    // pixel is reported in hex.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << " instead of "
               << expected.width() << "x" << expected.height();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (rgbAt(actual, x, y) != rgbAt(expected, x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << rgbAt(actual, x, y)
                       << " instead of " << rgbAt(expected, x, y);
    return ::testing::AssertionSuccess();
}

void sendEnter(QWidget* widget) {
    // Sent straight to the widget rather than through the window, so the button sees an entry at
    // local (4, 4) whatever the real pointer does.
    const QPointF inside(4, 4);
    QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets every event, paints included, still reach the widget.
        return false;
    }
};

// A shown window with the button at (10, 10), sized by its four-frame strip.
class BmpButtonWidget : public ::testing::Test {
public:
    void SetUp() override {
        window.resize(120, 80);
        // Auto-fill paints the palette's Window colour, which the transparency test expects behind
        // keyed pixels.
        window.setAutoFillBackground(true);
        setWindowColor(QColor(0x20, 0x80, 0x40));
        button = new TBmpButton(&window);
        button->move(10, 10);
        // Only the focus test wants the focus rectangle on the frame.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoSize(true);
        button->setImage(strip);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void setWindowColor(const QColor& color) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, color);
        window.setPalette(palette);
    }

    static void flush() {
        // Delivers queued events such as deferred updates first, then lets the event loop run, so
        // their results are painted before the next grab.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QImage strip = makeStrip();
    QWidget window;
    TBmpButton* button = nullptr;
};

TEST_F(BmpButtonWidget, EachStateShowsItsFrame) {
    struct Case {
        const char* name;
        std::function<void(TBmpButton*)> enter;
        int frame;
    };
    const std::vector<Case> cases = {
        {"normal", [](TBmpButton*) {}, 0},
        {"mouse over", [](TBmpButton* b) { sendEnter(b); }, 2},
        {"pressed",
         [](TBmpButton* b) {
             QTest::mousePress(b, Qt::LeftButton, {}, {8, 8});
         },
         3},
        {"checked", [](TBmpButton* b) { b->setBmpChecked(true); }, 3},
        {"disabled", [](TBmpButton* b) { b->setEnabled(false); }, 1},
        {"disabled under the mouse, pressed and checked",
         [](TBmpButton* b) {
             sendEnter(b);
             b->setBmpChecked(true);
             b->setDown(true);
             b->setEnabled(false);
         },
         1},
    };
    // AutoSize made the button one 16 x 16 cell in SetUp.
    ASSERT_EQ(button->size(), QSize(Cell, Cell));
    for (const Case& c : cases) {
        c.enter(button);
        // From the table, disabled shows frame 1 even together with mouse over, checked and down;
        // pressed and checked show 3, mouse over shows 2 and normal shows 0.
        EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, c.frame))) << c.name;
        // Back to normal for the next case.
        if (button->isDown())
            QTest::mouseRelease(button, Qt::LeftButton, {}, {8, 8});
        button->setEnabled(true);
        button->setBmpChecked(false);
        sendLeave(button);
    }
}

TEST_F(BmpButtonWidget, TransparentPixelsShowTheBackgroundColour) {
    struct Case {
        const char* name;
        std::function<void(BmpButtonWidget*)> colour;
        QRgb expected;
    };
    const std::vector<Case> cases = {
        {"parent colour", [](BmpButtonWidget*) {}, 0x208040},
        {"parent colour changed",
         [](BmpButtonWidget* t) { t->setWindowColor(QColor(0x90, 0x10, 0x70)); }, 0x901070},
        {"own colour", [](BmpButtonWidget* t) { t->button->setColor(clYellow); }, 0xFFFF00},
    };
    // Pixel (0, 0) sets the key colour, (5, 6) is an ordinary key pixel, NearMagenta at (7, 8)
    // must stay visible, and (9, 9) is untouched.
    strip.setPixel(0, 0, Magenta);
    strip.setPixel(5, 6, Magenta);
    strip.setPixel(7, 8, NearMagenta);
    button->setImage(strip);
    button->setTransparent(true);
    // Cases run in order, so the own-colour case comes last and the parent-colour cases see the
    // button still following its parent.
    for (const Case& c : cases) {
        c.colour(this);
        flush();
        // Grabbing the window over the button's area includes whatever lies behind the button as
        // well as what it paints.
        const QImage shown = grabbed(window, button->geometry());
        EXPECT_EQ(rgbAt(shown, 0, 0), c.expected) << c.name;
        EXPECT_EQ(rgbAt(shown, 5, 6), c.expected) << c.name;
        EXPECT_EQ(rgbAt(shown, 7, 8), NearMagenta) << c.name;
        EXPECT_EQ(rgbAt(shown, 9, 9), rgbAt(strip, 9, 9)) << c.name;
    }
    // Setting an own colour turns ParentColor off.
    EXPECT_FALSE(button->parentColor());
}

TEST_F(BmpButtonWidget, ClicksToggleCheckedBeforeClickedIsEmitted) {
    struct Case {
        const char* name;
        bool allowChecked;
        std::function<void(TBmpButton*)> click;
        std::vector<bool> seen;
    };
    const auto mouse = [](TBmpButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, {8, 8}); };
    const auto space = [](TBmpButton* b) { QTest::keyClick(b, Qt::Key_Space); };
    const auto slot = [](TBmpButton* b) { b->click(); };
    // Through the window, which turns the second press into a double-click: two clicks, as a
    // push button gives them.
    const auto twiceQuickly = [this](TBmpButton* b) {
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                           b->mapTo(&window, QPoint(8, 8)));
    };
    const std::vector<Case> cases = {
        {"mouse", true, mouse, {true, false}},
        {"mouse twice quickly", true, twiceQuickly, {true, false, true, false}},
        {"space", true, space, {true, false}},
        {"click slot", true, slot, {true, false}},
        {"not allowed", false, mouse, {false, false}},
    };
    for (const Case& c : cases) {
        button->setAllowChecked(c.allowChecked);
        std::vector<bool> seen;
        // Records bmpChecked at each emission, so the first entry shows whether checked flipped
        // before clicked went out.
        const auto connection = QObject::connect(button, &QAbstractButton::clicked,
                                                 [&] { seen.push_back(button->bmpChecked()); });
        c.click(button);
        flush();
        // Each case clicks twice, so a toggling button ends unchecked again; the double-click case
        // gives two clicks per call and so four entries.
        c.click(button);
        flush();
        QObject::disconnect(connection);
        EXPECT_EQ(seen, c.seen) << c.name;
        EXPECT_FALSE(button->bmpChecked()) << c.name;
    }
}

// A click that checks the button keeps the pressed frame on the screen until the click
// has been handled. Disabling the button right after the release shows whether the
// screen is frozen: a frozen button still shows the pressed frame instead of frame 1.
TEST_F(BmpButtonWidget, CheckingClickFreezesThePressedFrame) {
    struct Case {
        const char* name;
        std::function<void(TBmpButton*)> click;
        bool frozen;
    };
    const std::vector<Case> cases = {
        {"mouse inside",
         [](TBmpButton* b) {
             sendEnter(b);
             QTest::mouseClick(b, Qt::LeftButton, {}, {8, 8});
         },
         true},
        {"mouse not reported inside",
         [](TBmpButton* b) {
             // No enter event is sent, so mouseInside stays false and the test expects no freeze.
             QTest::mouseClick(b, Qt::LeftButton, {}, {8, 8});
         },
         false},
        {"key", [](TBmpButton* b) { QTest::keyClick(b, Qt::Key_Space); }, true},
    };
    for (const Case& c : cases) {
        button->setAllowChecked(true);
        // Each case starts unchecked and flushed, so the click is the one that checks.
        button->setBmpChecked(false);
        flush();
        c.click(button);
        ASSERT_TRUE(button->bmpChecked()) << c.name;
        EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, 3))) << c.name;
        button->setEnabled(false);
        EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, c.frozen ? 3 : 1))) << c.name;
        flush();
        // After flush the handled click releases any freeze, and the disabled frame 1 shows.
        EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, 1))) << c.name;
        button->setEnabled(true);
        // Re-enabled, the button is still checked, so it shows frame 3 again.
        EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, 3))) << c.name;
        sendLeave(button);
    }
}

TEST_F(BmpButtonWidget, MouseEnterAndLeaveRepaintAtOnce) {
    flush();
    // Counting starts after flush, so paints still pending from SetUp are not counted.
    PaintCounter paints(button);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    sendEnter(button);
    EXPECT_TRUE(button->mouseInside());
    // Exactly one paint right after sendEvent means entry repaints at once rather than scheduling
    // an update.
    EXPECT_EQ(paints.count, 1);
    // Both override cursors pushed above must be gone after entry.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    sendLeave(button);
    EXPECT_FALSE(button->mouseInside());
    EXPECT_EQ(paints.count, 2);
}

// Qt holds Leave back until the mouse button is released, so the button follows the
// pointer itself while it is held: dragged off it shows the normal frame, not the
// mouse-over one, and a release outside neither checks nor freezes the screen.
TEST_F(BmpButtonWidget, HeldPressFollowsThePointerOffAndBack) {
    QWindow* screen = window.windowHandle();
    const QPoint inside = button->geometry().center();
    const QPoint outside(100, 60);
    button->setAllowChecked(true);
    // Events go through the window handle, so Qt routes them as it does real pointer input.
    QTest::mouseMove(screen, inside);
    ASSERT_TRUE(button->mouseInside());
    QTest::mousePress(screen, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, 3)));

    QTest::mouseMove(screen, outside);
    EXPECT_FALSE(button->mouseInside());
    // The window is grabbed over the button's area; off the button, the held press shows frame 0,
    // not the mouse-over frame 2.
    EXPECT_TRUE(samePixels(grabbed(window, button->geometry()), frameOf(strip, 0)));
    QTest::mouseMove(screen, inside);
    EXPECT_TRUE(button->mouseInside());
    EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, 3)));

    QTest::mouseMove(screen, outside);
    QTest::mouseRelease(screen, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(button->bmpChecked());
    EXPECT_FALSE(button->mouseInside());
    // Disabling right away, without flush, shows frame 1 at once, so the release outside left
    // nothing frozen.
    button->setEnabled(false);
    EXPECT_TRUE(samePixels(grabbed(*button), frameOf(strip, 1)));
}

// As the platform's push button: a left press focuses it, a right or middle press (the
// right one opens the context menu) leaves the focus where it was.
TEST_F(BmpButtonWidget, OnlyALeftPressTakesTheFocus) {
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 40, 60, 20);
    edit->show();
    // Unlike the fixture's button, which has NoFocus, this one keeps the focus policy it is
    // created with.
    auto* fresh = new TBmpButton(&window); // with its own focus policy
    fresh->move(40, 10);
    fresh->setAutoSize(true);
    fresh->setImage(strip);
    fresh->show();
    // The window is made active first, since the focus checks below depend on an active window.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QWindow* screen = window.windowHandle();
    const QPoint inside = fresh->geometry().center();
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(screen, other, {}, inside);
        QTest::mouseRelease(screen, other, {}, inside);
        EXPECT_TRUE(edit->hasFocus()) << other;
    }
    QTest::mousePress(screen, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(fresh->hasFocus());
    QTest::mouseRelease(screen, Qt::LeftButton, {}, inside);
}

TEST_F(BmpButtonWidget, KeysThatClickTheFocusedButton) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"space", Qt::Key_Space, {}, 1},
        {"return", Qt::Key_Return, {}, 1},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"shift return", Qt::Key_Return, Qt::ShiftModifier, 0},
        {"a letter", Qt::Key_A, {}, 0},
    };
    // The fixture's NoFocus is lifted so the button can hold the keyboard focus.
    button->setFocusPolicy(Qt::StrongFocus);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    for (const Case& c : cases) {
        int clicks = 0;
        const auto connection =
            QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
        QTest::keyClick(static_cast<QWidget*>(nullptr), c.key, c.modifiers); // to the focus
        flush();
        QObject::disconnect(connection);
        // From the table, Space, Return and keypad Enter each click once, while Shift+Return and a
        // letter do not click.
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

// The focus moving anywhere in the window sets every button's ActiveLook: the focused
// button's, false while another push button has the focus, Default while another control has it.
TEST_F(BmpButtonWidget, ActiveLookFollowsTheFocusInTheWindow) {
    struct Case {
        const char* name;
        bool isDefault;
        int focusTo; // 0 this button, 1 another bitmap button, 2 a line edit
        bool activeLook;
    };
    const std::vector<Case> cases = {
        {"itself", false, 0, true},
        {"another button", false, 1, false},
        {"another button, default", true, 1, false},
        {"a line edit", false, 2, false},
        {"a line edit, default", true, 2, true},
        {"itself, default", true, 0, true},
    };
    auto* other = new TBmpButton(&window);
    other->move(40, 10);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 40, 60, 20);
    other->show();
    edit->show();
    button->setFocusPolicy(Qt::StrongFocus);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* const targets[] = {button, other, edit};
    for (const Case& c : cases) {
        // Default only matters when focus goes to a control that is not a push button, where
        // ActiveLook then equals it. Focus on another bitmap button clears ActiveLook, and focus
        // on the button itself sets it.
        button->setDefault(c.isDefault);
        // Start from each other place, so that the value is set by this move.
        for (QWidget* from : targets) {
            // Skipping the target itself avoids a focus move that changes nothing.
            if (from == targets[c.focusTo])
                continue;
            from->setFocus(Qt::TabFocusReason);
            targets[c.focusTo]->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(targets[c.focusTo]->hasFocus()) << c.name;
            EXPECT_EQ(button->activeLook(), c.activeLook)
                << c.name << " from " << from->metaObject()->className();
        }
    }
}

TEST_F(BmpButtonWidget, PropertiesRerunGeometryOrRepaint) {
    struct Case {
        const char* property;
        QVariant value;
        QSize size; // starting from 16 x 16 with AutoSize on
        bool repaints;
    };
    const std::vector<Case> cases = {
        {"ImageNum", 2, {32, 16}, true},          {"MarginLeft", 2, {14, 16}, true},
        {"MarginRight", 3, {13, 16}, true},       {"MarginTop", 2, {16, 14}, true},
        {"MarginBottom", 3, {16, 13}, true},      {"Image", QImage(), {16, 16}, true},
        {"MarginFocus", 3, {16, 16}, true},       {"Transparent", true, {16, 16}, true},
        {"Color", int(clYellow), {16, 16}, true}, {"Checked", false, {16, 16}, false},
        {"Checked", true, {16, 16}, true},        {"AllowChecked", true, {16, 16}, false},
    };
    for (const Case& c : cases) {
        // Each case restarts from 16 x 16 with four frames, zero margins and unchecked, and is
        // flushed before counting.
        button->resize(16, 16);
        button->setImage(strip);
        button->setImageNum(4);
        button->setMarginLeft(0);
        button->setMarginRight(0);
        button->setMarginTop(0);
        button->setMarginBottom(0);
        button->setBmpChecked(false);
        flush();
        PaintCounter paints(button);
        // QObject::setProperty returns true only for a declared property, so a misspelled name
        // fails here.
        ASSERT_TRUE(button->setProperty(c.property, c.value)) << c.property;
        flush();
        // Geometry properties rerun the sizing: ImageNum 2 gives 64 / 2 = 32-wide cells,
        // MarginRight 3 gives 16 - 3 = 13, and an empty Image leaves 16 x 16. Setting Checked to
        // its current value, or setting AllowChecked, must not repaint.
        EXPECT_EQ(button->size(), c.size) << c.property;
        EXPECT_EQ(paints.count > 0, c.repaints) << c.property;
        // Detaches the counter before it is destroyed at the end of the iteration.
        button->removeEventFilter(&paints);
    }
    button->setImage(QImage());
    // With no picture, the strip geometry reports a zero cell width.
    EXPECT_EQ(button->stripGeometry().cellWidth, 0);
}

// The surface follows the control's size also when AutoSize is switched on after the
// picture was set, so the whole larger frame shows.
TEST_F(BmpButtonWidget, AutoSizeSwitchedOnLaterShowsTheWholeFrame) {
    button->setAutoSize(false);
    button->resize(75, 25);
    QImage big(4 * 40, 40, QImage::Format_RGB32);
    big.fill(qRgb(200, 30, 60));
    button->setImage(big);
    // Without AutoSize, the new 160 x 40 strip leaves the control at 75 x 25.
    ASSERT_EQ(button->size(), QSize(75, 25));
    button->setAutoSize(true);
    // Switching AutoSize on sizes the control to one cell, 160 / 4 = 40 wide and 40 high, and the
    // grab checks that the drawn surface grew with it.
    ASSERT_EQ(button->size(), QSize(40, 40));
    EXPECT_TRUE(samePixels(grabbed(*button), big.copy(0, 0, 40, 40)));
}

TEST_F(BmpButtonWidget, FocusRectangleOnlyWhileFocused) {
    QImage white(4 * Cell, Cell, QImage::Format_RGB32);
    white.fill(Qt::white);
    button->setImage(white);
    button->setMarginFocus(2);
    button->setFocusPolicy(Qt::StrongFocus);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(button->activeLook());
    QImage shown = grabbed(*button);
    // With MarginFocus 2 the outline runs from (2, 2) to (13, 13). Corners (2, 2) and (13, 13)
    // have even coordinate sums and are black, (3, 2) is a white gap, and (1, 1) and (14, 14) lie
    // outside.
    EXPECT_EQ(rgbAt(shown, 2, 2), 0u);
    EXPECT_EQ(rgbAt(shown, 13, 13), 0u);
    EXPECT_EQ(rgbAt(shown, 3, 2), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(shown, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(shown, 14, 14), 0xFFFFFFu);

    button->clearFocus();
    // Losing focus clears ActiveLook, and with it the rectangle.
    EXPECT_FALSE(button->activeLook());
    shown = grabbed(*button);
    EXPECT_EQ(rgbAt(shown, 2, 2), 0xFFFFFFu);
}

TEST_F(BmpButtonWidget, LoadsAStripFromAFileAndKeepsItOnFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A .dat name holding BMP data: loading must go by the file's content, not its extension.
    const QString good = dir.filePath(QStringLiteral("Start.dat"));
    QImage wide(4 * 24, 20, QImage::Format_RGB32);
    wide.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(wide.save(good, "BMP"));
    button->loadImage(good);
    // Cells are 96 / 4 = 24 wide and 20 high.
    EXPECT_EQ(button->size(), QSize(24, 20));
    // The pixel equals the fill colour qRgb(10, 200, 30).
    EXPECT_EQ(rgbAt(grabbed(*button), 12, 10), 0x0AC81Eu);

    const QString broken = dir.filePath(QStringLiteral("Broken.bmp"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM this is no bitmap");
    file.close();
    // Content that starts like a bitmap but is not one must throw TError, and the previous strip
    // and size stay.
    EXPECT_THROW(button->loadImage(broken), TError);
    EXPECT_EQ(button->image().size(), QSize(4 * 24, 20));
    EXPECT_EQ(button->size(), QSize(24, 20));
}

TEST(BmpButtonSurface, FailureIsToldAndTheButtonCarriesOn) {
    // Through modal->calls() the test reads each modal request the button makes.
    TScriptedModalGuard modal;
    TBmpButton button;
    button.resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The maximum widget size makes the surface allocation fail; the button must report it with
    // one Information message captioned BmpButton, with an Ok button.
    button.setImage(makeStrip());
    ASSERT_EQ(modal->calls().size(), 1u);
    const auto& call = modal->calls().front();
    EXPECT_EQ(call.kind, QStringLiteral("message"));
    EXPECT_EQ(call.caption, QStringLiteral("BmpButton"));
    EXPECT_EQ(call.icon, TMsgIcon::Information);
    EXPECT_EQ(call.buttons, TMsgButtons::Ok);
    EXPECT_FALSE(call.text.isEmpty());

    // At a normal size the same button builds its surface and paints frame 0, with no further
    // message.
    button.resize(Cell, Cell);
    button.setImage(makeStrip());
    EXPECT_TRUE(samePixels(grabbed(button), frameOf(makeStrip(), 0)));
    EXPECT_EQ(modal->calls().size(), 1u);
}

} // namespace
