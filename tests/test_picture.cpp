/*
 * Tests that a picture file loads by its extension as a bitmap, JPEG, GIF, icon or metafile, and
 * reports its size. The tests draw it scaled onto a background-filled canvas and read the error
 * messages a user would see. They also check that oversized input is refused and that each kind
 * saves in its own form. A fixture writes sample bytes from the samples helpers into a temporary
 * folder and hands the path to TPicture. Free helpers draw the picture and compare probed pixels
 * against expected colours within a per-channel tolerance. Two platform-only tests at the end
 * check how the fontconfig shutdown symbol binds and that pipes and devices are refused.
 */
#include "PictureSamples.h"

#include "platform/base/Errors.h"
#include "platform/pictures/BmpIcoCodec.h"
#include "platform/pictures/Picture.h"
#include "support/UnreadableFiles.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Saturated primaries keep lossy JPEG results distinguishable within a tolerance of 24. The
// magenta background differs from all four colours, so a probe that sees it proves nothing was
// painted there.
const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0);
const QColor Background(255, 0, 255);

// Probes elsewhere show the order: red top-left, green top-right, blue bottom-left, yellow
// bottom-right.
QImage redGreenBlueYellow(int width, int height) {
    return samples::quadrants(width, height, Red, Green, Blue, Yellow);
}

// The picture drawn into a canvas of `size` filled with the background colour.
QImage drawn(const TPicture& picture, QSize size, bool transparent = false) {
    // The canvas has no alpha channel, so any pixel the picture leaves untouched or transparent
    // reads back as Background.
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Background);
    QPainter painter(&canvas);
    // The target is the whole canvas, so the picture is scaled to `size`; the transparency switch
    // is passed through unchanged.
    picture.draw(painter, canvas.rect(), transparent);
    return canvas;
}

