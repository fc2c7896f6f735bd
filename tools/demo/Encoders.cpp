/*
 * Turns artwork into file bytes. Vector drawings in a 0..100 square are placed and painted with
 * QPainter, and pixel images are encoded as BMP, icon, JPEG or GIF. BMP goes through Qt's image
 * writer, and the icon file is built byte by byte with the little-endian Bytes builder. JPEG uses
 * libjpeg, whose error exit leaves through longjmp. GIF uses giflib after a local quantisation
 * that gives all frames one shared colour table. Each encoder throws TError on failure, and
 * writeFile stores the bytes through QSaveFile.
 */
#include "demo/Encoders.h"
#include "demo/LittleEndian.h"
#include "platform/base/Errors.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace demo {

Shape Shape::rect(const QRectF& r, const QColor& fill, const QColor& pen, qreal width) {
    // Rect and ellipse keep two corner points, top-left then bottom-right, which paintDrawing
    // turns back into a rectangle.
    return {Kind::Rect, QPolygonF{r.topLeft(), r.bottomRight()}, fill, pen, width};
}

Shape Shape::ellipse(const QRectF& r, const QColor& fill, const QColor& pen, qreal width) {
    return {Kind::Ellipse, QPolygonF{r.topLeft(), r.bottomRight()}, fill, pen, width};
}

Shape Shape::polygon(const QPolygonF& p, const QColor& fill, const QColor& pen, qreal width) {
    return {Kind::Polygon, p, fill, pen, width};
}

// Maps the 0..100 square onto target: a target at (10, 20) of 200 x 50 sends (50, 50) to (110,
// 45). Pen widths scale by the smaller side, here 50 / 100 = 0.5, so outlines stay thin on long,
// narrow targets.
Drawing placeDrawing(const Drawing& drawing, const QRectF& target) {
    QTransform map;
    map.translate(target.left(), target.top());
    map.scale(target.width() / 100.0, target.height() / 100.0);
    Drawing placed;
    placed.reserve(drawing.size());
    for (Shape shape : drawing) {
        shape.points = map.map(shape.points);
        shape.penWidth *= qMin(target.width(), target.height()) / 100.0;
        placed.append(shape);
    }
    return placed;
}

void paintDrawing(QPainter& painter, const Drawing& drawing) {
    for (const Shape& shape : drawing) {
        // An invalid colour means no outline or no fill for that shape.
        painter.setPen(shape.pen.isValid() ? QPen(shape.pen, shape.penWidth) : QPen(Qt::NoPen));
        painter.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
        switch (shape.kind) {
        case Shape::Kind::Rect:
            // value() gives a default point when a shape has fewer points than expected, so it
            // never reads past the end.
            painter.drawRect(QRectF(shape.points.value(0), shape.points.value(1)));
            break;
        case Shape::Kind::Ellipse:
            painter.drawEllipse(QRectF(shape.points.value(0), shape.points.value(1)));
            break;
        case Shape::Kind::Polygon:
            painter.drawPolygon(shape.points);
            break;
        }
    }
}

namespace {

// Encodes into a QByteArray through an in-memory buffer. A failed write raises TError with the
// writer's message.
QByteArray qtEncoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw TError(
            u"Cannot encode %1 picture: %2"_s.arg(QLatin1String(format), writer.errorString()));
    return bytes;
}

} // namespace

QByteArray bmpBytes(const QImage& image) {
    // Converting to RGB32 drops alpha, so the bitmap is always opaque.
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The writer stores the resolution; fix it, or it follows the screen of the moment.
    rgb.setDotsPerMeterX(3780);
    rgb.setDotsPerMeterY(3780);
    return qtEncoded(rgb, "bmp");
}

