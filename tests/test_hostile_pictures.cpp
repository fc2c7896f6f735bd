// Pictures made to hurt the readers: each is the smallest file that once made a reader
// hang, reserve gigabytes, read past a table, or save a file that would not load again.
#include "PictureSamples.h"

#include "platform/base/Errors.h"
#include "platform/pictures/Picture.h"
#include "platform/pictures/PictureLimits.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class HostilePictures : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        samples::writeFile(path, bytes);
        return path;
    }
    // The error the user would see, or an empty text when the picture loads.
    QString loadError(const QString& name, const QByteArray& bytes) {
        try {
            TPicture::fromFile(write(name, bytes));
            return {};
        } catch (const TError& error) {
            return error.message();
        }
    }
    QTemporaryDir dir;
};

// ---- Memory, as the kernel counts it ---------------------------------------------------

#ifdef Q_OS_LINUX
// A field of /proc/self/status, in kB.
qint64 statusKb(const char* field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
#endif

// How many MB the resident memory grows to at most while `run` runs, or -1 where that
// cannot be measured.
qint64 peakGrowthMb(const std::function<void()>& run) {
#ifdef Q_OS_LINUX
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 && clear.flush()) {
        const qint64 before = statusKb("VmRSS:");
        run();
        return (statusKb("VmHWM:") - before) / 1024;
    }
#endif
    Q_UNUSED(run);
    return -1;
}

// A reader that reserves what a header claims without touching it costs no resident
// memory; it shows under a cap on the address space, where such a reservation fails. The
// sanitizers reserve terabytes of address space of their own, so there the cap is skipped.
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
constexpr bool CanCapAddressSpace = true;
#else
constexpr bool CanCapAddressSpace = false;
#endif

[[noreturn]] void loadUnderCapThenExit(const QString& path, [[maybe_unused]] qint64 megabytes) {
#ifdef Q_OS_LINUX
    const rlim_t cap = rlim_t(statusKb("VmSize:") * 1024 + megabytes * 1024 * 1024);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
#endif
    try {
        TPicture::fromFile(path);
        std::_Exit(0);
    } catch (const TError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        std::_Exit(1);
    }
}

// ---- Placeable Windows metafiles -------------------------------------------------------

// The sample metafile with `record` (size and function first) before its end-of-file
// record, and the header's largest-record field set to `maxRecord` (in words) if given.
// The header leaves room for one more object.
QByteArray wmfWith(const QByteArray& record, quint32 maxRecord = 0) {
    QByteArray bytes = samples::wmf(40, 20, Qt::green);
    bytes.insert(bytes.size() - 6, record);
    qToLittleEndian(quint32(bytes.size() - 22) / 2, bytes.data() + 22 + 6);
    qToLittleEndian(quint16(3), bytes.data() + 22 + 10);
    qToLittleEndian(std::max({maxRecord, quint32(record.size() / 2), 8u}), bytes.data() + 22 + 12);
    return bytes;
}

// A 1-bit 8 x 8 device-independent bitmap: header, two colours, the rows. Other sizes
// keep those 40 bytes after the header; `colours` is the header's colour count.
QByteArray dib(quint32 headerSize, qint32 width = 8, quint16 bits = 1, qint32 height = 8,
               quint32 colours = 0) {
    samples::Records dib;
    dib.u32(headerSize).s32(width).s32(height).u16(1).u16(bits).u32(0).u32(32);
    dib.u32(3780).u32(3780).u32(colours).u32(0);
    dib.u32(0x000000).u32(0xFFFFFF);
    for (int row = 0; row < 8; ++row)
        dib.u32(row % 2 ? 0xAA : 0x55);
    return dib.bytes();
}

// An 8-bit 4 x 1 bitmap whose colour table holds palette indices, two bytes each.
QByteArray dibOfPaletteIndices() {
    samples::Records dib;
    dib.u32(40).s32(4).s32(1).u16(1).u16(8).u32(0).u32(4).u32(3780).u32(3780).u32(0).u32(0);
    for (int i = 0; i < 256; ++i)
        dib.u16(quint16(i));
    dib.u32(0x03020100);
    return dib.bytes();
}