// Alpha is ignored. For example, actual (240,10,0) against Red (255,0,0) with tolerance 24 differs
// by 15, 10 and 0, so it counts as near.
bool near(QColor actual, QColor expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

struct Probe {
    QPoint at;
    QColor expected;
};

std::string describe(QColor color) {
    return color.name().toStdString();
}

// A mismatch is reported with its position and both colours as names, and the loop goes on, so one
// run lists every wrong probe.
void expectProbes(const QImage& image, const std::vector<Probe>& probes, int tolerance) {
    for (const Probe& probe : probes) {
        const QColor actual = image.pixelColor(probe.at);
        EXPECT_TRUE(near(actual, probe.expected, tolerance))
            << "at (" << probe.at.x() << "," << probe.at.y() << "): " << describe(actual)
            << ", expected " << describe(probe.expected);
    }
}

class PictureTest : public ::testing::Test {
protected:
    // The file goes into the fixture's temporary folder; the returned full path is what
    // TPicture::fromFile and readBitmap take.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        samples::writeFile(path, bytes);
        return path;
    }
    // This uses EXPECT rather than ASSERT because the helper returns a value. If opening fails,
    // the test is marked failed and readAll on the closed file yields an empty array.
    QByteArray readBack(const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // Only TError is caught, so any other exception still aborts the test. When nothing is thrown,
    // the sentinel text never equals an expected message, so the comparison fails visibly.
    QString message(const std::function<void()>& action) {
        try {
            action();
        } catch (const TError& error) {
            return error.message();
        }
        return u"(no error)"_s;
    }
    // QTemporaryDir removes the folder and every file written into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// A 4 x 4 GIF: indices 1..4 in quadrants, index 0 (transparent) on the diagonal.
samples::GifFrame diagonalFrame(bool interlaced = false) {
    // Positional fields as used throughout this file: origin, size, pixel indices, local palette,
    // transparent index (-1 elsewhere means none) and interlacing.
    samples::GifFrame frame{0, 0, 4, 4, {}, {}, 0, interlaced};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            frame.pixels.push_back(x == y ? 0 : GifByteType(1 + (y >= 2) * 2 + (x >= 2)));
    return frame;
}

QByteArray diagonalGif() {
    // Palette index 0 is black but is the transparent index, so the diagonal must show whatever
    // lies beneath it.
    return samples::gif(4, 4, {Qt::black, Red, Green, Blue, Yellow}, {diagonalFrame()});
}

// ---- Each kind loads and draws --------------------------------------------------------

struct KindCase {
    const char* name;
    QString file;
    // A generator rather than stored bytes, so each case builds its sample only when the loop
    // reaches it.
    std::function<QByteArray()> bytes;
    TPictureKind kind;
    QSize size;
    std::vector<Probe> probes; // at the picture's own size, over the background colour
    // Zero demands exact colours. The JPEG cases pass 12 or 24 because compression shifts the
    // channels.
    int tolerance = 0;
};

std::vector<KindCase> kindCases() {
    // Each probe sits two pixels in from a 16 x 16 picture's corner, away from the quadrant
    // borders where JPEG blurs neighbouring colours.
    const std::vector<Probe> quadrantProbes = {
        {{2, 2}, Red}, {{13, 2}, Green}, {{2, 13}, Blue}, {{13, 13}, Yellow}};
    // Returns a generator fixed to one JPEG variant, so the four colour JPEG cases share one
    // sample image.
    auto jpegOf = [](samples::JpegKind kind) {
        return [kind] { return samples::jpeg(redGreenBlueYellow(16, 16), kind); };
    };
    // A 2 x 2 frame placed at (2,1) on a 6 x 4 screen, using its own Green/Blue palette. Indices
    // 0,1,1,0 give Green at (2,1), Blue at (3,1) and Green at (3,2); pixels outside the frame must
    // show the background, not the global Red.
    samples::GifFrame offset{2, 1, 2, 2, {0, 1, 1, 0}, {Green, Blue}, -1, false};
    // One column of 10 rows whose index cycles 0,1,2, so row y shows the palette entry y % 3. Rows
    // 4 and 8 then expect Green and Blue, and they sit in different interlace passes, so a wrong
    // pass order would misplace them.
    samples::GifFrame rows{0, 0, 1, 10, {}, {}, -1, true};
    for (int y = 0; y < 10; ++y)
        rows.pixels.push_back(GifByteType(y % 3));
    // Top half opaque red, bottom half fully transparent, so the probe at (4,12) must see the
    // canvas background through the icon.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            icon.setPixelColor(x, y, Red);
    return {
        {"bitmap",
         u"p.bmp"_s,
         [] { return samples::bmp(redGreenBlueYellow(16, 16)); },
         TPictureKind::Bitmap,
         {16, 16},
         quadrantProbes},
        {"bitmap, extension in capitals",
         u"P.BMP"_s,
         [] { return samples::bmp(redGreenBlueYellow(16, 16)); },
         TPictureKind::Bitmap,
         {16, 16},
         quadrantProbes},
        {"empty bitmap",
         u"empty.bmp"_s,
         [] { return QByteArray(); },
         TPictureKind::Bitmap,
         {0, 0},
         {{{0, 0}, Background}}},
        {"baseline JPEG",
         u"p.jpg"_s,
         jpegOf(samples::JpegKind::Baseline),
         TPictureKind::Jpeg,
         {16, 16},
         quadrantProbes,
         24},
        {"progressive JPEG",
         u"p.JPEG"_s,
         jpegOf(samples::JpegKind::Progressive),
         TPictureKind::Jpeg,
         {16, 16},
         quadrantProbes,
         24},
        {"greyscale JPEG",
         u"p.jpeg"_s,
         [] {
             // Only three probes follow, because the bottom-right white would repeat the top-right
             // one.
             return samples::jpeg(
                 samples::quadrants(16, 16, Qt::black, Qt::white, QColor(128, 128, 128), Qt::white),
                 samples::JpegKind::Grey);
         },
         TPictureKind::Jpeg,
         {16, 16},
         {{{2, 2}, Qt::black}, {{13, 2}, Qt::white}, {{2, 13}, QColor(128, 128, 128)}},
         12},
        {"Adobe CMYK JPEG (inverted inks)",
         u"adobe.jpg"_s,
         jpegOf(samples::JpegKind::AdobeCmyk),
         TPictureKind::Jpeg,
         {16, 16},
         quadrantProbes,
         24},
        {"plain CMYK JPEG",
         u"plain.jpg"_s,
         jpegOf(samples::JpegKind::PlainCmyk),
         TPictureKind::Jpeg,
         {16, 16},
         quadrantProbes,
         24},
        {"GIF with a transparent index",
         u"p.gif"_s,
         diagonalGif,
         TPictureKind::Gif,
         {4, 4},
         {{{1, 0}, Red}, {{3, 0}, Green}, {{0, 3}, Blue}, {{2, 3}, Yellow}, {{1, 1}, Background}}},
        {"GIF frame with its own palette, off the screen's corner",
         u"p.gif"_s,
         [offset] { return samples::gif(6, 4, {Red}, {offset}); },
         TPictureKind::Gif,
         {6, 4},
         {{{2, 1}, Green},
          {{3, 1}, Blue},
          {{3, 2}, Green},
          {{0, 0}, Background},
          {{5, 3}, Background}}},
        {"interlaced GIF",
         u"p.gif"_s,
         [rows] {
             // Three palette entries for indices 0 to 2, with no transparent index, so row 0 shows
             // Red rather than the background.
             return samples::gif(1, 10, {Red, Green, Blue}, {rows});
         },
         TPictureKind::Gif,
         {1, 10},
         {{{0, 0}, Red}, {{0, 1}, Green}, {{0, 2}, Blue}, {{0, 4}, Green}, {{0, 8}, Blue}}},
        {"icon with alpha",
         u"p.ico"_s,
         [icon] { return samples::ico(icon); },
         TPictureKind::Icon,
         {16, 16},
         {{{4, 4}, Red}, {{4, 12}, Background}}},
        {"enhanced metafile",
         u"p.emf"_s,
         [] { return samples::emf(48, 24, Blue); },
         TPictureKind::Metafile,
         {48, 24},
         {{{24, 12}, Blue}, {{3, 3}, Blue}, {{44, 20}, Blue}}},
        {"placeable Windows metafile",
         u"p.wmf"_s,
         [] { return samples::wmf(40, 20, Green); },
         TPictureKind::Metafile,
         {40, 20},
         {{{20, 10}, Green}, {{3, 3}, Green}, {{36, 16}, Green}}},
        {"Windows metafile named .emf",
         u"w.emf"_s,
         [] { return samples::wmf(40, 20, Green); },
         TPictureKind::Metafile,
         {40, 20},
         {{{20, 10}, Green}}},
        {"enhanced metafile named .wmf",
         u"e.WMF"_s,
         [] { return samples::emf(48, 24, Blue); },
         TPictureKind::Metafile,
         {48, 24},
         {{{24, 12}, Blue}}},
    };
}

// Several cases reuse one file name; each iteration writes its own bytes before loading.
// SCOPED_TRACE tags every failure with the case name.
TEST_F(PictureTest, EachKindLoadsWithItsSizeAndDraws) {
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        const TPicture picture = TPicture::fromFile(write(c.file, c.bytes()));
        EXPECT_EQ(picture.kind(), c.kind);
        EXPECT_TRUE(picture.hasGraphic());
        EXPECT_EQ(picture.size(), c.size);
        // Emptiness follows the size alone, as the 0 x 0 bitmap case shows.
        EXPECT_EQ(picture.isEmpty(), c.size.isEmpty());
        // Only the kinds written back byte for byte hold their file.
        EXPECT_EQ(picture.bytes().isEmpty(),
                  c.kind == TPictureKind::Bitmap || c.kind == TPictureKind::Gif);
        // A 0 x 0 canvas has no pixel to probe, so an empty picture is drawn on 2 x 2 instead.
        expectProbes(drawn(picture, c.size.isEmpty() ? QSize(2, 2) : c.size), c.probes,
                     c.tolerance);
    }
}

// JPEG pixels are those of Qt's own reader over the same libjpeg, delivered in the format the
// window paints. The odd size leaves partial blocks at the right and bottom edges.
TEST_F(PictureTest, JpegGivesThePixelsOfQtsReaderAsRgb32) {
    QImage noise(37, 29, QImage::Format_RGB32);
    // A fixed seed makes the noise the same on every run.
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    // The loop runs the same noise through four encodings, so each variant's decoding path is
    // compared against Qt's.
    for (const auto kind : {samples::JpegKind::Baseline, samples::JpegKind::Progressive,
                            samples::JpegKind::Grey, samples::JpegKind::AdobeCmyk}) {
        SCOPED_TRACE(int(kind));
        const QByteArray bytes = samples::jpeg(noise, kind);
        const QImage image = TPicture::fromFile(write(u"noise.jpg"_s, bytes)).toImage();
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        // The comparison is exact, with no tolerance, so any difference in decoding settings from
        // Qt's reader shows up.
        EXPECT_EQ(image, QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32));
    }
}

