#include "platform/pictures/WmfCodec.h"

#include "platform/pictures/LittleEndian.h"
#include "platform/pictures/PictureLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#ifndef Q_OS_WIN
#include <libwmf/api.h>
#include <libwmf/svg.h>
#endif

namespace {

using le::s16;
using le::u16;
using le::u32;

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype MetaHeaderSize = 18;
constexpr qsizetype MaxRecordField = 12; // in the header after the placeable one
constexpr quint16 FunctionEndOfFile = 0;

// Records that carry a bitmap: where it starts among the record's parameters, the record's
// size in words when it carries none, the kind of bitmap, where the record says whether
// the colour table holds palette indices (-1: it holds colours), and where it gives the
// width and height the library draws instead of the header's (-1: none).
enum class BitmapKind { Independent, Device, DevicePattern };
struct BitmapRecord {
    quint16 function;
    qsizetype at;
    quint64 wordsWithoutBitmap;
    BitmapKind kind;
    qsizetype colourUse = -1;
    qsizetype drawnWidth = -1, drawnHeight = -1;
};
constexpr BitmapRecord BitmapRecords[] = {
    {0x0142, 4, 0, BitmapKind::Independent, 2},        // pattern brush
    {0x0940, 16, 12, BitmapKind::Independent},         // block transfer
    {0x0B41, 20, 14, BitmapKind::Independent},         // stretched block transfer
    {0x0F43, 22, 0, BitmapKind::Independent, 4},       // stretched bitmap
    {0x0D33, 18, 0, BitmapKind::Independent, 0, 4, 2}, // bitmap to device
    {0x0922, 16, 12, BitmapKind::Device},              // device block transfer
    {0x0B23, 20, 14, BitmapKind::Device},              // device stretched block transfer
    {0x01F9, 0, 0, BitmapKind::DevicePattern},         // device pattern brush
};
constexpr quint16 PaletteIndices = 1;
constexpr quint32 CompressionNone = 0, CompressionBitFields = 3;

// Bytes of one row of `width` pixels of `bits` each, padded to four bytes.
qint64 rowBytes(qint64 width, qint64 bits) {
    return (width * bits + 31) / 32 * 4;
}

// libwmf trusts a bitmap's header: one below the standard header size makes it skip
// (size - 40) bytes counted without sign, which never ends, and it reserves what the
// colour count and the picture's size declare before it reads any of them. The header
// must be of a known kind and describe a picture of sane size, and the colours and
// pixels it declares must lie inside its record.
bool independentBitmapSane(const QByteArray& bytes, qsizetype at, qsizetype end,
                           const BitmapRecord& record, qsizetype position) {
    if (end - at < 4)
        return false;
    const quint32 size = u32(bytes, at);
    if (size != 12 && size != 40 && size != 52 && size != 56 && size != 108 && size != 124)
        return false;
    if (qint64(size) > end - at)
        return false;
    const bool core = size == 12;
    const qint64 width = core ? u16(bytes, at + 4) : le::s32(bytes, at + 4);
    const qint64 height = std::abs(core ? u16(bytes, at + 6) : le::s32(bytes, at + 8));
    const quint16 planes = u16(bytes, at + (core ? 8 : 12));
    const quint16 bits = u16(bytes, at + (core ? 10 : 14));
    const bool knownDepth =
        bits == 0 || bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (planes != 1 || !knownDepth || width <= 0 || height <= 0 || pictureExceedsCap(width, height))
        return false;

    const quint32 compression = core ? CompressionNone : u32(bytes, at + 16);
    const qint64 imageBytes = core ? 0 : u32(bytes, at + 20);
    const qint64 colours = core ? 0 : u32(bytes, at + 32);
    const bool indices =
        record.colourUse >= 0 && u16(bytes, position + 6 + record.colourUse) == PaletteIndices;
    const qint64 entries = colours != 0 ? colours : bits >= 1 && bits <= 8 ? 1 << bits : 0;
    const qint64 masks = compression == CompressionBitFields && size == 40 ? 12 : 0;
    const qint64 table = size + masks + entries * (indices ? 2 : core ? 3 : 4);
    const bool raw = compression == CompressionNone || compression == CompressionBitFields;
    const auto fits = [&](qint64 w, qint64 h) {
        return !pictureExceedsCap(w, h) &&
               table + (raw ? rowBytes(w, bits) * h : imageBytes) <= end - at;
    };
    if (!fits(width, height))
        return false;
    if (record.drawnWidth < 0)
        return true;
    const qint64 drawnWidth = u16(bytes, position + 6 + record.drawnWidth);
    const qint64 drawnHeight = u16(bytes, position + 6 + record.drawnHeight);
    return fits(drawnWidth != 0 ? drawnWidth : width, drawnHeight != 0 ? drawnHeight : height);
}

// A bitmap of the old device-dependent kind: its header, and rows of the given width in
// bytes (per plane) that must lie inside the record. A pattern brush's header is followed
// by 18 reserved bytes.
bool deviceBitmapSane(const QByteArray& bytes, qsizetype at, qsizetype end, BitmapKind kind) {
    const qsizetype rows = at + (kind == BitmapKind::DevicePattern ? 32 : 10);
    if (end < rows)
        return false;
    const qint64 width = s16(bytes, at + 2), height = s16(bytes, at + 4);
    const qint64 widthBytes = u16(bytes, at + 6);
    const quint8 planes = quint8(bytes[at + 8]), bits = quint8(bytes[at + 9]);
    const bool knownDepth =
        bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return knownDepth && planes >= 1 && width > 0 && height > 0 &&
           !pictureExceedsCap(width, height) && widthBytes * height * planes <= end - rows;
}

bool recordSane(const QByteArray& bytes, qsizetype position, quint64 size, quint16 function) {
    for (const BitmapRecord& record : BitmapRecords) {
        if (record.function != function || size / 2 == record.wordsWithoutBitmap)
            continue;
        const qsizetype at = position + 6 + record.at, end = position + qsizetype(size);
        return record.kind == BitmapKind::Independent
                   ? independentBitmapSane(bytes, at, end, record, position)
                   : deviceBitmapSane(bytes, at, end, record.kind);
    }
    return true;
}

struct RecordScan {
    qsizetype length = 0;      // up to and including the end-of-file record; 0: not valid
    quint32 largestRecord = 0; // in words
};

// Walks the records as the library will: every record must fit the file, and every bitmap
// a record carries must be one the library can read without reserving more than the
// bitmap holds. Record sizes count 16-bit words.
RecordScan scanRecords(const QByteArray& bytes) {
    if (bytes.size() < PlaceableHeaderSize + MetaHeaderSize || u16(bytes, 14) == 0 ||
        u16(bytes, PlaceableHeaderSize + 2) != MetaHeaderSize / 2)
        return {};
    RecordScan scan;
    qsizetype position = PlaceableHeaderSize + MetaHeaderSize;
    while (bytes.size() - position >= 6) {
        const quint64 size = quint64(u32(bytes, position)) * 2;
        const quint16 function = u16(bytes, position + 4);
        if (size < 6 || size > quint64(bytes.size() - position) ||
            !recordSane(bytes, position, size, function))
            return {};
        scan.largestRecord = std::max(scan.largestRecord, quint32(size / 2));
        position += qsizetype(size);
        if (function == FunctionEndOfFile) {
            scan.length = position;
            return scan;
        }
    }
    return {};
}

// The placeable header's box, in units of which `inch` make an inch, at screen density.
QSize naturalSize(const QByteArray& bytes) {
    const qint64 inch = u16(bytes, 14);
    auto toPixels = [inch](qint64 units) {
        return (std::abs(units) * MetafilePixelsPerInch + inch / 2) / inch;
    };
    const qint64 width = toPixels(s16(bytes, 10) - s16(bytes, 6));
    const qint64 height = toPixels(s16(bytes, 12) - s16(bytes, 8));
    if (width <= 0 || height <= 0)
        throwInvalidMetafile();
    checkPictureExtent(width, height);
    return QSize(int(width), int(height));
}

#ifndef Q_OS_WIN

// libwmf measures text with the 13 standard PostScript faces; the Liberation faces stand
// in for them. libwmf caches faces by file path, so every name needs a path of its own:
// the two extra names reach their files through "./".
wmfMapping standardFaces[] = {
    {const_cast<char*>("Times-Roman"), const_cast<char*>("LiberationSerif-Regular.ttf"), {}},
    {const_cast<char*>("Times-Italic"), const_cast<char*>("LiberationSerif-Italic.ttf"), {}},
    {const_cast<char*>("Times-Bold"), const_cast<char*>("LiberationSerif-Bold.ttf"), {}},
    {const_cast<char*>("Times-BoldItalic"),
     const_cast<char*>("LiberationSerif-BoldItalic.ttf"),
     {}},
    {const_cast<char*>("Helvetica"), const_cast<char*>("LiberationSans-Regular.ttf"), {}},
    {const_cast<char*>("Helvetica-Oblique"), const_cast<char*>("LiberationSans-Italic.ttf"), {}},
    {const_cast<char*>("Helvetica-Bold"), const_cast<char*>("LiberationSans-Bold.ttf"), {}},
    {const_cast<char*>("Helvetica-BoldOblique"),
     const_cast<char*>("LiberationSans-BoldItalic.ttf"),
     {}},
    {const_cast<char*>("Courier"), const_cast<char*>("LiberationMono-Regular.ttf"), {}},
    {const_cast<char*>("Courier-Oblique"), const_cast<char*>("LiberationMono-Italic.ttf"), {}},
    {const_cast<char*>("Courier-Bold"), const_cast<char*>("LiberationMono-Bold.ttf"), {}},
    {const_cast<char*>("Courier-BoldOblique"),
     const_cast<char*>("LiberationMono-BoldItalic.ttf"),
     {}},
    {const_cast<char*>("Symbol"), const_cast<char*>("./LiberationSerif-Regular.ttf"), {}},
    {const_cast<char*>("ZapfDingbats"), const_cast<char*>("./LiberationSans-Regular.ttf"), {}},
    {nullptr, nullptr, {}},
};

// Where Debian and other systems keep the Liberation faces.
char** fontFolders() {
    static std::vector<QByteArray> folders = [] {
        std::vector<QByteArray> found;
        for (const char* folder :
             {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2",
              "/usr/share/fonts/liberation", "/usr/share/fonts/liberation-fonts"})
            if (QFileInfo(QString::fromLatin1(folder)).isDir())
                found.emplace_back(folder);
        return found;
    }();
    static std::vector<char*> pointers = [] {
        std::vector<char*> list;
        for (QByteArray& folder : folders)
            list.push_back(folder.data());
        list.push_back(nullptr);
        return list;
    }();
    return pointers.data();
}

struct ApiCloser {
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};
using Api = std::unique_ptr<wmfAPI, ApiCloser>;

Api createApi() {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    options.fontdirs = fontFolders();
    options.font.ps = standardFaces;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP |
                                WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    const wmf_error_t error = wmf_api_create(&api, flags, &options);
    Api owned(api);
    if (error != wmf_E_None)
        throwInvalidMetafile();
    return owned;
}

#endif

} // namespace

