#include "platform/core/WmfCodec.h"

#include "platform/core/LittleEndian.h"
#include "platform/core/PictureLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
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
constexpr quint16 FunctionEndOfFile = 0;

// The length of the file up to and including the end-of-file record, or 0 when the
// headers or a record do not fit. Record sizes count 16-bit words.
qsizetype recordsLength(const QByteArray& bytes) {
    if (bytes.size() < PlaceableHeaderSize + MetaHeaderSize || u16(bytes, 14) == 0 ||
        u16(bytes, PlaceableHeaderSize + 2) != MetaHeaderSize / 2)
        return 0;
    qsizetype position = PlaceableHeaderSize + MetaHeaderSize;
    while (bytes.size() - position >= 6) {
        const quint64 size = quint64(u32(bytes, position)) * 2;
        const quint16 function = u16(bytes, position + 4);
        if (size < 6 || size > quint64(bytes.size() - position))
            return 0;
        position += qsizetype(size);
        if (function == FunctionEndOfFile)
            return position;
    }
    return 0;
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
    checkPictureSize(width, height);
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
    const qsizetype length = recordsLength(bytes);
    if (length == 0)
        throwInvalidMetafile();
    const QSize size = naturalSize(bytes);

    QByteArray records = bytes.left(length);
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