QByteArray record(quint16 function, const QByteArray& parameters) {
    samples::Records r;
    r.u32(quint32(3 + parameters.size() / 2)).u16(function);
    return r.bytes() + parameters;
}

QByteArray patternBrush(const QByteArray& bitmap) {
    samples::Records r;
    r.u16(5).u16(0); // BS_DIBPATTERNPT, RGB colours
    return record(0x0142, r.bytes() + bitmap);
}

QByteArray stretchedBlockTransfer(const QByteArray& bitmap) {
    samples::Records r;
    r.u32(0x00CC0020).s16(8).s16(8).s16(0).s16(0).s16(8).s16(8).s16(0).s16(0);
    return record(0x0B41, r.bytes() + bitmap);
}

// Draws `bitmap` at 8 x 8; libwmf takes the start scan line and the count of lines for
// the bitmap's width and height.
QByteArray bitmapToDevice(quint16 colourUse, quint16 lines, quint16 startLine,
                          const QByteArray& bitmap) {
    samples::Records r;
    r.u16(colourUse).u16(lines).u16(startLine).s16(0).s16(0).s16(8).s16(8).s16(0).s16(0);
    return record(0x0D33, r.bytes() + bitmap);
}

// An old-style 1-bit 8 x 8 bitmap with `rows` rows of pixels present: for a block
// transfer, or for a pattern brush (with its 18 reserved bytes).
QByteArray deviceBitmap(int rows, bool pattern) {
    samples::Records r;
    r.u16(0).s16(8).s16(8).u16(2).u16(0x0101); // type, size, bytes a row, one plane of 1 bit
    if (pattern)
        r.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u16(0);
    for (int row = 0; row < rows; ++row)
        r.u16(row % 2 ? 0xAA : 0x55);
    return r.bytes();
}

QByteArray deviceBlockTransfer(int rows) {
    samples::Records r;
    r.u32(0x00CC0020).s16(0).s16(0).s16(8).s16(8).s16(0).s16(0);
    return record(0x0922, r.bytes() + deviceBitmap(rows, false));
}

TEST_F(HostilePictures, MetafileBitmapHeadersMustBeReadable) {
    const QString invalid = u"Metafile is not valid"_s;
    samples::Records fill; // a block transfer that carries no bitmap, only a raster operation
    fill.u32(0x00F00021).u16(0).s16(0).s16(0).s16(8).s16(8).s16(0).s16(0);
    const struct {
        const char* name;
        QByteArray record;
        QString error;
    } cases[] = {
        {"pattern brush", patternBrush(dib(40)), {}},
        {"stretched block transfer", stretchedBlockTransfer(dib(40)), {}},
        {"block transfer without a bitmap", record(0x0940, fill.bytes()), {}},
        {"header size 0 (the library loops without end)", patternBrush(dib(0)), invalid},
        {"header size 0 in a block transfer", stretchedBlockTransfer(dib(0)), invalid},
        {"header size of no known kind", patternBrush(dib(41)), invalid},
        {"header larger than its record", patternBrush(dib(124).left(60)), invalid},
        {"header cut short", patternBrush(dib(40).left(10)), invalid},
        {"no width", patternBrush(dib(40, 0)), invalid},
        {"no height", patternBrush(dib(40, 8, 1, 0)), invalid},
        {"width beyond any picture", patternBrush(dib(40, 0x40000000)), invalid},
        {"3 bits a pixel", patternBrush(dib(40, 8, 3)), invalid},
        {"colour count far beyond its record (the library reserved 5.9 GB)",
         patternBrush(dib(40, 2, 32, 4, 1969841253)), invalid},
        {"rows beyond its record", patternBrush(dib(40, 8, 1, 16)), invalid},
        {"colour table of palette indices", bitmapToDevice(1, 0, 0, dibOfPaletteIndices()), {}},
        {"size drawn instead of the header's beyond any picture",
         bitmapToDevice(0, 65535, 65535, dib(40, 8, 8, 1, 2)), invalid},
        {"old-style bitmap", deviceBlockTransfer(8), {}},
        {"old-style bitmap rows beyond its record", deviceBlockTransfer(4), invalid},
        {"old-style pattern rows beyond its record", record(0x01F9, deviceBitmap(4, true)),
         invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadError(u"p.wmf"_s, wmfWith(c.record)), c.error);
    }
}