// Written here rather than by Qt's icon writer, which leaves the padding bits of the
// transparency mask unset (the bytes would change from run to run).
QByteArray icoBytes(const QImage& image) {
    // Each size must fit the one-byte width and height fields of the directory entry, so an empty
    // image or one over 256 pixels is refused.
    if (image.isNull() || image.width() > 256 || image.height() > 256)
        throw TError(u"An icon is 1 to 256 pixels wide and high"_s);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    // Each mask row has one bit per pixel, padded to a multiple of four bytes: width 20 gives (20
    // + 31) / 32 * 4 = 4 bytes.
    const int maskStride = (w + 31) / 32 * 4;
    // Colour rows plus mask rows: a 16 x 16 icon needs 16 * 16 * 4 + 4 * 16 = 1088 bytes.
    const quint32 pixelBytes = quint32(w * h * 4 + maskStride * h);
    Bytes ico;
    ico.u16(0).u16(1).u16(1); // reserved, icon, one image
    ico.raw(QByteArray(1, char(w & 0xFF))).raw(QByteArray(1, char(h & 0xFF))); // 256 is 0
    // The image data starts right after the 6-byte header and the single 16-byte directory entry,
    // at offset 22.
    ico.u16(0).u16(1).u16(32).u32(40 + pixelBytes).u32(22); // colours, planes, bits, size, offset
    // The embedded bitmap header records twice the height, which covers the colour rows and the
    // mask rows that follow them.
    ico.u32(40).i32(w).i32(2 * h).u16(1).u16(32).u32(0).u32(pixelBytes);
    ico.u32(0).u32(0).u32(0).u32(0);
    // Rows are written bottom row first, both for colours and for the mask.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            ico.u32(line[x]); // BGRA in the file
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) < 128)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        ico.raw(mask);
    }
    return ico.data();
}

// ---- JPEG through libjpeg ------------------------------------------------------------------

