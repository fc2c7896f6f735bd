#include "platform/pictures/BmpIcoCodec.h"

#include "platform/base/Errors.h"
#include "platform/pictures/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using namespace Qt::StringLiterals;

struct NamedFormatReader {
    NamedFormatReader(const QByteArray& bytes, const char* format) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        setUp(&buffer, format);
    }
    NamedFormatReader(QIODevice* device, const char* format) { setUp(device, format); }
    void setUp(QIODevice* device, const char* format) {
        static const bool limitSet = [] {
            // Enough for the largest picture accepted, as 32-bit pixels.
            QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 16);
            return true;
        }();
        Q_UNUSED(limitSet);
        reader.setDevice(device);
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
    }
    // The size the header claims; a top-down BMP gives its height as a negative number.
    QSize claimedSize() {
        const QSize size = reader.size();
        return QSize(std::abs(size.width()), std::abs(size.height()));
    }
    void checkSize() {
        const QSize size = claimedSize();
        checkPictureSize(size.width(), size.height());
    }
    QBuffer buffer;
    QImageReader reader;
};

[[noreturn]] void invalidIcon() {
    throw TError(u"Icon image is not valid"_s);
}

// An icon entry may hold a PNG. libpng reserves and clears what a chunk's length claims
// before it finds the chunk cut short, so no chunk may claim more than its entry holds.
bool pngChunksFit(QByteArrayView entry) {
    static constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
    if (!entry.startsWith(QByteArrayView(Signature, 8)))
        return true;
    qsizetype position = 8;
    while (entry.size() - position >= 8) {
        const quint32 length = qFromBigEndian<quint32>(entry.data() + position);
        if (qint64(length) + 12 > entry.size() - position)
            return false;
        if (entry.sliced(position + 4, 4) == "IEND")
            return true;
        position += 12 + qsizetype(length);
    }
    return true;
}

bool iconEntriesFit(const QByteArray& bytes) {
    const int count = qFromLittleEndian<quint16>(bytes.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const char* entry = bytes.constData() + 6 + 16 * i;
        const qint64 size = qFromLittleEndian<quint32>(entry + 8);
        const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (offset >= bytes.size())
            continue; // Qt's reader refuses it
        const QByteArrayView data(bytes.constData() + offset,
                                  qsizetype(std::min(size, bytes.size() - offset)));
        if (!pngChunksFit(data))
            return false;
    }
    return true;
}

// Qt's reader keeps a palette as short as the file's, while pixel values may go past its
// end, and the painter reads colours at any value. Padded with black to every value the
// depth allows.
void padPalette(QImage& image) {
    if (image.depth() > 8 || image.isNull())
        return;
    QList<QRgb> colors = image.colorTable();
    const int full = 1 << image.depth();
    if (colors.size() >= full)
        return;
    colors.resize(full, qRgb(0, 0, 0));
    image.setColorTable(colors);
}

void append32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void append16(QByteArray& bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

// Qt's writer keeps 24 bits of a picture with alpha; this keeps all 32, described by a
// version 4 header with channel masks, rows bottom-up.
QByteArray bmpWithAlpha(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    constexpr quint32 FileHeader = 14, InfoHeader = 108;
    const quint32 pixelBytes = quint32(image.width()) * quint32(image.height()) * 4;
    QByteArray bytes;
    bytes.reserve(qsizetype(FileHeader + InfoHeader + pixelBytes));
    bytes.append("BM");
    append32(bytes, FileHeader + InfoHeader + pixelBytes);
    append32(bytes, 0);
    append32(bytes, FileHeader + InfoHeader);
    append32(bytes, InfoHeader);
    append32(bytes, quint32(image.width()));
    append32(bytes, quint32(image.height()));
    append16(bytes, 1);  // planes
    append16(bytes, 32); // bits per pixel
    append32(bytes, 3);  // BI_BITFIELDS
    append32(bytes, pixelBytes);
    append32(bytes, 3780); // 96 pixels per inch, in pixels per metre
    append32(bytes, 3780);
    append32(bytes, 0);
    append32(bytes, 0);
    for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        append32(bytes, mask);
    append32(bytes, 0x73524742); // colour space "sRGB"
    bytes.append(48, '\0');      // end points and gamma, unused with sRGB
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            append32(bytes, line[x]);
    }
    return bytes;
}

// The file header and the start of the info header, up to its compression field.
constexpr qsizetype BmpHeaderPeek = 14 + 20;

// Whether Qt's reader may leave bytes of the image unwritten: run-length data skips pixels
// (and the padding of every line, which Qt's writer copies), and a file shorter than its
// rows stops the reading early. Uncompressed rows that are all there overwrite every pixel.
bool mayLeaveGaps(const QByteArray& header, qint64 fileSize, QSize size) {
    if (header.size() < BmpHeaderPeek)
        return true;
    const auto* data = reinterpret_cast<const uchar*>(header.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    quint32 bitCount = qFromLittleEndian<quint16>(data + 24); // OS/2 core header
    if (headerSize != 12) {
        bitCount = qFromLittleEndian<quint16>(data + 28);
        const quint32 compression = qFromLittleEndian<quint32>(data + 30);
        if (compression == 1 || compression == 2) // RLE8, RLE4
            return true;
    }
    const qint64 stride = (qint64(size.width()) * bitCount + 31) / 32 * 4;
    return fileSize < qint64(qFromLittleEndian<quint32>(data + 10)) + stride * size.height();
}

} // namespace

QImage decodeBmp(QIODevice& device) {
    const qint64 fileSize = device.size();
    if (fileSize == 0)
        return QImage();
    const QByteArray header = device.peek(BmpHeaderPeek);
    NamedFormatReader bmp(&device, "bmp");
    bmp.checkSize();
    // Qt's reader leaves the pixels it does not write as it found them; handed a cleared
    // image of the right size and format, it fills that one instead.
    QImage image;
    const QSize size = bmp.claimedSize();
    const QImage::Format format = bmp.reader.imageFormat();
    if (!size.isEmpty() && format != QImage::Format_Invalid &&
        mayLeaveGaps(header, fileSize, size)) {
        image = QImage(size, format);
        if (!image.isNull())
            std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    }
    if (!bmp.reader.read(&image))
        image = QImage();
    if (image.isNull())
        throw TError(u"Bitmap image is not valid"_s);
    padPalette(image);
    return image;
}

QImage decodeIcon(const QByteArray& bytes) {
    // The directory (6 bytes, then 16 per image) must fit the file, or Qt's reader would
    // seek through every entry a damaged count claims.
    if (bytes.size() < 6 ||
        6 + 16 * qint64(qFromLittleEndian<quint16>(bytes.constData() + 4)) > bytes.size())
        invalidIcon();
    if (!iconEntriesFit(bytes))
        invalidIcon();
    NamedFormatReader ico(bytes, "ico");
    int best = -1;
    qint64 bestArea = -1;
    for (int i = 0; i < ico.reader.imageCount() && ico.reader.jumpToImage(i); ++i) {
        ico.checkSize();
        const QSize size = ico.reader.size();
        if (qint64(size.width()) * size.height() > bestArea)
            best = i, bestArea = qint64(size.width()) * size.height();
    }
    QImage image;
    if (best >= 0 && ico.reader.jumpToImage(best))
        image = ico.reader.read();
    if (image.isNull())
        invalidIcon();
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray encodeBmp(const QImage& image) {
    if (image.isNull())
        return QByteArray();
    if (image.hasAlphaChannel())
        return bmpWithAlpha(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw TError(u"Bitmap image is not valid"_s);
    return bytes;
}