TEST_F(HostilePictures, MetafileLargestRecordFieldIsNotTrusted) {
    if (!CanCapAddressSpace)
        GTEST_SKIP() << "the address space cannot be capped here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The library reserves twice the claimed size: 2.2 GB, here capped at 512 MB.
    const QString path = write(u"p.wmf"_s, wmfWith(patternBrush(dib(40)), 0x42000000));
    EXPECT_EXIT(loadUnderCapThenExit(path, 512), ::testing::ExitedWithCode(0), "");
}

// ---- Enhanced metafiles ----------------------------------------------------------------

// The sample enhanced metafile with `records` before its end-of-file record, and room in
// its header for one more object.
QByteArray emfWith(const QByteArray& records) {
    QByteArray bytes = samples::emf(40, 20, Qt::green);
    bytes.insert(bytes.size() - 20, records);
    qToLittleEndian(quint32(bytes.size()), bytes.data() + 48);
    qToLittleEndian(qFromLittleEndian<quint32>(bytes.constData() + 52) + 2, bytes.data() + 52);
    qToLittleEndian(quint16(3), bytes.data() + 56);
    return bytes;
}

// A font in the Hebrew character set, object 2, whose face field holds `face` and then NULs;
// `cut` shortens the record to fewer bytes of its face.
QByteArray hebrewFont(const std::vector<char16_t>& face, int cut = 0) {
    samples::Records r;
    r.u32(82).u32(quint32(12 + 92 - cut)).u32(2);
    r.s32(-16).s32(0).s32(0).s32(0).s32(400).u32(quint32(177) << 24).u32(0);
    for (int i = 0; i < 32; ++i)
        r.u16(i < int(face.size()) ? face[size_t(i)] : 0);
    r.bytes().chop(cut);
    return r.bytes();
}

// Selects object 2 and draws two glyph indices with it.
QByteArray glyphsInFont2() {
    samples::Records r;
    r.u32(37).u32(12).u32(2);                             // SELECTOBJECT
    r.u32(84).u32(76 + 4 + 8);                            // EXTTEXTOUTW
    r.s32(0).s32(0).s32(40).s32(20).u32(1).u32(0).u32(0); // bounds, mode, scales
    r.s32(2).s32(16).u32(2).u32(76).u32(0x10);            // origin, 2 glyph indices
    r.s32(0).s32(0).s32(0).s32(0).u32(80);                // no clip, spacing at 80
    r.u16(0x24).u16(0x25).s32(8).s32(8);
    return r.bytes();
}

TEST_F(HostilePictures, EnhancedMetafileFontFacesTheConverterCannotRead) {
    // Text drawn as glyph indices in a right-to-left character set with a face the
    // converter could not turn into UTF-8 made it read through a null pointer.
    const QString invalid = u"Metafile is not valid"_s;
    const QByteArray comment("\x46\0\0\0\x14\0\0\0\x08\0\0\0\x41\0\x00\xDC\x41\0\x41\0", 20);
    std::vector<char16_t> halfAPairLast(31, u'A');
    halfAPairLast.push_back(0xD800);
    const struct {
        const char* name;
        QByteArray records;
        QString error;
    } cases[] = {
        {"lone low surrogate after the NUL", hebrewFont({u'A', 0, 0xDC00}), {}},
        {"lone low surrogate in the name", hebrewFont({u'A', 0xDC00, u'B'}), {}},
        {"high surrogate in the last unit", hebrewFont(halfAPairLast), {}},
        {"surrogate pair", hebrewFont({u'A', 0xD83D, 0xDE00}), {}},
        {"record ends inside the face, a lone surrogate after it",
         hebrewFont({u'A', u'B'}, 56) + comment, invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadError(u"p.emf"_s, emfWith(c.records + glyphsInFont2())), c.error);
    }
}