namespace {

// Holds everything libjpeg touches, so compressJpeg needs no C++ objects that must be destroyed,
// and jpegBytes can clean up after either outcome.
struct JpegJob {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Installed as the error exit. It stores the library's message in the job and jumps back to the
// setjmp in compressJpeg, which then returns false.
void jpegFailed(j_common_ptr cinfo) {
    auto* job = static_cast<JpegJob*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

// Plain C-style work only: libjpeg leaves by longjmp on failure, which must skip no destructor.
bool compressJpeg(JpegJob& job, const QImage& rgb, JpegMode mode, int quality) {
    // setjmp returns 0 on the first pass. After jpegFailed jumps here it returns nonzero.
    if (setjmp(job.jump))
        return false;
    job.cinfo.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = jpegFailed;
    job.cinfo.client_data = &job;
    jpeg_create_compress(&job.cinfo);
    // The library allocates and grows the output buffer and reports it through job.buffer and
    // job.size.
    jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
    job.cinfo.image_width = JDIMENSION(rgb.width());
    job.cinfo.image_height = JDIMENSION(rgb.height());
    // RGB888 rows hold three bytes per pixel in R, G, B order, which matches JCS_RGB, so scan
    // lines are passed on unchanged.
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, quality, TRUE);
    if (mode == JpegMode::Progressive)
        jpeg_simple_progression(&job.cinfo);
    jpeg_start_compress(&job.cinfo, TRUE);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        // The library only reads the row. The const_cast is needed because its row type is
        // non-const.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(job.cinfo.next_scanline)));
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

} // namespace

QByteArray jpegBytes(const QImage& image, JpegMode mode, int quality) {
    if (image.isNull())
        throw TError(u"Cannot encode an empty JPEG picture"_s);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    JpegJob job;
    const bool done = compressJpeg(job, rgb, mode, quality);
    // Runs on both paths, before the buffer is copied or freed.
    jpeg_destroy_compress(&job.cinfo);
    QByteArray bytes;
    if (done)
        bytes = QByteArray(reinterpret_cast<const char*>(job.buffer), qsizetype(job.size));
    // The buffer is released with free whether or not encoding finished. On failure, the message
    // kept by jpegFailed becomes the TError text.
    std::free(job.buffer);
    if (!done)
        throw TError(u"Cannot encode JPEG picture: %1"_s.arg(QString::fromLocal8Bit(job.message)));
    return bytes;
}

// ---- GIF through giflib --------------------------------------------------------------------

namespace {

struct IndexedFrames {
    QImage sheet; // all frames stacked from top to bottom, 8-bit indexed
    int transparentIndex = -1;
};

// The most used colours, counted in bins of 6 bits per channel; each entry is the mean of
// its bin. The demo pictures are smooth gradients, which this keeps without dithering noise.
QList<QRgb> popularColors(const QImage& argb, int maxColors) {
    struct Bin {
        qint64 count = 0, red = 0, green = 0, blue = 0;
    };
    std::map<quint32, Bin> bins; // ordered, so ties break the same way on every run
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            // Pixels under half opacity are left out, because they become the transparent index.
            if (qAlpha(p) < 128)
                continue;
            // The key holds the top 6 bits of each channel, 18 bits in all. Pixels (200, 100, 50)
            // and (203, 101, 49) share bin (50, 25, 12), and its entry becomes their mean (201,
            // 100, 49).
            Bin& bin = bins[quint32(qRed(p) >> 2) << 12 | quint32(qGreen(p) >> 2) << 6 |
                            quint32(qBlue(p) >> 2)];
            ++bin.count;
            bin.red += qRed(p);
            bin.green += qGreen(p);
            bin.blue += qBlue(p);
        }
    }
    std::vector<Bin> sorted;
    for (const auto& entry : bins)
        sorted.push_back(entry.second);
    // stable_sort keeps key order among bins with equal counts.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Bin& a, const Bin& b) { return a.count > b.count; });
    QList<QRgb> colors;
    for (const Bin& bin : sorted) {
        if (colors.size() == maxColors)
            break;
        colors.append(
            qRgb(int(bin.red / bin.count), int(bin.green / bin.count), int(bin.blue / bin.count)));
    }
    // A fully transparent picture still gets one colour, so the indexed conversion has a table to
    // use.
    if (colors.isEmpty())
        colors.append(qRgb(0, 0, 0));
    return colors;
}

// Quantises all frames at once, so they share one global colour table.
IndexedFrames indexFrames(const QList<QImage>& frames) {
    // Frames are stacked vertically into one image, so a single quantisation sees the colours of
    // every frame. Every frame must match the size of the first.
    const QSize size = frames.first().size();
    QImage argb(size.width(), size.height() * int(frames.size()), QImage::Format_ARGB32);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (frames[i].size() != size)
            throw TError(u"All frames of a GIF must have the same size"_s);
        const QImage frame = frames[i].convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            std::copy_n(frame.constScanLine(y), frame.bytesPerLine(),
                        argb.scanLine(int(i) * size.height() + y));
    }
    // Alpha is dropped before indexing. Threshold dithering maps pixels to table colours without
    // adding a dither pattern, using at most 255 colours from popularColors.
    IndexedFrames result;
    // One entry stays free for the transparent colour.
    result.sheet = argb.convertToFormat(QImage::Format_RGB32)
                       .convertToFormat(QImage::Format_Indexed8, popularColors(argb, 255),
                                        Qt::ThresholdDither);
    QList<QRgb> table = result.sheet.colorTable();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* line = result.sheet.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(source[x]) >= 128)
                continue;
            // The transparent entry is added only when a pixel needs it, and it takes the next
            // index: with 255 colours it is 255, which still fits in one byte.
            if (result.transparentIndex < 0) {
                result.transparentIndex = int(table.size());
                table.append(qRgb(0, 0, 0));
            }
            line[x] = uchar(result.transparentIndex);
        }
    }
    result.sheet.setColorTable(table);
    return result;
}

