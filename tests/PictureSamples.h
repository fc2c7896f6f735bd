#pragma once

// Small picture files of every kind, written by encoders independent of the program's
// decoders: Qt's writers for BMP and icons, libjpeg and giflib called directly, and
// metafiles assembled record by record.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

namespace samples {

inline QByteArray qtBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error("Qt could not write the sample picture");
    return bytes;
}

inline QByteArray bmp(const QImage& image) {
    return qtBytes(image, "BMP");
}

inline QByteArray ico(const QImage& image) {
    return qtBytes(image, "ICO");
}

// Four colour blocks (quadrants) on a picture of the given size.
inline QImage quadrants(int width, int height, QColor topLeft, QColor topRight, QColor bottomLeft,
                        QColor bottomRight) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            image.setPixelColor(
                x, y, bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft));
        }
    return image;
}

enum class JpegKind { Baseline, Progressive, Grey, AdobeCmyk, PlainCmyk };

// JPEG through libjpeg's encoder. CMYK pictures store their inks the way Adobe files do
// (inverted, with the Adobe marker) or plainly (without it).
// `rgbRow(y)` gives row y as RGB888.
inline QByteArray jpeg(int width, int height, JpegKind kind,
                       const std::function<const uchar*(int)>& rgbRow) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    const bool cmyk = kind == JpegKind::AdobeCmyk || kind == JpegKind::PlainCmyk;
    cinfo.input_components = kind == JpegKind::Grey ? 1 : cmyk ? 4 : 3;
    cinfo.in_color_space = kind == JpegKind::Grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&cinfo);
    if (cmyk) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        cinfo.write_Adobe_marker = kind == JpegKind::AdobeCmyk;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar* rgb = rgbRow(int(cinfo.next_scanline));
        for (int x = 0; x < width; ++x) {
            const int r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
            if (kind == JpegKind::Grey) {
                row[size_t(x)] = JSAMPLE(qGray(r, g, b));
            } else if (cmyk) {
                const int k = 255 - std::max({r, g, b});
                const int ink[4] = {k == 255 ? 0 : (255 - r - k) * 255 / (255 - k),
                                    k == 255 ? 0 : (255 - g - k) * 255 / (255 - k),
                                    k == 255 ? 0 : (255 - b - k) * 255 / (255 - k), k};
                for (int c = 0; c < 4; ++c)
                    row[size_t(x) * 4 + size_t(c)] =
                        JSAMPLE(kind == JpegKind::AdobeCmyk ? 255 - ink[c] : ink[c]);
            } else {
                for (int c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + size_t(c)] = rgb[3 * x + c];
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

inline QByteArray jpeg(const QImage& source, JpegKind kind) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    return jpeg(image.width(), image.height(), kind,
                [&image](int y) { return image.constScanLine(y); });
}

// A large JPEG of one grey, made without holding its pixels.
inline QByteArray plainJpeg(int width, int height) {
    const std::vector<uchar> row(size_t(width) * 3, 0x80);
    return jpeg(width, height, JpegKind::Baseline, [&row](int) { return row.data(); });
}

// One GIF frame: its place on the screen, its pixels as palette indices, and optionally
// a palette of its own and a transparent index.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<GifByteType> pixels;
    QList<QColor> localPalette;
    int transparentIndex = -1;
    bool interlaced = false;
};

inline ColorMapObject* makeMap(const QList<QColor>& colors) {
    std::vector<GifColorType> entries(size_t(1) << GifBitSize(int(colors.size())));
    for (qsizetype i = 0; i < colors.size(); ++i)
        entries[size_t(i)] = {GifByteType(colors[i].red()), GifByteType(colors[i].green()),
                              GifByteType(colors[i].blue())};
    return GifMakeMapObject(int(entries.size()), entries.data());
}