// The rows a cut bitmap lacks are black whatever the memory held before. A freed image of
// the same size leaves its bytes where the next one is likely to be allocated.
TEST_F(PictureTest, RowsACutBitmapLacksAreBlackNotOldMemory) {
    // At 24 bits a pixel, 5 pixels take 15 bytes, which rounds up to the 16-byte row length the
    // chop below assumes.
    QImage source(5, 8, QImage::Format_RGB32);
    source.fill(qRgb(10, 20, 30));
    // 24 bits a pixel, 16 bytes a row, bottom-up: the top rows are cut.
    const int cutRows = 3;
    // Chopping 3 × 16 = 48 bytes removes the last rows stored, which in a bottom-up bitmap are
    // image rows 0 to 2.
    const QString cut = write(u"cut.bmp"_s, samples::bmp(source).chopped(cutRows * 16));
    // Several rounds make it likelier that a freed 0xAB-filled buffer is reused at least once.
    for (int round = 0; round < 3; ++round) {
        {
            QImage dirt(5, 8, QImage::Format_RGB32);
            std::memset(dirt.bits(), 0xAB, size_t(dirt.sizeInBytes()));
        }
        const QImage image = TPicture::fromFile(cut).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y) & RGB_MASK,
                          y < cutRows ? 0u : qRgb(10, 20, 30) & RGB_MASK)
                    << x << ", " << y;
    }
}