// ---- Icons holding PNG pictures --------------------------------------------------------

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// A chunk whose length field gives `claimedLength`, or the length of `data` when negative.
QByteArray pngChunk(const char* type, const QByteArray& data, qint64 claimedLength = -1) {
    char length[4], crc[4];
    qToBigEndian(quint32(claimedLength < 0 ? data.size() : claimedLength), length);
    const QByteArray body = QByteArray(type, 4) + data;
    qToBigEndian(crc32(body), crc);
    return QByteArray(length, 4) + body + QByteArray(crc, 4);
}

// A 1 x 1 PNG whose text chunk, right after its header, claims `textLength` bytes.
QByteArray pngWithText(quint32 textLength) {
    char header[13];
    qToBigEndian(quint32(1), header);
    qToBigEndian(quint32(1), header + 4);
    const char rest[] = {8, 6, 0, 0, 0}; // 8 bits, RGBA, standard methods, not interlaced
    std::memcpy(header + 8, rest, 5);
    const QByteArray text("Comment\0hostile", 15);
    const QByteArray row("\0\x10\x20\x30\xFF", 5); // no filter, one RGBA pixel
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", QByteArray(header, 13)) +
           pngChunk("tEXt", text, textLength) + pngChunk("IDAT", qCompress(row).mid(4)) +
           pngChunk("IEND", {});
}

QByteArray iconHolding(const QByteArray& entry) {
    samples::Records ico;
    ico.u16(0).u16(1).u16(1);                       // an icon directory of one entry
    ico.u16(0x0101).u16(0).u16(1).u16(32);          // 1 x 1, planes, bits
    ico.u32(quint32(entry.size())).u32(6 + 16 * 1); // its size and offset
    return ico.bytes() + entry;
}

TEST_F(HostilePictures, IconPngChunkClaimingGigabytesIsRefusedBeforeAnyIsReserved) {
    // A text chunk of 0x74000025 bytes in a file of a few hundred: libpng reserved and
    // cleared 1.9 GB before it found the chunk cut short.
    const QByteArray hostile = iconHolding(pngWithText(0x74000025));
    QString error;
    const qint64 growth = peakGrowthMb([&] { error = loadError(u"p.ico"_s, hostile); });
    EXPECT_EQ(error, u"Icon image is not valid"_s);
    if (growth >= 0) {
        EXPECT_LT(growth, 64) << "MB more resident memory at the peak";
    }
    EXPECT_EQ(loadError(u"p.ico"_s, iconHolding(pngWithText(15))), QString())
        << "a PNG entry whose chunks fit loads";
}

// ---- Bitmaps whose pixels go past their palette ----------------------------------------

// An 8-bit 4 x 1 BMP with a palette of two colours and the pixels 0, 1, 200 and 255.
QByteArray bmpPastItsPalette() {
    samples::Records bmp;
    bmp.u16(0x4D42).u32(14 + 40 + 8 + 4).u32(0).u32(14 + 40 + 8);
    bmp.u32(40).s32(4).s32(1).u16(1).u16(8).u32(0).u32(4).u32(3780).u32(3780).u32(2).u32(0);
    bmp.u32(0x00FF0000).u32(0x0000FF00); // red, green
    bmp.bytes().append("\x00\x01\xC8\xFF", 4);
    return bmp.bytes();
}

TEST_F(HostilePictures, BitmapPixelsPastThePaletteAreDrawnBlack) {
    const QString path = write(u"p.bmp"_s, bmpPastItsPalette());
    const QImage button = TPicture::readBitmap(path);
    const TPicture panel = TPicture::fromFile(path);
    for (const QImage& image : {button, panel.toImage()}) {
        ASSERT_EQ(image.format(), QImage::Format_Indexed8);
        // The painter looks up every pixel value in the colour table.
        EXPECT_EQ(image.colorCount(), 256);
    }
    QImage canvas(8, 2, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    panel.draw(painter, canvas.rect(), false);
    painter.end();
    const std::set<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 0)};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            EXPECT_TRUE(palette.count(canvas.pixel(x, y))) << x << ", " << y;
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(7, 0), qRgb(0, 0, 0));
}

