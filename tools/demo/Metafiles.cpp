// Enhanced and placeable Windows metafiles written byte by byte: a header and a few plain
// GDI records, enough for the metafile readers to draw the demo pictures.
#include "demo/Encoders.h"
#include "demo/LittleEndian.h"
#include "platform/base/Errors.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace demo {

namespace {

// Packs red into the low byte, then green and blue, leaving the top byte zero. For example, (82,
// 44, 24) becomes 0x00182C52.
quint32 colorRef(const QColor& color) {
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

// Rounds the width to the nearest integer with a floor of 1: 0.4 gives 1 and 2.5 gives 3.
int penWidthOf(const Shape& shape) {
    return std::max(1, int(std::lround(shape.penWidth)));
}

// Points 0 and 1 are the corners. One is subtracted because QRect(a, b) includes b, so
// (40,40)-(60,60) becomes 40..59, 20 wide. normalized() copes with swapped corners, and a missing
// point reads as (0,0).
QRect boxOf(const Shape& shape) {
    const QPoint a = shape.points.value(0).toPoint(), b = shape.points.value(1).toPoint();
    return QRect(a, b - QPoint(1, 1)).normalized();
}

// 32767 is the largest value a signed 16-bit field holds. The placeable header and the window
// extent store the size that way.
void checkSize(QSize size) {
    if (size.width() < 1 || size.height() < 1 || size.width() > 32767 || size.height() > 32767)
        throw TError(u"A metafile must be 1 to 32767 pixels wide and high"_s);
}

// ---- Enhanced metafile ---------------------------------------------------------------------

enum EmrType : quint32 {
    EMR_HEADER = 1,
    EMR_EOF = 14,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_POLYGON16 = 86,
};
constexpr quint32 StockNullBrush = 0x80000005;
constexpr quint32 StockNullPen = 0x80000008;
// These are handle-table slots reused by every shape. HandleCount goes into the header and
// includes the reserved slot 0.
constexpr quint32 PenHandle = 1, BrushHandle = 2, HandleCount = 3; // index 0 is reserved
// A reference device of exactly 96 dots per inch: 1920 x 1440 pixels on 508 x 381 mm.
constexpr int DevicePixels[2] = {1920, 1440};
constexpr int DeviceMillimetres[2] = {508, 381};

// Collects the record stream after the header and counts its records, because the header needs
// both the total size and the count.
class EmfRecords {
public:
    void add(quint32 type, const Bytes& params) {
        // The size field covers the 8-byte type and size prefix plus the parameters, so a select
        // record carrying one u32 is 12 bytes.
        m_body.u32(type).u32(quint32(8 + params.size())).raw(params.data());
        ++m_count;
    }
    const QByteArray& body() const { return m_body.data(); }
    int count() const { return m_count; }

private:
    Bytes m_body;
    int m_count = 0;
};

// Writes left, top, right and bottom as QRect reports them; right and bottom are inclusive.
Bytes rectl(const QRect& r) {
    Bytes b;
    b.i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom());
    return b;
}

// Every shape uses the same two slots. It creates its pen and brush, selects them, draws, selects
// stock objects again, then deletes what it created, so the slots are free for the next shape.
void addEmfShape(EmfRecords& records, const Shape& shape) {
    if (shape.pen.isValid()) {
        records.add(EMR_CREATEPEN, Bytes()
                                       .u32(PenHandle)
                                       .u32(0 /*PS_SOLID*/)
                                       .i32(penWidthOf(shape))
                                       .i32(0)
                                       .u32(colorRef(shape.pen)));
        records.add(EMR_SELECTOBJECT, Bytes().u32(PenHandle));
    } else {
        records.add(EMR_SELECTOBJECT, Bytes().u32(StockNullPen));
    }
    if (shape.fill.isValid()) {
        records.add(EMR_CREATEBRUSHINDIRECT,
                    Bytes().u32(BrushHandle).u32(0 /*BS_SOLID*/).u32(colorRef(shape.fill)).u32(0));
        records.add(EMR_SELECTOBJECT, Bytes().u32(BrushHandle));
    } else {
        records.add(EMR_SELECTOBJECT, Bytes().u32(StockNullBrush));
    }
    // A polygon record holds its integer bounds, the point count, then each point as a 16-bit x
    // and y.
    if (shape.kind == Shape::Kind::Polygon) {
        const QPolygon points = shape.points.toPolygon();
        Bytes params = rectl(points.boundingRect());
        params.u32(quint32(points.size()));
        for (const QPoint& p : points)
            params.i16(p.x()).i16(p.y());
        records.add(EMR_POLYGON16, params);
    } else {
        // For a Rect from (40,40) to (60,60), boxOf gives 40..59, and the adjustment writes 40,
        // 40, 60, 60.
        const QRect box = boxOf(shape);
        // The box's right and bottom edges are exclusive in these records.
        records.add(shape.kind == Shape::Kind::Rect ? EMR_RECTANGLE : EMR_ELLIPSE,
                    rectl(box.adjusted(0, 0, 1, 1)));
    }
    // Deselect before deleting: a selected object must not be deleted.
    records.add(EMR_SELECTOBJECT, Bytes().u32(StockNullPen));
    records.add(EMR_SELECTOBJECT, Bytes().u32(StockNullBrush));
    // Only handles actually created are deleted; the stock objects were never created.
    if (shape.pen.isValid())
        records.add(EMR_DELETEOBJECT, Bytes().u32(PenHandle));
    if (shape.fill.isValid())
        records.add(EMR_DELETEOBJECT, Bytes().u32(BrushHandle));
}

// This must equal what emfHeader writes: 8 + 16 + 16 + 4 + 4 + 4 + 4 + 4 + 8 + 4 + 8 + 8 + 12 + 8
// = 108 bytes.
constexpr int EmfHeaderSize = 108;

Bytes emfHeader(QSize size, quint32 totalBytes, quint32 recordCount) {
    // Both rectangles include their right and bottom edges, as the metafiles of Windows do.
    const auto hundredthsOfMm = [](int pixels) { return int(std::lround(pixels * 2540.0 / 96.0)); };
    Bytes h;
    h.u32(EMR_HEADER).u32(EmfHeaderSize);
    // QRect(0, 0, w, h).right() is w - 1, so these pixel bounds are inclusive.
    h.raw(rectl(QRect(0, 0, size.width(), size.height())).data()); // bounds in pixels
    h.i32(0).i32(0).i32(hundredthsOfMm(size.width()) - 1).i32(hundredthsOfMm(size.height()) - 1);
    h.u32(0x464D4520); // " EMF"
    h.u32(0x00010000); // version
    h.u32(totalBytes).u32(recordCount).u16(HandleCount).u16(0 /*reserved*/);
    h.u32(0).u32(0);                                       // no description
    h.u32(0);                                              // no palette
    h.i32(DevicePixels[0]).i32(DevicePixels[1]);           // reference device in pixels
    h.i32(DeviceMillimetres[0]).i32(DeviceMillimetres[1]); // and in millimetres
    h.u32(0).u32(0).u32(0);                                // no pixel format, no OpenGL
    h.i32(DeviceMillimetres[0] * 1000).i32(DeviceMillimetres[1] * 1000); // micrometres
    return h;
}

// ---- Placeable Windows metafile ------------------------------------------------------------

enum MetaFunction : quint16 {
    META_EOF = 0x0000,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_POLYGON = 0x0324,
};
// Object slots: a null pen and a null brush made first (selected between shapes), then the
// pen and the brush of the current shape.
constexpr int NullPenSlot = 0, NullBrushSlot = 1, PenSlot = 2, BrushSlot = 3, SlotCount = 4;

class WmfRecords {
public:
    // Sizes are counted in 16-bit words: two for the size, one for the function, plus the
    // parameters. Every parameter is 16 or 32 bits, so the byte count is even. A select record is
    // 4 words; the largest size is kept for the file header.
    void add(quint16 function, const Bytes& params = {}) {
        const quint32 words = quint32(3 + params.size() / 2);
        m_body.u32(words).u16(function).raw(params.data());
        m_largest = std::max(m_largest, words);
    }
    const QByteArray& body() const { return m_body.data(); }
    quint32 largest() const { return m_largest; }

private:
    Bytes m_body;
    quint32 m_largest = 0;
};

void addPen(WmfRecords& records, int style, int width, const QColor& color) {
    records.add(META_CREATEPENINDIRECT, Bytes().u16(style).i16(width).i16(0).u32(colorRef(color)));
}

void addBrush(WmfRecords& records, int style, const QColor& color) {
    records.add(META_CREATEBRUSHINDIRECT, Bytes().u16(style).u32(colorRef(color)).u16(0));
}

// A pen and a brush are made for every shape, even null ones. Slots 0 and 1 stay occupied and both
// slots 2 and 3 are freed at the end, so the new objects land in PenSlot and BrushSlot.
void addWmfShape(WmfRecords& records, const Shape& shape) {
    // PS_SOLID 0 / PS_NULL 5, BS_SOLID 0 / BS_NULL 1.
    addPen(records, shape.pen.isValid() ? 0 : 5, penWidthOf(shape), shape.pen);
    addBrush(records, shape.fill.isValid() ? 0 : 1, shape.fill);
    records.add(META_SELECTOBJECT, Bytes().u16(PenSlot));
    records.add(META_SELECTOBJECT, Bytes().u16(BrushSlot));
    if (shape.kind == Shape::Kind::Polygon) {
        const QPolygon points = shape.points.toPolygon();
        Bytes params;
        params.u16(int(points.size()));
        for (const QPoint& p : points)
            params.i16(p.x()).i16(p.y());
        records.add(META_POLYGON, params);
    } else {
        const QRect box = boxOf(shape);
        // The parameters are written in reverse order: bottom, right, top, left. The +1 turns
        // boxOf's inclusive edges into exclusive ones.
        records.add(
            shape.kind == Shape::Kind::Rect ? META_RECTANGLE : META_ELLIPSE,
            Bytes().i16(box.bottom() + 1).i16(box.right() + 1).i16(box.top()).i16(box.left()));
    }
    records.add(META_SELECTOBJECT, Bytes().u16(NullPenSlot));
    records.add(META_SELECTOBJECT, Bytes().u16(NullBrushSlot));
    records.add(META_DELETEOBJECT, Bytes().u16(PenSlot));
    records.add(META_DELETEOBJECT, Bytes().u16(BrushSlot));
}

Bytes placeableHeader(QSize size) {
    Bytes h;
    h.u32(0x9AC6CDD7).u16(0);                             // key, no handle
    h.i16(0).i16(0).i16(size.width()).i16(size.height()); // bounding box
    h.u16(96).u32(0);                                     // units per inch, reserved
    // The checksum is the XOR of the ten 16-bit words written so far, which is all 20 bytes before
    // it.
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(h.data().constData() + 2 * i);
    h.u16(checksum);
    return h;
}

} // namespace