TEST_F(PictureTest, PicturesAreDrawnScaledIntoTheTarget) {
    const TPicture bitmap =
        TPicture::fromFile(write(u"p.bmp"_s, samples::bmp(redGreenBlueYellow(2, 2))));
    // Each source pixel of the 2 x 2 bitmap covers a 4 x 4 block of the 8 x 8 canvas, and each
    // probe sits inside one block.
    expectProbes(drawn(bitmap, {8, 8}),
                 {{{1, 1}, Red}, {{6, 1}, Green}, {{1, 6}, Blue}, {{6, 6}, Yellow}}, 0);
    const TPicture metafile = TPicture::fromFile(write(u"p.emf"_s, samples::emf(48, 24, Blue)));
    // The 48 x 24 metafile is stretched to 96 x 96, so the corners and the centre are all blue.
    expectProbes(drawn(metafile, {96, 96}), {{{4, 4}, Blue}, {{90, 90}, Blue}, {{48, 48}, Blue}},
                 0);
    // Drawing scales, but toImage keeps the metafile's own size.
    EXPECT_EQ(metafile.toImage().size(), QSize(48, 24));
}

// ---- Transparency ---------------------------------------------------------------------

TEST_F(PictureTest, TransparencySwitchLeavesOutABitmapsBottomLeftColourOnly) {
    // Bottom-left is blue: with the switch, every blue pixel shows the background.
    const QImage source = samples::quadrants(4, 4, Blue, Red, Blue, Green);
    // withSwitch lists the probes checked with transparency on, at the picture's own size.
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        std::vector<Probe> withSwitch;
        int tolerance;
    };
    // With the switch, a bitmap loses both blue quadrants, top-left included; a JPEG stays
    // untouched. A GIF blanks only its transparent index, so its bottom-left Blue at (0,3) stays.
    const std::vector<Case> cases = {
        {"bitmap",
         u"p.bmp"_s,
         samples::bmp(source),
         {{{0, 0}, Background}, {{0, 3}, Background}, {{3, 0}, Red}, {{3, 3}, Green}},
         0},
        {"JPEG ignores the switch",
         u"p.jpg"_s,
         samples::jpeg(samples::quadrants(16, 16, Blue, Red, Blue, Green),
                       samples::JpegKind::Baseline),
         {{{1, 1}, Blue}, {{1, 14}, Blue}, {{14, 1}, Red}},
         24},
        {"GIF keeps its own transparency only",
         u"p.gif"_s,
         diagonalGif(),
         {{{0, 0}, Background}, {{0, 3}, Blue}, {{1, 0}, Red}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPicture picture = TPicture::fromFile(write(c.file, c.bytes));
        // Drawn with the switch on.
        expectProbes(drawn(picture, picture.size(), true), c.withSwitch, c.tolerance);
        // The left-out pixels come back when the switch is off (the cache is per switch).
        EXPECT_TRUE(
            near(drawn(picture, picture.size(), false).pixelColor(0, picture.size().height() - 1),
                 Blue, c.tolerance));
    }
}

// ---- Errors ---------------------------------------------------------------------------

TEST_F(PictureTest, FailuresCarryTheUsersMessage) {
    const QByteArray jpegBytes =
        samples::jpeg(redGreenBlueYellow(16, 16), samples::JpegKind::Baseline);
    // A folder named like a bitmap, so the extension check passes and opening is what fails.
    QDir(dir.path()).mkdir(u"folder.bmp"_s);
    const QString missing = dir.filePath(u"missing.gif"_s);
    const QString folder = dir.filePath(u"folder.bmp"_s);
    // The reason is the system's, in the program's language: the one Qt gives for the path.
    auto cannotOpen = [](const QString& path) {
        QFile file(path);
        EXPECT_FALSE(file.open(QIODevice::ReadOnly));
        // Built from Qt's own error string for the same path, so the expected text follows the
        // platform's wording and language.
        return u"Cannot open file \"%1\". %2"_s.arg(QDir::toNativeSeparators(path),
                                                    file.errorString());
    };
    // panel goes through fromFile, which chooses the reader by extension. button goes through
    // readBitmap, which the cases show reads BMP whatever the name.
    auto panel = [](const QString& path) { return [path] { TPicture::fromFile(path); }; };
    auto button = [](const QString& path) { return [path] { TPicture::readBitmap(path); }; };

    struct Case {
        const char* name;
        std::function<void()> action;
        QString expected;
    };
    // The cases show the order of checks: extension first, even for a file that does not exist,
    // quoted with its original case and shown as "(.)" when there is none. Then opening, then the
    // format's own decoder message.
    const std::vector<Case> cases = {
        {"unknown extension", panel(write(u"p.png"_s, samples::bmp(redGreenBlueYellow(2, 2)))),
         u"Unknown picture file extension (.png)"_s},
        {"extension checked before the file is opened", panel(dir.filePath(u"none.Tiff"_s)),
         u"Unknown picture file extension (.Tiff)"_s},
        {"no extension (a folder path)", panel(dir.path() + u"/"_s),
         u"Unknown picture file extension (.)"_s},
        {"missing file", panel(missing), cannotOpen(missing)},
        {"folder", panel(folder), cannotOpen(folder)},
        {"menu button from a folder", button(folder), cannotOpen(folder)},
        {"damaged bitmap", panel(write(u"bad.bmp"_s, "BM not really a bitmap")),
         u"Bitmap image is not valid"_s},
        {"JPEG renamed to .bmp", panel(write(u"jpeg.bmp"_s, jpegBytes)),
         u"Bitmap image is not valid"_s},
        {"menu button refuses a JPEG renamed to .bmp", button(dir.filePath(u"jpeg.bmp"_s)),
         u"Bitmap image is not valid"_s},
        {"menu button refuses a JPEG whatever its name", button(write(u"p.jpg"_s, jpegBytes)),
         u"Bitmap image is not valid"_s},
        {"empty JPEG", panel(write(u"empty.jpg"_s, {})), u"Empty input file"_s},
        {"JPEG cut inside its header", panel(write(u"cut.jpg"_s, jpegBytes.left(120))),
         u"JPEG datastream contains no image"_s},
        {"not a JPEG", panel(write(u"text.jpg"_s, "plain text")),
         u"Not a JPEG file: starts with 0x70 0x6c"_s},
        {"not a GIF", panel(write(u"text.gif"_s, "plain text")), u"Data is not in GIF format"_s},
        {"GIF cut inside its pixels", panel(write(u"cut.gif"_s, diagonalGif().left(40))),
         u"Failed to read from given file"_s},
        {"damaged icon", panel(write(u"bad.ico"_s, QByteArray("\0\0\1\0garbage", 11))),
         u"Icon image is not valid"_s},
        {"not a metafile", panel(write(u"text.emf"_s, "plain text, long enough to be read")),
         u"Metafile is not valid"_s},
        {"enhanced metafile without its end record",
         panel(write(u"cut.emf"_s, samples::emf(8, 8, Red).chopped(20))),
         u"Metafile is not valid"_s},
        {"Windows metafile cut inside a record",
         panel(write(u"cut.wmf"_s, samples::wmf(8, 8, Red).chopped(8))),
         u"Metafile is not valid"_s},
    };
    // Each case runs its action and compares the caught message with the expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(message(c.action).toStdString(), c.expected.toStdString());
    }
}

