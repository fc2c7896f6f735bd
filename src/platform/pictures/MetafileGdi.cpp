// Windows: metafiles are drawn by GDI, the renderer the game itself uses.
#include "platform/pictures/LittleEndian.h"
#include "platform/pictures/MetafileCodec.h"
#include "platform/pictures/WmfCodec.h"

#include <QtEndian>
#include <cstring>
#include <vector>

#include <windows.h>

namespace {

constexpr quint32 RecordFillRegion = 71; // EMR_FILLRGN
constexpr quint32 RecordComment = 70;    // EMR_GDICOMMENT
// The brush handle's offset from the start of a fill-region record; a record needs at least 28
// bytes to hold it.
constexpr qsizetype FillRegionBrush = 24;
constexpr quint32 StockObject = 0x80000000;
// Turns screen pixels at MetafilePixelsPerInch into GDI's 0.01 mm units: 96 pixels give 2540.
constexpr int HundredthMillimetresPerInch = 2540;

// Wine's GDI crashes on a region filled with a stock brush; such a record becomes a comment
// of the same size, which draws nothing. `records` holds whole records (checked).
QByteArray withoutCrashingRecords(QByteArray records) {
    // Each record starts with its type, then its whole size in bytes, header included, so adding
    // the size reaches the next record.
    for (qsizetype position = 0; position + 8 <= records.size();) {
        const quint32 type = le::u32(records, position);
        const quint32 size = le::u32(records, position + 4);
        // A size under 8 would never advance the walk, and one past the end would read outside the
        // records; either ends the walk and leaves the rest untouched.
        if (size < 8 || size > quint64(records.size() - position))
            break;
        if (type == RecordFillRegion && size >= FillRegionBrush + 4 &&
            (le::u32(records, position + FillRegionBrush) & StockObject) != 0) {
            // Offset 8 is the comment's data length: the record size less its 12 bytes of type,
            // size and length, so the record still ends where it did; a 40-byte record gets 28.
            qToLittleEndian<quint32>(RecordComment, records.data() + position);
            qToLittleEndian<quint32>(size - 12, records.data() + position + 8);
        }
        position += size;
    }
    return records;
}

HENHMETAFILE enhancedOf(const TCheckedMetafile& metafile) {
    if (metafile.kind == TCheckedMetafile::Kind::Enhanced)
        return SetEnhMetaFileBits(UINT(metafile.records.size()),
                                  reinterpret_cast<const BYTE*>(metafile.records.constData()));
    // The placeable box, in 0.01 mm, as the extent of an anisotropic picture.
    METAFILEPICT picture{};
    picture.mm = MM_ANISOTROPIC;
    // A box 192 pixels wide becomes 192 * 2540 / 96 = 5080, that is 50.8 mm.
    picture.xExt = metafile.size.width() * HundredthMillimetresPerInch / MetafilePixelsPerInch;
    picture.yExt = metafile.size.height() * HundredthMillimetresPerInch / MetafilePixelsPerInch;
    // SetWinMetaFileBits takes the Windows metafile that follows the placeable header, not the
    // header itself.
    const QByteArray body = metafile.records.mid(PlaceableHeaderSize);
    return SetWinMetaFileBits(UINT(body.size()), reinterpret_cast<const BYTE*>(body.constData()),
                              nullptr, &picture);
}

class TGdiDrawing final : public TMetafileDrawing {
public:
    explicit TGdiDrawing(HENHMETAFILE handle) : m_handle(handle) {}
    ~TGdiDrawing() override { DeleteEnhMetaFile(m_handle); }
    TGdiDrawing(const TGdiDrawing&) = delete;
    TGdiDrawing& operator=(const TGdiDrawing&) = delete;

    // GDI draws opaque pixels without alpha: drawn once on black and once on white, a pixel
    // that differs is left out, and one that does not keeps its colour.
    void render(QImage& image, const QRect& part, const QSize& size) const override {
        const int width = image.width(), height = image.height();
        // An image with no pixels gets nothing drawn, and no device context is made.
        if (width <= 0 || height <= 0)
            return;
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top row first, as QImage
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Any failed step frees what was made and returns with the image unchanged.
        if (!dc || !bitmap || !bits) {
            if (bitmap)
                DeleteObject(bitmap);
            if (dc)
                DeleteDC(dc);
            return;
        }
        HGDIOBJ old = SelectObject(dc, bitmap);
        const size_t bytes = size_t(width) * size_t(height) * 4;
        // The frame is the whole picture at `size`, shifted by `part`; a part at (100, 50) with
        // size 400x300 gives (-100, -50, 300, 250).
        const RECT frame{-part.x(), -part.y(), size.width() - part.x(), size.height() - part.y()};
        std::vector<quint32> onBlack(size_t(width) * size_t(height));
        std::memset(bits, 0, bytes);
        PlayEnhMetaFile(dc, m_handle, &frame);
        // GdiFlush makes GDI finish drawing before the bitmap's memory is read.
        GdiFlush();
        std::memcpy(onBlack.data(), bits, bytes);
        std::memset(bits, 0xFF, bytes);
        PlayEnhMetaFile(dc, m_handle, &frame);
        GdiFlush();
        const auto* onWhite = static_cast<const quint32*>(bits);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                // The top byte is masked off, so only the colour is compared; an untouched pixel
                // is 0 on black and 0xFFFFFF on white and becomes 0, fully transparent.
                const quint32 black = onBlack[i] & 0xFFFFFF, white = onWhite[i] & 0xFFFFFF;
                line[x] = black == white ? (0xFF000000u | black) : 0u;
            }
        }
        // The old bitmap goes back into the context before this one is deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    qsizetype heldBytes() const override {
        // Given no buffer, GetEnhMetaFileBits returns the size of the enhanced metafile's data.
        return qsizetype(GetEnhMetaFileBits(m_handle, 0, nullptr));
    }

private:
    HENHMETAFILE m_handle;
};

} // namespace

std::unique_ptr<const TMetafileDrawing> drawMetafile(const TCheckedMetafile& metafile) {
    // The copy lets the guard rewrite records without touching the caller's metafile.
    TCheckedMetafile guarded = metafile;
    if (guarded.kind == TCheckedMetafile::Kind::Enhanced)
        guarded.records = withoutCrashingRecords(guarded.records);
    HENHMETAFILE handle = enhancedOf(guarded);
    if (!handle)
        throwInvalidMetafile();
    // A placeable metafile is converted into an enhanced one by SetWinMetaFileBits; its records
    // are read back, guarded, and make a new handle, the first one being deleted.
    if (guarded.kind == TCheckedMetafile::Kind::Placeable) {
        // The conversion is the system's: its records get the same guard.
        const UINT size = GetEnhMetaFileBits(handle, 0, nullptr);
        QByteArray records(qsizetype(size), Qt::Uninitialized);
        GetEnhMetaFileBits(handle, size, reinterpret_cast<BYTE*>(records.data()));
        DeleteEnhMetaFile(handle);
        records = withoutCrashingRecords(records);
        handle = SetEnhMetaFileBits(UINT(records.size()),
                                    reinterpret_cast<const BYTE*>(records.constData()));
        if (!handle)
            throwInvalidMetafile();
    }
    // The drawing owns the handle from here and deletes it when destroyed.
    return std::make_unique<TGdiDrawing>(handle);
}