// Output callback for giflib. UserData is the QByteArray given to EGifOpen, and returning the full
// length reports every byte as written.
int appendToArray(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

ColorMapObject* makeColorMap(const QList<QRgb>& table) {
    // GIF colour tables hold a power of two entries, at least 2: 3 colours give 4 entries and 200
    // give 256. Unused entries stay black.
    int entries = 2;
    while (entries < table.size())
        entries *= 2;
    std::vector<GifColorType> colors(size_t(entries), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colors[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                         GifByteType(qBlue(table[i]))};
    return GifMakeMapObject(entries, colors.data());
}

// Raises a GIF_ERROR result as a TError.
void check(GifFileType* gif, int result) {
    if (result == GIF_ERROR)
        throw TError(u"Cannot encode GIF picture: %1"_s.arg(
            QString::fromLatin1(GifErrorString(gif->Error))));
}

// Written only when there is more than one frame, so that the animation repeats.
void putLoopExtension(GifFileType* gif) {
    static const char application[] = "NETSCAPE2.0";
    const GifByteType loopForever[3] = {1, 0, 0};
    check(gif, EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    check(gif, EGifPutExtensionBlock(gif, 11, application));
    check(gif, EGifPutExtensionBlock(gif, 3, loopForever));
    check(gif, EGifPutExtensionTrailer(gif));
}

void putFrames(GifFileType* gif, QImage& sheet, int frameCount, int transparentIndex, int delayCs) {
    const int width = sheet.width(), height = sheet.height() / frameCount;
    for (int frame = 0; frame < frameCount; ++frame) {
        // A graphics control extension is needed only for animation or transparency. A single
        // opaque frame goes without one.
        if (frameCount > 1 || transparentIndex >= 0) {
            GraphicsControlBlock control{};
            // Animated frames are cleared to background before the next one is drawn, so a
            // transparent pixel in frame 2 does not show frame 1 beneath it. The delay is in
            // hundredths of a second.
            control.DisposalMode = frameCount > 1 ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
            control.DelayTime = frameCount > 1 ? delayCs : 0;
            control.TransparentColor =
                transparentIndex >= 0 ? transparentIndex : NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&control, extension);
            check(gif, EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension));
        }
        // Every frame covers the full screen from (0, 0) and uses the global colour map.
        check(gif, EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr));
        for (int y = 0; y < height; ++y)
            check(gif, EGifPutLine(gif, sheet.scanLine(frame * height + y), width));
    }
}

} // namespace

// delayCs is the delay between frames in hundredths of a second. It is used only when there is
// more than one frame.
QByteArray gifBytes(const QList<QImage>& frames, int delayCs) {
    if (frames.isEmpty() || frames.first().isNull())
        throw TError(u"Cannot encode an empty GIF picture"_s);
    IndexedFrames indexed = indexFrames(frames);
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendToArray, &error);
    if (!gif)
        throw TError(
            u"Cannot encode GIF picture: %1"_s.arg(QString::fromLatin1(GifErrorString(error))));
    ColorMapObject* map = makeColorMap(indexed.sheet.colorTable());
    try {
        // GIF89 is needed for the extensions written below.
        EGifSetGifVersion(gif, true);
        const QSize size = frames.first().size();
        // Colour resolution 8 and background index 0. The one global map serves every frame.
        check(gif, EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, map));
        if (frames.size() > 1)
            putLoopExtension(gif);
        putFrames(gif, indexed.sheet, int(frames.size()), indexed.transparentIndex, delayCs);
    } catch (...) {
        GifFreeMapObject(map);
        EGifCloseFile(gif, &error);
        throw;
    }
    GifFreeMapObject(map);
    // Closing writes the end of the file. A failure here is reported after the map has been freed.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw TError(
            u"Cannot encode GIF picture: %1"_s.arg(QString::fromLatin1(GifErrorString(error))));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces path only when commit succeeds, so a
    // failed write leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TError(u"Cannot create file \"%1\". %2"_s.arg(path, file.errorString()));
}

} // namespace demo