// A BMP header claiming `width` x `height` 24-bit pixels, with no pixels behind it.
QByteArray bmpHeader(qint32 width, qint32 height) {
    // A 14-byte file header (type, file size, reserved, pixel offset 54) and a 40-byte info
    // header. Because 14 + 40 = 54, the pixel offset points at the end of the file.
    samples::Records r;
    r.bytes().append("BM");
    r.u32(54).u32(0).u32(54);
    // Info header fields in order: size 40, width, height, 1 plane, 24 bits a pixel, then
    // compression 0 and the remaining fields zero.
    r.u32(40).s32(width).s32(height).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    return r.bytes();
}

// The JPEG with the frame size in its start-of-frame marker replaced.
QByteArray withJpegSize(QByteArray jpeg, quint16 width, quint16 height) {
    // Finds the first baseline start-of-frame marker. After the two marker bytes come a 2-byte
    // length and a 1-byte precision, so height starts at +5 and width at +7, big-endian.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg;
}

// The GIF with the size of its first frame replaced.
QByteArray withGifFrameSize(QByteArray gif, quint16 width, quint16 height) {
    // A GIF image descriptor starts with ','. Its left and top fields come first, so width lies at
    // +5 and height at +7, little-endian.
    const qsizetype descriptor = gif.indexOf(',');
    qToLittleEndian(width, gif.data() + descriptor + 5);
    qToLittleEndian(height, gif.data() + descriptor + 7);
    return gif;
}