// ---- GIFs that must survive a save ---------------------------------------------------

TEST_F(HostilePictures, GifWithAnUnlabelledExtensionSavesAsAGifThatLoads) {
    samples::GifFrame frame{0, 0, 2, 2, {0, 1, 1, 0}, {}, -1, false};
    QByteArray bytes = samples::gif(2, 2, {Qt::red, Qt::blue}, {frame});
    // Right after the global palette: an extension labelled 0, with one data block.
    bytes.insert(13 + 6, QByteArray("\x21\x00\x02xy\x00", 6));
    const TPicture picture = TPicture::fromFile(write(u"p.gif"_s, bytes));
    const QString saved = dir.filePath(u"saved.gif"_s);
    picture.saveToFile(saved);
    const TPicture again = TPicture::fromFile(saved);
    EXPECT_EQ(again.toImage(), picture.toImage());
}

// ---- What a whole skin may take ------------------------------------------------------

TEST_F(HostilePictures, MetafilesAreRenderedOnlyWhereTheyShow) {
    // At its own size, far larger than the canvas and partly off it: only the part on the
    // canvas is rendered, in its place.
    const TPicture small = TPicture::fromFile(write(u"s.wmf"_s, samples::wmf(100, 50, Qt::green)));
    QImage canvas(64, 48, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    small.draw(painter, QRect(QPoint(20, 10), small.size()), false);
    painter.end();
    for (const QPoint& p : {QPoint(19, 30), QPoint(40, 9)})
        EXPECT_EQ(canvas.pixel(p), qRgb(255, 255, 255)) << p.x() << ", " << p.y();
    for (const QPoint& p : {QPoint(22, 12), QPoint(63, 47)})
        EXPECT_EQ(canvas.pixel(p), qRgb(0, 255, 0)) << p.x() << ", " << p.y();

    const TPicture huge = TPicture::fromFile(write(u"h.emf"_s, samples::emf(8192, 8192, Qt::blue)));
    canvas.fill(Qt::white);
    const qint64 growth = peakGrowthMb([&] {
        QPainter painter(&canvas);
        huge.draw(painter, QRect(QPoint(-4000, -4000), huge.size()), false);
    });
    if (growth >= 0) {
        EXPECT_LT(growth, 64) << "MB more resident memory at the peak";
    }
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(63, 47), qRgb(0, 0, 255));
}

TEST_F(HostilePictures, OneLoadHasABudgetForAllItsPictures) {
    const QByteArray bmp =
        samples::bmp(samples::quadrants(300, 300, Qt::red, Qt::green, Qt::blue, Qt::yellow));
    const QByteArray jpeg =
        samples::jpeg(samples::quadrants(600, 600, Qt::red, Qt::green, Qt::blue, Qt::yellow),
                      samples::JpegKind::Baseline);
    const QString refused = u"The skin's pictures are too large together (more than 1 MB)"_s;
    {
        const TPictureBudget budget(1024 * 1024); // 300 x 300 at four bytes: 0.34 MB
        EXPECT_EQ(loadError(u"1.bmp"_s, bmp), QString());
        EXPECT_EQ(loadError(u"2.bmp"_s, bmp), refused) << "the second passes the budget";
        EXPECT_EQ(loadError(u"p.jpg"_s, jpeg), refused) << "refused before it is decoded";
        EXPECT_EQ(loadError(u"p.emf"_s, samples::emf(8192, 8192, Qt::blue)), QString())
            << "a metafile costs no pixels until it is drawn";
        EXPECT_EQ(loadError(u"big.bmp"_s, QByteArray(1024 * 1024, 'x')), refused)
            << "a file larger than what is left is refused before it is read";
        try {
            TPicture::readBitmap(write(u"3.bmp"_s, bmp));
            ADD_FAILURE() << "a menu button's bitmap is counted too";
        } catch (const TError& error) {
            EXPECT_EQ(error.message(), refused);
        }
    }
    EXPECT_EQ(loadError(u"2.bmp"_s, bmp), QString()) << "outside a load there is no budget";
}

} // namespace