bool isPlaceableMetafile(const QByteArray& bytes) {
    return bytes.size() >= 4 && u32(bytes, 0) == PlaceableKey;
}

TCheckedMetafile checkPlaceableMetafile(const QByteArray& bytes) {
    const RecordScan scan = scanRecords(bytes);
    if (scan.length == 0)
        throwInvalidMetafile();
    TCheckedMetafile metafile{TCheckedMetafile::Kind::Placeable, bytes.left(scan.length),
                              naturalSize(bytes)};
    // libwmf reserves a buffer after the header's largest-record field: give it the largest
    // record there really is.
    qToLittleEndian(scan.largestRecord,
                    metafile.records.data() + PlaceableHeaderSize + MaxRecordField);
    return metafile;
}

#ifndef Q_OS_WIN

QByteArray placeableMetafileToSvg(const TCheckedMetafile& metafile) {
    QByteArray records = metafile.records;
    const qsizetype length = records.size();
    Api api = createApi();
    wmfD_Rect box{};
    if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(records.data()), long(length)) !=
            wmf_E_None ||
        wmf_scan(api.get(), 0, &box) != wmf_E_None)
        throwInvalidMetafile();

    static char noDescription[] = "";
    wmf_svg_t* device = WMF_SVG_GetData(api.get());
    device->out = wmf_stream_create(api.get(), nullptr);
    device->Description = noDescription;
    device->bbox = box;
    device->width = unsigned(metafile.size.width());
    device->height = unsigned(metafile.size.height());
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = wmf_play(api.get(), 0, &box);
    char* out = nullptr;
    unsigned long outLength = 0;
    wmf_stream_destroy(api.get(), device->out, &out, &outLength);
    if (played != wmf_E_None || !out)
        throwInvalidMetafile();
    // The buffer belongs to the library's allocator and goes with the API handle.
    return QByteArray(out, qsizetype(outLength));
}

#endif