// A GIF of one 1 x 1 frame preceded by a comment of `blocks` one-byte data blocks, or of
// `frames` 1 x 1 frames.
QByteArray gifOfManyParts(int blocks, int frames) {
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    // Each repetition is a one-byte data block; the trailing zero ends the comment extension.
    gif += QByteArray("\x21\xfe", 2) + QByteArray("\x01x").repeated(blocks) + '\0';
    const QByteArray frame("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    // The trailing ';' ends the GIF after the frames.
    return gif + frame.repeated(frames) + ';';
}

TEST_F(PictureTest, HugePicturesAreRefusedBeforeTheirPixelsAreAllocated) {
    const QByteArray jpegBytes =
        samples::jpeg(redGreenBlueYellow(16, 16), samples::JpegKind::Baseline);
    QByteArray hugeEmf = samples::emf(8, 8, Red);
    // The same 2540 × 20000 is written at both offsets. 2540 × 20000 hundredths of a millimetre is
    // 20000 inches, which at 96 pixels an inch is the 1920000 in the expected message.
    qToLittleEndian<qint32>(2540 * 20000, hugeEmf.data() + 32);
    qToLittleEndian<qint32>(2540 * 20000, hugeEmf.data() + 36);
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        QString expected;
    };
    // The reported size is positive even for the negative-height bitmap. The counts are each just
    // past a round limit: 33 << 20 = 34603008 bytes, 2^20 + 1 blocks, 65537 frames.
    const std::vector<Case> cases = {
        {"bitmap", u"big.bmp"_s, bmpHeader(10000, 10000),
         u"Picture is too large (10000 x 10000)"_s},
        {"top-down bitmap (negative height)", u"down.bmp"_s, bmpHeader(10000, -10000),
         u"Picture is too large (10000 x 10000)"_s},
        {"JPEG", u"big.jpg"_s, withJpegSize(jpegBytes, 20000, 20000),
         u"Picture is too large (20000 x 20000)"_s},
        {"GIF frame", u"big.gif"_s, withGifFrameSize(diagonalGif(), 60000, 60000),
         u"Picture is too large (60000 x 60000)"_s},
        {"enhanced metafile", u"big.emf"_s, hugeEmf, u"Picture is too large (1920000 x 1920000)"_s},
        {"metafile of more than 32 MB", u"long.wmf"_s, QByteArray(33 << 20, '\0'),
         u"Picture file is too large (34603008 bytes)"_s},
        {"GIF with a million comment blocks", u"blocks.gif"_s, gifOfManyParts(1 << 20 | 1, 1),
         u"Picture is too large (1048577 extension blocks)"_s},
        {"GIF with 65537 frames", u"frames.gif"_s, gifOfManyParts(1, 65537),
         u"Picture is too large (65537 frames)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are written inside the action so that each file name is created just before
        // its load.
        EXPECT_EQ(message([&] { TPicture::fromFile(write(c.file, c.bytes)); }).toStdString(),
                  c.expected.toStdString());
    }
    // The same builder with few parts loads normally, which shows the refusals above come from the
    // counts and not from the construction.
    EXPECT_EQ(TPicture::fromFile(write(u"parts.gif"_s, gifOfManyParts(3, 2))).size(), QSize(1, 1))
        << "the many-parts GIF is valid when its parts are few";
}

// ---- Menu-button bitmaps ----------------------------------------------------------------

TEST_F(PictureTest, MenuButtonBitmapIsReadAsBmpWhateverTheExtension) {
    const QImage image =
        TPicture::readBitmap(write(u"strip.jpg"_s, samples::bmp(redGreenBlueYellow(8, 8))));
    EXPECT_EQ(image.size(), QSize(8, 8));
    EXPECT_EQ(image.pixelColor(6, 6), Yellow);
    // An empty file gives a null image, not the "not valid" error a damaged bitmap raises.
    EXPECT_TRUE(TPicture::readBitmap(write(u"empty.bmp"_s, {})).isNull());
}

// ---- Saving -----------------------------------------------------------------------------

TEST_F(PictureTest, EachKindIsSavedInItsOwnForm) {
    const QByteArray jpegBytes =
        samples::jpeg(redGreenBlueYellow(16, 16), samples::JpegKind::Progressive);
    const QByteArray icoBytes = samples::ico(redGreenBlueYellow(16, 16));
    const QByteArray wmfBytes = samples::wmf(40, 20, Green);
    const QByteArray emfBytes = samples::emf(48, 24, Blue);
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        QString extension;
    };
    // Each saved file must equal the input bytes. .jpeg input saves as .jpg, and Windows metafile
    // bytes stay Windows metafile bytes under .emf.
    const std::vector<Case> unchanged = {
        {"JPEG: the bytes it was read from", u"p.jpeg"_s, jpegBytes, u".jpg"_s},
        {"icon: the bytes it was read from", u"p.ico"_s, icoBytes, u".ico"_s},
        {"Windows metafile keeps its form under .emf", u"p.wmf"_s, wmfBytes, u".emf"_s},
        {"enhanced metafile", u"p.emf"_s, emfBytes, u".emf"_s},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.name);
        const TPicture picture = TPicture::fromFile(write(c.file, c.bytes));
        EXPECT_EQ(picture.saveExtension(), c.extension);
        picture.saveToFile(dir.filePath(u"saved"_s + c.extension));
        EXPECT_EQ(readBack(u"saved"_s + c.extension), c.bytes);
        // Reloading from the saved name gives the same kind and size; for the Windows metafile
        // this depends on reading the content rather than the extension.
        const TPicture again = TPicture::fromFile(dir.filePath(u"saved"_s + c.extension));
        EXPECT_EQ(again.kind(), picture.kind());
        EXPECT_EQ(again.size(), picture.size());
    }
}

