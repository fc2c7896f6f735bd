#include "platform/core/WmfCodec.h"

#include "platform/core/LittleEndian.h"
#include "platform/core/PictureLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace {

using le::s16;
using le::u16;
using le::u32;

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableHeaderSize = 22;
constexpr qsizetype MetaHeaderSize = 18;
constexpr qsizetype MaxRecordField = 12; // in the header after the placeable one
constexpr quint16 FunctionEndOfFile = 0;

// Records that carry a device-independent bitmap: where its header starts among the
// record's parameters, and the record's size in words when it carries none.
struct BitmapRecord {
    quint16 function;
    qsizetype header;
    quint64 wordsWithoutBitmap;
};
constexpr BitmapRecord BitmapRecords[] = {
    {0x0142, 4, 0},   // pattern brush
    {0x0940, 16, 12}, // block transfer
    {0x0B41, 20, 14}, // stretched block transfer
    {0x0F43, 22, 0},  // stretched bitmap
    {0x0D33, 18, 0},  // bitmap to device
};

// libwmf trusts a bitmap's header size: one below the standard header makes it skip
// (size - 40) bytes counted without sign, which never ends. The header must be of a known
// kind, fit its record, and describe a picture of sane size.
bool bitmapHeaderSane(const QByteArray& bytes, qsizetype at, qsizetype end) {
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
    return planes == 1 && knownDepth && width > 0 && height > 0 &&
           !pictureExceedsCap(width, height);
}

bool recordSane(const QByteArray& bytes, qsizetype position, quint64 size, quint16 function) {
    for (const BitmapRecord& record : BitmapRecords)
        if (record.function == function && size / 2 != record.wordsWithoutBitmap)
            return bitmapHeaderSane(bytes, position + 6 + record.header,
                                    position + qsizetype(size));
    return true;
}

struct RecordScan {
    qsizetype length = 0;      // up to and including the end-of-file record; 0: not valid
    quint32 largestRecord = 0; // in words
};

// Walks the records as the library will: every record must fit the file, and every bitmap
// a record carries must have a header the library can read. Record sizes count 16-bit words.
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

} // namespace

bool isPlaceableMetafile(const QByteArray& bytes) {
    return bytes.size() >= 4 && u32(bytes, 0) == PlaceableKey;
}

TMetafileSvg placeableMetafileToSvg(const QByteArray& bytes) {
    const RecordScan scan = scanRecords(bytes);
    const qsizetype length = scan.length;
    if (length == 0)
        throwInvalidMetafile();
    const QSize size = naturalSize(bytes);

    QByteArray records = bytes.left(length);
    // The library reserves a buffer after the header's largest-record field: give it the
    // largest record there really is.
    qToLittleEndian(scan.largestRecord, records.data() + PlaceableHeaderSize + MaxRecordField);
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
    device->width = unsigned(size.width());
    device->height = unsigned(size.height());
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = wmf_play(api.get(), 0, &box);
    char* out = nullptr;
    unsigned long outLength = 0;
    wmf_stream_destroy(api.get(), device->out, &out, &outLength);
    if (played != wmf_E_None || !out)
        throwInvalidMetafile();
    // The buffer belongs to the library's allocator and goes with the API handle.
    return {QByteArray(out, qsizetype(outLength)), size};
}
