/*
 * Tests a TImage control on a plain-coloured parent. It checks where pictureRect puts the picture
 * under the Center and Stretch switches and which pixels a grab of the parent then shows. It also
 * covers how transparency, AutoSize and failed loads behave, that each switch repaints, and that a
 * JPEG drawn at any place and scale matches its full decode. The fixture writes each sample
 * picture into a temporary folder and loads it back through TPicture::fromFile. Pixel checks grab
 * the parent over the control's geometry, so any part the control leaves undrawn shows
 * ParentColour.
 */
#include "PictureSamples.h"

#include "platform/Image.h"
#include "platform/base/Errors.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pure primary colours, plus a parent colour unlike all of them, so a probe can tell picture
// quadrants and background apart by exact comparison.
const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0);
const QColor ParentColour(40, 80, 120);

// A TImage on a parent of a known colour, so that what the control leaves undrawn shows.
class ImageTest : public ::testing::Test {
protected:
    // The parent fills its own background with ParentColour so that undrawn control pixels grab
    // predictably. The control is made as the parent's child, so the parent owns and deletes it,
    // and it starts 20 by 20 at (10, 10) with parent colour around it.
    ImageTest() {
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, ParentColour);
        parent.setPalette(palette);
        parent.resize(200, 200);
        image = new TImage(&parent);
        image->setGeometry(10, 10, 20, 20);
    }
    // Writes the bytes under the given name in the temporary folder and loads them back. Reusing a
    // name overwrites the earlier file, which the table-driven tests rely on.
    TPicture load(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        samples::writeFile(path, bytes);
        return TPicture::fromFile(path);
    }
    // The control's area as the parent shows it.
    QImage shown() { return parent.grab(image->geometry()).toImage(); }

    QTemporaryDir dir;
    QWidget parent;
    TImage* image = nullptr;
};