TEST_F(PictureTest, BitmapIsSavedAsBmpAndTheEmptyBitmapAsAnEmptyFile) {
    const TPicture bitmap =
        TPicture::fromFile(write(u"p.bmp"_s, samples::bmp(redGreenBlueYellow(6, 4))));
    bitmap.saveToFile(dir.filePath(u"saved.bmp"_s));
    // readBitmap's result is compared with the RGB32 form of the loaded bitmap.
    EXPECT_EQ(TPicture::readBitmap(dir.filePath(u"saved.bmp"_s)),
              bitmap.toImage().convertToFormat(QImage::Format_RGB32));

    // A bitmap with alpha keeps it through a save.
    QImage withAlpha = redGreenBlueYellow(6, 4).convertToFormat(QImage::Format_ARGB32);
    // A fully transparent pixel with its own colour, compared unpremultiplied, so its RGB must
    // also survive the save.
    withAlpha.setPixelColor(1, 1, QColor(10, 20, 30, 0));
    withAlpha.setPixelColor(4, 3, QColor(200, 100, 50, 128));
    const TPicture alpha = TPicture::fromFile(write(u"alpha.bmp"_s, encodeBmp(withAlpha)));
    alpha.saveToFile(dir.filePath(u"alpha2.bmp"_s));
    EXPECT_EQ(
        TPicture::readBitmap(dir.filePath(u"alpha2.bmp"_s)).convertToFormat(QImage::Format_ARGB32),
        withAlpha);

    const TPicture empty = TPicture::emptyBitmap();
    EXPECT_EQ(empty.saveExtension(), u".bmp"_s);
    empty.saveToFile(dir.filePath(u"empty.bmp"_s));
    // The empty bitmap saves as a zero-byte file, which reloads as the empty Bitmap of the kinds
    // test.
    EXPECT_EQ(QFileInfo(dir.filePath(u"empty.bmp"_s)).size(), 0);
    const TPicture reread = TPicture::fromFile(dir.filePath(u"empty.bmp"_s));
    EXPECT_EQ(reread.kind(), TPictureKind::Bitmap);
    EXPECT_TRUE(reread.isEmpty());
}