inline int appendToArray(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// GIF89a through giflib's encoder, with an endless-loop application extension.
inline QByteArray gif(int width, int height, const QList<QColor>& globalPalette,
                      const std::vector<GifFrame>& frames) {
    QByteArray bytes;
    int error = 0;
    GifFileType* out = EGifOpen(&bytes, appendToArray, &error);
    EGifSetGifVersion(out, true);
    ColorMapObject* global = globalPalette.isEmpty() ? nullptr : makeMap(globalPalette);
    EGifPutScreenDesc(out, width, height, 8, 0, global);
    GifFreeMapObject(global);
    const unsigned char loop[] = {1, 0, 0};
    EGifPutExtensionLeader(out, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(out, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(out, 3, loop);
    EGifPutExtensionTrailer(out);
    for (const GifFrame& frame : frames) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, frame.transparentIndex};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(out, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
        ColorMapObject* local =
            frame.localPalette.isEmpty() ? nullptr : makeMap(frame.localPalette);
        EGifPutImageDesc(out, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         local);
        GifFreeMapObject(local);
        std::vector<GifByteType> pixels = frame.pixels;
        std::vector<int> order;
        if (frame.interlaced) {
            for (int start : {0, 4, 2, 1})
                for (int y = start; y < frame.height; y += (start == 0 ? 8 : start * 2))
                    order.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                order.push_back(y);
        }
        for (int y : order)
            EGifPutLine(out, pixels.data() + size_t(y) * size_t(frame.width), frame.width);
    }
    EGifCloseFile(out, &error);
    return bytes;
}

// ---- Metafiles, record by record -----------------------------------------------------

class Records {
public:
    Records& u16(quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 2);
        return *this;
    }
    Records& s16(qint16 value) { return u16(quint16(value)); }
    Records& u32(quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 4);
        return *this;
    }
    Records& s32(qint32 value) { return u32(quint32(value)); }
    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

inline quint32 colorRef(QColor color) {
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

// An enhanced metafile of `width` x `height` pixels (at 96 per inch) filled with `color`
// by one rectangle drawn with the null pen.
inline QByteArray emf(int width, int height, QColor color) {
    Records body;
    body.u32(39).u32(24).u32(1).u32(0).u32(colorRef(color)).u32(0); // CREATEBRUSHINDIRECT
    body.u32(37).u32(12).u32(1);                                    // SELECTOBJECT brush
    body.u32(37).u32(12).u32(0x80000008);                           // SELECTOBJECT NULL_PEN
    body.u32(43).u32(24).s32(0).s32(0).s32(width).s32(height);      // RECTANGLE
    body.u32(14).u32(20).u32(0).u32(16).u32(20);                    // EOF
    const int records = 6;
    Records header;
    header.u32(1).u32(88);                                               // type, size
    header.s32(0).s32(0).s32(width - 1).s32(height - 1);                 // bounds, device pixels
    header.s32(0).s32(0).s32(width * 2540 / 96).s32(height * 2540 / 96); // frame, 0.01 mm
    header.u32(0x464D4520).u32(0x10000).u32(quint32(88 + body.bytes().size()));
    header.u32(records).u16(2).u16(0).u32(0).u32(0).u32(0);
    header.s32(1024).s32(768).s32(320).s32(240); // reference device: pixels, millimetres
    return header.bytes() + body.bytes();
}

// A placeable Windows metafile of `width` x `height` pixels (96 units per inch) filled
// with `color` by one rectangle drawn with the null pen.
inline QByteArray wmf(int width, int height, QColor color) {
    Records records;
    records.u32(5).u16(0x020B).s16(0).s16(0);                          // SETWINDOWORG
    records.u32(5).u16(0x020C).s16(qint16(height)).s16(qint16(width)); // SETWINDOWEXT
    records.u32(7).u16(0x02FC).u16(0).u32(colorRef(color)).u16(0);     // CREATEBRUSHINDIRECT
    records.u32(4).u16(0x012D).u16(0);                                 // SELECTOBJECT
    records.u32(8).u16(0x02FA).u16(5).s16(0).s16(0).u32(0);            // CREATEPENINDIRECT null
    records.u32(4).u16(0x012D).u16(1);                                 // SELECTOBJECT
    records.u32(7).u16(0x041B).s16(qint16(height)).s16(qint16(width)).s16(0).s16(0); // RECT
    records.u32(3).u16(0);                                                           // EOF
    Records placeable;
    placeable.u32(0x9AC6CDD7).u16(0).s16(0).s16(0).s16(qint16(width)).s16(qint16(height));
    placeable.u16(96).u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(placeable.bytes().constData() + 2 * i);
    placeable.u16(checksum);
    Records header;
    const quint32 words = quint32(18 + records.bytes().size()) / 2;
    header.u16(1).u16(9).u16(0x0300).u32(words).u16(2).u32(8).u16(0);
    return placeable.bytes() + header.bytes() + records.bytes();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("could not write a sample file");
}

// A file that starts as a JPEG and is cut short in its first segment, which the program's
// reader refuses.
inline void writeDamagedJpeg(const QString& path) {
    writeFile(path, QByteArrayLiteral("\xFF\xD8\xFF\xE0 not a JPEG"));
}

} // namespace samples