// The records are built first, so the header can carry the total byte size and the record count.
// The count adds one for the header record itself.
QByteArray emfBytes(QSize size, const Drawing& drawing) {
    checkSize(size);
    EmfRecords records;
    for (const Shape& shape : drawing)
        addEmfShape(records, shape);
    // An end record of 8 + 12 = 20 bytes, the last u32 repeating that size.
    records.add(EMR_EOF, Bytes().u32(0).u32(0).u32(20)); // no palette; size of this record
    const quint32 total = quint32(EmfHeaderSize + records.body().size());
    Bytes file = emfHeader(size, total, quint32(records.count() + 1));
    file.raw(records.body());
    return file.data();
}

// Logical coordinates are pixels: origin 0,0 and extent equal to the size, with height before
// width in the reversed parameter order. The null pen and null brush are created first so they
// occupy slots 0 and 1.
QByteArray wmfBytes(QSize size, const Drawing& drawing) {
    checkSize(size);
    WmfRecords records;
    records.add(META_SETWINDOWORG, Bytes().i16(0).i16(0));
    records.add(META_SETWINDOWEXT, Bytes().i16(size.height()).i16(size.width()));
    addPen(records, 5, 1, Qt::black);
    addBrush(records, 1, Qt::black);
    records.add(META_SELECTOBJECT, Bytes().u16(NullPenSlot));
    records.add(META_SELECTOBJECT, Bytes().u16(NullBrushSlot));
    for (const Shape& shape : drawing)
        addWmfShape(records, shape);
    records.add(META_EOF);
    // The standard header is 9 words (18 bytes). The file size field counts those words plus the
    // body's words.
    constexpr int HeaderWords = 9;
    Bytes file = placeableHeader(size);
    file.u16(1).u16(HeaderWords).u16(0x0300); // in memory, header size, version 3.0
    file.u32(quint32(HeaderWords + records.body().size() / 2));
    // The object count is SlotCount, followed by the largest record in words and an unused
    // parameter count.
    file.u16(SlotCount).u32(records.largest()).u16(0);
    file.raw(records.body());
    return file.data();
}

} // namespace demo
