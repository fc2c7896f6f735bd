#include "platform/pictures/GifCodec.h"

#include "platform/base/Errors.h"
#include "platform/pictures/PictureLimits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <gif_lib.h>

namespace {

// giflib keeps every frame and every extension data block as an allocation of its own, so
// their numbers are bounded like the pixels: real files stay far below these.
constexpr int MaxFrames = 1 << 16;
constexpr qint64 MaxExtensionBlocks = 1 << 20;

TError gifError(int code) {
    const char* text = GifErrorString(code);
    return TError(text ? QString::fromLatin1(text) : QStringLiteral("GIF image is not valid"));
}

// ---- Reading -------------------------------------------------------------------------

struct MemoryInput {
    const QByteArray& bytes;
    qsizetype position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const qsizetype count =
        std::clamp<qsizetype>(input->bytes.size() - input->position, 0, std::max(length, 0));
    std::memcpy(buffer, input->bytes.constData() + input->position, size_t(count));
    input->position += count;
    return int(count);
}

// giflib allocates every frame's raster before decoding it, so the frame sizes are checked
// in the file's block structure first. The same walk drops the extensions giflib cannot
// read or write back faithfully. A structure that ends early is left to giflib.
class BlockScan {
public:
    explicit BlockScan(const QByteArray& bytes)
        : m_bytes(bytes), m_data(reinterpret_cast<const uchar*>(bytes.constData())),
          m_size(bytes.size()) {}

    // The bytes giflib is to read. Throws when a frame is too large.
    QByteArray run() {
        if (m_size < 13)
            return m_bytes;
        checkPictureSize(word(6), word(8));
        m_pos = 13 + paletteBytes(m_data[10]);
        while (m_pos < m_size) {
            const uchar introducer = m_data[m_pos];
            if (introducer == 0x2C && !imageDescriptor())
                break;
            if (introducer == 0x21)
                extension();
            else if (introducer != 0x2C)
                break; // the trailer, or something giflib will refuse
        }
        return m_dropped ? m_cleaned + m_bytes.mid(m_copied) : m_bytes;
    }

private:
    bool imageDescriptor() {
        if (m_pos + 10 > m_size)
            return false;
        const qint64 width = word(m_pos + 5), height = word(m_pos + 7);
        checkPictureSize(width, height);
        m_total += width * height;
        if (m_total > MaxFramePixelsTotal || ++m_frames > MaxFrames)
            throw TError(QStringLiteral("Picture is too large (%1 frames)").arg(m_frames));
        m_pos += 10 + paletteBytes(m_data[m_pos + 9]) + 1;
        skipSubBlocks();
        return true;
    }
    // An extension without any data block would be misread by giflib as the start of the
    // next record; one labelled 0 is stored under giflib's continuation code, so that
    // writing it again would lose its introducer. Both are dropped.
    void extension() {
        const qsizetype start = m_pos;
        const bool unlabelled = m_pos + 1 < m_size && m_data[m_pos + 1] == 0;
        const bool empty = m_pos + 2 < m_size && m_data[m_pos + 2] == 0;
        m_pos += 2;
        m_extensionBlocks += skipSubBlocks();
        if (m_extensionBlocks > MaxExtensionBlocks)
            throw TError(QStringLiteral("Picture is too large (%1 extension blocks)")
                             .arg(m_extensionBlocks));
        if (unlabelled || empty) {
            m_cleaned += m_bytes.mid(m_copied, start - m_copied);
            m_dropped = true;
            m_copied = std::min(m_pos, m_size);
        }
    }
    // Returns how many data blocks were skipped.
    qint64 skipSubBlocks() {
        qint64 blocks = 0;
        while (m_pos < m_size) {
            const int length = m_data[m_pos];
            m_pos += 1 + length;
            if (length == 0)
                break;
            ++blocks;
        }
        return blocks;
    }
    static qsizetype paletteBytes(uchar flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; }
    qint64 word(qsizetype at) const { return m_data[at] | (m_data[at + 1] << 8); }