TEST_F(PictureTest, GifIsEncodedAnewWithEveryFrameAndItsTransparency) {
    // A 2 x 2 frame at (1,1) filled with index 1 of its own palette, Green, with no transparent
    // index; the first frame is interlaced.
    samples::GifFrame second{1, 1, 2, 2, {1, 1, 1, 1}, {Qt::white, Green}, -1, false};
    const QByteArray original =
        samples::gif(4, 4, {Qt::black, Red, Green, Blue, Yellow}, {diagonalFrame(true), second});
    const TPicture picture = TPicture::fromFile(write(u"anim.gif"_s, original));
    EXPECT_EQ(picture.saveExtension(), u".gif"_s);
    picture.saveToFile(dir.filePath(u"saved.gif"_s));

    const QByteArray saved = readBack(u"saved.gif"_s);
    EXPECT_TRUE(saved.startsWith("GIF89a"));
    // NETSCAPE2.0 is the application extension that carries the animation loop.
    EXPECT_TRUE(saved.contains("NETSCAPE2.0")) << "the loop extension is kept";
    const TPicture reread = TPicture::fromFile(dir.filePath(u"saved.gif"_s));
    EXPECT_EQ(reread.toImage(), picture.toImage());
    // (2,2) lies on the first frame's diagonal, where index 0 is transparent.
    EXPECT_EQ(reread.toImage().pixelColor(2, 2).alpha(), 0) << "transparent index kept";
    // An independent decoder sees both frames, the second with its own palette.
    QImageReader reader(dir.filePath(u"saved.gif"_s), "gif");
    EXPECT_EQ(reader.imageCount(), 2);
    reader.read();
    // The first read skips the first frame; (1,1) is the second frame's corner and must be Green
    // from its local palette.
    EXPECT_EQ(reader.read().pixelColor(1, 1), Green);
}

TEST_F(PictureTest, SavingWhereNoFileCanBeCreatedFails) {
    // The subfolder does not exist, so no file can be created there.
    const QString target = dir.filePath(u"no such folder/p.bmp"_s);
    const QString expected = u"Cannot create file \"%1\". "_s.arg(QDir::toNativeSeparators(target));
    const TPicture bitmap =
        TPicture::fromFile(write(u"p.bmp"_s, samples::bmp(redGreenBlueYellow(2, 2))));
    const TPicture gif = TPicture::fromFile(write(u"p.gif"_s, diagonalGif()));
    const TPicture jpeg = TPicture::fromFile(
        write(u"p.jpg"_s, samples::jpeg(redGreenBlueYellow(8, 8), samples::JpegKind::Baseline)));
    for (const TPicture* picture : {&bitmap, &gif, &jpeg}) {
        SCOPED_TRACE(picture->saveExtension().toStdString());
        // Only the prefix is compared because the system's reason follows it. Bitmap, GIF and JPEG
        // each go through their own saving path.
        EXPECT_TRUE(message([&] { picture->saveToFile(target); }).startsWith(expected));
    }
}

} // namespace

#if defined(Q_OS_LINUX)
#include <dlfcn.h>

// Declared with C linkage, so &FcFini is the address the program itself links to.
extern "C" void FcFini(void);

// The metafile converter's calls to shut down fontconfig must reach the program's
// do-nothing definition, not fontconfig's.
TEST(Metafiles, FontconfigShutdownReachesTheProgramsOwnDefinition) {
    // RTLD_DEFAULT searches the global symbol scope, so this is the definition any call by name
    // would bind to.
    void* bound = dlsym(RTLD_DEFAULT, "FcFini");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound, reinterpret_cast<void*>(&FcFini));
    Dl_info info{};
    // dladdr names the object file containing the symbol; that name must not be fontconfig's
    // library.
    ASSERT_NE(dladdr(bound, &info), 0);
    EXPECT_EQ(QString::fromLocal8Bit(info.dli_fname).contains(u"fontconfig"_s), false)
        << info.dli_fname;
}
#endif

#if defined(Q_OS_UNIX)
// A pipe or a device under a picture's name is refused at once instead of being read
// forever.
TEST(PictureFiles, PipesAndDevicesAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"special.bmp"_s);
    // The check below runs with `path` standing for each file the helper provides; which one it is
    // does not affect the expectations.
    forEachUnreadableFile(
        path,
        [&path](const TUnreadableFile&) {
            try {
                // Loading must throw an open error; reaching ADD_FAILURE means the file was read
                // as a picture.
                TPicture::fromFile(path);
                ADD_FAILURE() << "loaded";
            } catch (const TError& e) {
                EXPECT_TRUE(e.message().startsWith(u"Cannot open file \""_s)) << e.what();
            }
            // readBitmap must refuse the same file as well.
            EXPECT_THROW(TPicture::readBitmap(path), TError);
        },
        true);
}
#endif