TEST_F(ImageTest, PictureRectFollowsTheCentreAndStretchSwitches) {
    struct Case {
        const char* name;
        bool center, stretch;
        QSize area, picture;
        QRect expected;
    };
    // Centre offsets are (area - picture) / 2 in integer division, which truncates toward zero.
    // For example, 21 wide with 8 gives 13 / 2 = 6. Also, 10 with 15 gives -5 / 2 = -2, so a
    // 15-wide picture spans -2 to 12 and loses two columns on the left and three on the right.
    // Stretch gives the whole area whether or not centre is on.
    const std::vector<Case> cases = {
        {"neither: own size at the top-left", false, false, {20, 20}, {8, 6}, {0, 0, 8, 6}},
        {"stretch fills the area", false, true, {20, 20}, {8, 6}, {0, 0, 20, 20}},
        {"stretch wins over centre", true, true, {20, 20}, {8, 6}, {0, 0, 20, 20}},
        {"centre: own size in the middle", true, false, {20, 20}, {8, 6}, {6, 7, 8, 6}},
        {"centre truncates odd halves", true, false, {21, 20}, {8, 7}, {6, 6, 8, 7}},
        {"centre cuts a larger picture evenly", true, false, {10, 10}, {15, 13}, {-2, -1, 15, 13}},
        {"a larger picture at the top-left is cut right and below",
         false,
         false,
         {10, 10},
         {15, 13},
         {0, 0, 15, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->resize(c.area);
        // The picture is loaded again after the resize, so each case draws a picture of its own
        // size in an area of its own size.
        image->setPicture(load(u"p.bmp"_s, samples::bmp(QImage(c.picture, QImage::Format_RGB32))));
        image->setCenter(c.center);
        image->setStretch(c.stretch);
        EXPECT_EQ(image->pictureRect(), c.expected);
    }
}

TEST_F(ImageTest, GrabShowsThePictureWhereItLiesAndTheParentElsewhere) {
    image->setPicture(
        load(u"p.bmp"_s, samples::bmp(samples::quadrants(8, 8, Red, Green, Blue, Yellow))));
    struct Probe {
        QPoint at;
        QColor expected;
    };
    struct Case {
        const char* name;
        bool center, stretch;
        std::vector<Probe> probes;
    };
    // The control stays 20 by 20. The 8 by 8 picture spans 0 to 7 at the top-left and 6 to 13 when
    // centred, so probes just outside those spans must show the parent. Stretched, each quadrant
    // covers 10 by 10, so each probe near a corner falls in a different colour.
    const std::vector<Case> cases = {
        {"top-left", false, false, {{{1, 1}, Red}, {{7, 7}, Yellow}, {{9, 9}, ParentColour}}},
        {"centred",
         true,
         false,
         {{{6, 6}, Red}, {{13, 13}, Yellow}, {{5, 5}, ParentColour}, {{14, 14}, ParentColour}}},
        {"stretched",
         false,
         true,
         {{{1, 1}, Red}, {{18, 1}, Green}, {{1, 18}, Blue}, {{18, 18}, Yellow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->setCenter(c.center);
        image->setStretch(c.stretch);
        const QImage grabbed = shown();
        for (const Probe& p : c.probes)
            EXPECT_EQ(grabbed.pixelColor(p.at), p.expected) << p.at.x() << "," << p.at.y();
    }
}

TEST_F(ImageTest, ALargerCentredPictureIsCutEvenly) {
    // 24 columns in a 20-wide control: two columns cut on each side.
    QImage picture(24, 24, QImage::Format_RGB32);
    // Red fills the two outer columns on each side and blue the next ones in, columns 2 and 21.
    // Centred at (20 - 24) / 2 = -2, control column 0 shows picture column 2 and column 19 shows
    // column 21. Blue at both edges therefore shows the same cut on each side, while red at either
    // edge would show an uneven one.
    picture.fill(Green);
    for (int y = 0; y < 24; ++y)
        for (int x : {0, 1, 22, 23})
            picture.setPixelColor(x, y, Red);
    for (int y = 0; y < 24; ++y)
        picture.setPixelColor(2, y, Blue), picture.setPixelColor(21, y, Blue);
    image->setPicture(load(u"big.bmp"_s, samples::bmp(picture)));
    image->setCenter(true);
    const QImage grabbed = shown();
    EXPECT_EQ(grabbed.pixelColor(0, 10), Blue);
    EXPECT_EQ(grabbed.pixelColor(19, 10), Blue);
    EXPECT_EQ(grabbed.pixelColor(10, 10), Green);
}

TEST_F(ImageTest, TransparencyReachesBitmapsButNotIconsOrMetafiles) {
    // Blue in the bottom-left corner of every picture; transparency would leave blue out.
    const QImage quarters = samples::quadrants(16, 16, Red, Red, Blue, Green);
    QImage opaqueIcon = quarters.convertToFormat(QImage::Format_ARGB32);
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        QColor bottomLeftWithSwitch;
    };
    // Only the bitmap is expected to lose its bottom-left blue to the parent colour once
    // Transparent is on; the icon and the metafile show blue with either setting.
    const std::vector<Case> cases = {
        {"bitmap", u"p.bmp"_s, samples::bmp(quarters), ParentColour},
        {"icon", u"p.ico"_s, samples::ico(opaqueIcon), Blue},
        {"metafile", u"p.emf"_s, samples::emf(16, 16, Blue), Blue},
    };
    // Stretching each 16 by 16 picture over the 20 by 20 control puts probe (2, 17) inside its
    // bottom-left quarter.
    image->setStretch(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->setPicture(load(c.file, c.bytes));
        // Transparent is switched off explicitly because the previous case left it on.
        image->setTransparent(false);
        EXPECT_EQ(shown().pixelColor(2, 17), Blue);
        image->setTransparent(true);
        EXPECT_EQ(shown().pixelColor(2, 17), c.bottomLeftWithSwitch);
    }
}

TEST_F(ImageTest, AutoSizeTakesThePicturesSizeButNotAnEmptyOnes) {
    image->setAutoSize(true);
    image->setPicture(load(u"p.bmp"_s, samples::bmp(QImage(33, 17, QImage::Format_RGB32))));
    EXPECT_EQ(image->size(), QSize(33, 17));
    // Neither an empty bitmap nor a cleared picture changes the size, and clearing leaves no
    // graphic at all.
    image->setPicture(TPicture::emptyBitmap());
    EXPECT_EQ(image->size(), QSize(33, 17));
    image->clearPicture();
    EXPECT_EQ(image->size(), QSize(33, 17));
    EXPECT_FALSE(image->picture().hasGraphic());

    // With AutoSize off, a new picture keeps the size; switching it on again resizes to the
    // current picture at once.
    image->setAutoSize(false);
    image->setPicture(load(u"q.bmp"_s, samples::bmp(QImage(5, 5, QImage::Format_RGB32))));
    EXPECT_EQ(image->size(), QSize(33, 17));
    image->setAutoSize(true);
    EXPECT_EQ(image->size(), QSize(5, 5)) << "switching AutoSize on fits the picture at once";
}

TEST_F(ImageTest, AFailedLoadKeepsTheOldPicture) {
    const QString good = dir.filePath(u"good.bmp"_s);
    samples::writeFile(good, samples::bmp(QImage(4, 4, QImage::Format_RGB32)));
    image->loadFromFile(good);
    const QString bad = dir.filePath(u"bad.gif"_s);
    // The bad file has a picture extension but content of no picture format, and the second path
    // names a file never written. Both must throw TError and leave the loaded 4 by 4 bitmap in
    // place.
    samples::writeFile(bad, "not a gif");
    EXPECT_THROW(image->loadFromFile(bad), TError);
    EXPECT_THROW(image->loadFromFile(dir.filePath(u"p.txt"_s)), TError);
    EXPECT_EQ(image->picture().kind(), TPictureKind::Bitmap);
    EXPECT_EQ(image->picture().size(), QSize(4, 4));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returns false so the paint event still reaches the control; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(ImageTest, EverySwitchRepaints) {
    image->setPicture(load(u"p.bmp"_s, samples::bmp(QImage(4, 4, QImage::Format_RGB32))));
    // The parent is shown and its events processed before the counter is installed, so the paints
    // of showing the window are not counted.
    parent.show();
    QApplication::processEvents();
    PaintCounter counter;
    image->installEventFilter(&counter);
    const std::vector<std::pair<const char*, std::function<void()>>> switches = {
        {"Center", [&] { image->setCenter(true); }},
        {"Stretch", [&] { image->setStretch(true); }},
        {"Transparent", [&] { image->setTransparent(true); }},
        {"picture", [&] { image->clearPicture(); }},
    };
    for (const auto& [name, flip] : switches) {
        SCOPED_TRACE(name);
        const int before = counter.paints;
        flip();
        // Events are processed after each change so that any queued paint is delivered and counted
        // before the comparison.
        QApplication::processEvents();
        EXPECT_GT(counter.paints, before);
    }
}

// Colours that rise and fall smoothly, every 100 pixels across and down, so that a JPEG keeps
// them closely at any of libjpeg's scales, while a picture drawn a few pixels off shows.
QImage waves(int width, int height) {
    // Red falls from 250 at each multiple of 100 to 0 halfway between and rises again. For
    // example, v = 0 gives |0 - 50| * 5 = 250, v = 50 gives 0 and v = 75 gives 125. Green follows
    // y the same way and blue stays 128.
    const auto wave = [](int v) { return std::abs(v % 100 - 50) * 5; };
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(wave(x), wave(y), 128));
    return image;
}

int largestDifference(const QImage& a, const QImage& b) {
    // Images of different sizes score 256, more than any channel difference of 0 to 255. The outer
    // loop then stops at once, so a size mismatch fails every tolerance.
    int largest = a.size() == b.size() ? 0 : 256;
    for (int y = 0; largest < 256 && y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// A JPEG is decoded at the scale and over the part its place shows. Each step changes the
// place or a switch and must draw what the whole picture decoded at full size would, never a
// leftover of the step before: the same pixels where it is not scaled, close ones where
// libjpeg scaled it.
TEST_F(ImageTest, AJpegDrawsLikeItsFullDecodeAfterEveryChange) {
    const QByteArray bytes = samples::jpeg(waves(400, 300), samples::JpegKind::Baseline);
    const TPicture picture = load(u"p.jpg"_s, bytes);
    const QImage full = picture.toImage();
    ASSERT_EQ(full.size(), QSize(400, 300));
    image->setPicture(picture);
    // The parent grows to 420 by 320 so that the control, up to 400 by 300 at (10, 10), fits
    // inside it; the last step moves the control mostly off the parent instead.
    parent.resize(420, 320);
    struct Step {
        const char* name;
        std::function<void()> change;
        int tolerance;
    };
    // Stretched steps allow a channel difference of 24 and unscaled ones 4. Half size, 200 by 150
    // from 400 by 300, is one of libjpeg's scales, and the unstretched step after it shows the
    // top-left 200 by 150.
    const std::vector<Step> steps = {
        {"stretched small", [&] { image->setStretch(true), image->setGeometry(10, 10, 60, 40); },
         24},
        {"stretched larger", [&] { image->setGeometry(10, 10, 190, 140); }, 24},
        {"stretched a little smaller, at the same scale", [&] { image->resize(180, 130); }, 24},
        {"not stretched: the top-left part", [&] { image->setStretch(false); }, 4},
        {"grown: more of it shows", [&] { image->setGeometry(10, 10, 300, 250); }, 4},
        {"centred: the middle", [&] { image->setCenter(true), image->resize(90, 70); }, 4},
        {"stretched again", [&] { image->setStretch(true); }, 24},
        {"stretched to half its size, one of libjpeg's own",
         [&] { image->setCenter(false), image->setGeometry(10, 10, 200, 150); }, 24},
        {"not stretched at that size: its top-left quarter", [&] { image->setStretch(false); }, 4},
        {"partly outside its parent",
         [&] { image->setStretch(false), image->setGeometry(-350, -250, 400, 300); }, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The expectation paints the full decode into pictureRect on a ParentColour canvas the
        // size of the control, which is what the grab has to match.
        QImage expected(image->size(), QImage::Format_RGB32);
        expected.fill(ParentColour);
        QPainter painter(&expected);
        painter.drawImage(image->pictureRect(), full);
        painter.end();
        // visible is the part of the control inside the parent, in control coordinates. In the
        // last step, the 400 by 300 control at (-350, -250) keeps only (350, 250) to (399, 299), a
        // 50 by 50 square. That square is grabbed from the parent at (0, 0) and compared with the
        // same square of the expectation.
        const QRect visible = image->rect() & QRect(-image->pos(), parent.size());
        const QImage grabbed = parent.grab(visible.translated(image->pos())).toImage();
        EXPECT_LE(largestDifference(grabbed.convertToFormat(QImage::Format_RGB32),
                                    expected.copy(visible)),
                  step.tolerance);
    }
}

} // namespace