    const QByteArray& m_bytes;
    const uchar* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qint64 m_total = 0;
    int m_frames = 0;
    qint64 m_extensionBlocks = 0;
    QByteArray m_cleaned;
    qsizetype m_copied = 0;
    bool m_dropped = false;
};

// A frame without any palette is shown in grey levels.
const std::array<GifColorType, 256>& greyPalette() {
    static const auto palette = [] {
        std::array<GifColorType, 256> colors{};
        for (int i = 0; i < 256; ++i)
            colors[size_t(i)] = {GifByteType(i), GifByteType(i), GifByteType(i)};
        return colors;
    }();
    return palette;
}

QRgb colorAt(const ColorMapObject* map, int index) {
    if (!map) {
        const GifColorType& c = greyPalette()[size_t(index)];
        return qRgb(c.Red, c.Green, c.Blue);
    }
    if (index >= map->ColorCount)
        return qRgb(0, 0, 0);
    const GifColorType& c = map->Colors[index];
    return qRgb(c.Red, c.Green, c.Blue);
}

QImage composeFirstFrame(GifFileType* gif) {
    const SavedImage& frame = gif->SavedImages[0];
    const GifImageDesc& desc = frame.ImageDesc;
    QSize screen(gif->SWidth, gif->SHeight);
    if (screen.isEmpty())
        screen = QSize(desc.Left + desc.Width, desc.Top + desc.Height);
    if (screen.isEmpty() || !frame.RasterBits)
        throw gifError(D_GIF_ERR_IMAGE_DEFECT);
    checkPictureSize(screen.width(), screen.height());

    QImage canvas(screen, QImage::Format_ARGB32);
    if (canvas.isNull())
        throw gifError(D_GIF_ERR_NOT_ENOUGH_MEM);
    canvas.fill(Qt::transparent);
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &control);
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;

    const QRect visible = QRect(desc.Left, desc.Top, desc.Width, desc.Height) & canvas.rect();
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const GifByteType* source = frame.RasterBits + qsizetype(y - desc.Top) * desc.Width;
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const int index = source[x - desc.Left];
            if (index != control.TransparentColor)
                line[x] = colorAt(map, index);
        }
    }
    return canvas;
}

// ---- Writing -------------------------------------------------------------------------

int writeToMemory(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

struct EncoderCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
using Encoder = std::unique_ptr<GifFileType, EncoderCloser>;

void check(GifFileType* gif, int result) {
    if (result == GIF_ERROR)
        throw gifError(gif->Error);
}

void writeExtensions(GifFileType* gif, const ExtensionBlock* blocks, int count) {
    for (int i = 0; i < count; ++i) {
        const ExtensionBlock& block = blocks[i];
        if (block.Function != CONTINUE_EXT_FUNC_CODE)
            check(gif, EGifPutExtensionLeader(gif, block.Function));
        check(gif, EGifPutExtensionBlock(gif, block.ByteCount, block.Bytes));
        if (i == count - 1 || blocks[i + 1].Function != CONTINUE_EXT_FUNC_CODE)
            check(gif, EGifPutExtensionTrailer(gif));
    }
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using OwnedMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// The palette a frame is encoded with: its own, padded with black when its pixels use
// indices past its end (giflib's encoder needs every index to fit the code size).
OwnedMap encodingMap(const ColorMapObject* map, const SavedImage& frame) {
    const qsizetype pixels = qsizetype(frame.ImageDesc.Width) * frame.ImageDesc.Height;
    const int highest =
        pixels > 0 ? *std::max_element(frame.RasterBits, frame.RasterBits + pixels) : 0;
    const int available = map ? map->ColorCount : 0;
    const int needed = 1 << GifBitSize(std::max({highest + 1, available, 2}));
    std::vector<GifColorType> colors(size_t(needed), GifColorType{0, 0, 0});
    if (map)
        std::copy_n(map->Colors, available, colors.begin());
    else
        std::copy_n(greyPalette().begin(), needed, colors.begin());
    return OwnedMap(GifMakeMapObject(needed, colors.data()));
}

bool usesExtensions(const GifFileType* gif) {
    if (gif->ExtensionBlockCount > 0)
        return true;
    for (int i = 0; i < gif->ImageCount; ++i)
        if (gif->SavedImages[i].ExtensionBlockCount > 0)
            return true;
    return false;
}

void writeFrame(GifFileType* out, const GifFileType* in, const SavedImage& frame) {
    const GifImageDesc& desc = frame.ImageDesc;
    writeExtensions(out, frame.ExtensionBlocks, frame.ExtensionBlockCount);
    // A frame keeps its own palette; one that relied on the global palette (or on none)
    // gets a local copy only when its pixels need more entries than the global one has.
    const ColorMapObject* own = desc.ColorMap ? desc.ColorMap : in->SColorMap;
    OwnedMap map = encodingMap(own, frame);
    const bool local = desc.ColorMap || !in->SColorMap || map->ColorCount != own->ColorCount;
    if (!local && out->Image.ColorMap) {
        // giflib drops the previous frame's palette without freeing it when the next frame
        // has none of its own.
        GifFreeMapObject(out->Image.ColorMap);
        out->Image.ColorMap = nullptr;
    }
    check(out, EGifPutImageDesc(out, desc.Left, desc.Top, desc.Width, desc.Height, desc.Interlace,
                                local ? map.get() : nullptr));
    auto putLine = [&](int y) {
        check(out, EGifPutLine(out, frame.RasterBits + qsizetype(y) * desc.Width, desc.Width));
    };
    if (desc.Interlace) {
        static constexpr int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = offsets[pass]; y < desc.Height; y += steps[pass])
                putLine(y);
    } else {
        for (int y = 0; y < desc.Height; ++y)
            putLine(y);
    }
}

} // namespace

void TGifDocument::Closer::operator()(GifFileType* gif) const {
    DGifCloseFile(gif, nullptr);
}

std::shared_ptr<const TGifDocument> TGifDocument::decode(const QByteArray& bytes) {
    const QByteArray readable = BlockScan(bytes).run();
    MemoryInput input{readable};
    int error = D_GIF_SUCCEEDED;
    auto document = std::make_shared<TGifDocument>();
    document->m_gif.reset(DGifOpen(&input, readFromMemory, &error));
    GifFileType* gif = document->m_gif.get();
    if (!gif)
        throw gifError(error);
    if (DGifSlurp(gif) == GIF_ERROR)
        throw gifError(gif->Error);
    if (gif->ImageCount < 1)
        throw gifError(D_GIF_ERR_NO_IMAG_DSCR);
    gif->UserData = nullptr;
    document->m_firstFrame = composeFirstFrame(gif);
    return document;
}

int TGifDocument::frameCount() const {
    return m_gif->ImageCount;
}

qint64 TGifDocument::rasterBytes() const {
    qint64 bytes = 0;
    for (int i = 0; i < m_gif->ImageCount; ++i)
        bytes +=
            qint64(m_gif->SavedImages[i].ImageDesc.Width) * m_gif->SavedImages[i].ImageDesc.Height;
    return bytes;
}

QByteArray TGifDocument::encode() const {
    if (m_encoded.isEmpty())
        m_encoded = encodeFrames();
    return m_encoded;
}

QByteArray TGifDocument::encodeFrames() const {
    const GifFileType* in = m_gif.get();
    QByteArray bytes;
    int error = E_GIF_SUCCEEDED;
    Encoder out(EGifOpen(&bytes, writeToMemory, &error));
    if (!out)
        throw gifError(error);
    EGifSetGifVersion(out.get(), usesExtensions(in));
    check(out.get(), EGifPutScreenDesc(out.get(), in->SWidth, in->SHeight, in->SColorResolution,
                                       in->SBackGroundColor, in->SColorMap));
    for (int i = 0; i < in->ImageCount; ++i)
        writeFrame(out.get(), in, in->SavedImages[i]);
    writeExtensions(out.get(), in->ExtensionBlocks, in->ExtensionBlockCount);
    GifFileType* closing = out.release();
    if (EGifCloseFile(closing, &error) == GIF_ERROR)
        throw gifError(error);
    return bytes;
}
