#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QSize>
#include <QString>

class QPainter;

namespace demo {

// One filled and/or outlined figure of a vector drawing. Pictures that must exist both as
// pixels and as metafiles are described this way, so both come from the same data.
struct Shape {
    enum class Kind { Rect, Ellipse, Polygon };
    Kind kind = Kind::Rect;
    // Rect and Ellipse: the two corners (top-left, bottom-right); Polygon: its corners.
    QPolygonF points;
    QColor fill; // invalid: not filled
    QColor pen;  // invalid: no outline
    qreal penWidth = 1;

    static Shape rect(const QRectF& r, const QColor& fill, const QColor& pen = {}, qreal width = 1);
    static Shape ellipse(const QRectF& r, const QColor& fill, const QColor& pen = {},
                         qreal width = 1);
    static Shape polygon(const QPolygonF& p, const QColor& fill, const QColor& pen = {},
                         qreal width = 1);
};
using Drawing = QList<Shape>;

// The drawing mapped from the square 0..100 onto `target` (icons are drawn in that square).
Drawing placeDrawing(const Drawing& drawing, const QRectF& target);
void paintDrawing(QPainter& painter, const Drawing& drawing);

// Picture files as the program reads them. Every encoder is deterministic: the same input
// gives the same bytes. Failures throw TError.
QByteArray bmpBytes(const QImage& image); // 24-bit BMP (alpha dropped)
QByteArray icoBytes(const QImage& image); // 32-bit icon with alpha; at most 256 x 256
enum class JpegMode { Baseline, Progressive };
QByteArray jpegBytes(const QImage& image, JpegMode mode, int quality = 88);
// GIF89a; pixels with alpha below 128 become the transparent colour index. Several frames
// make an endlessly looping animation, `delayCs` hundredths of a second per frame.
QByteArray gifBytes(const QList<QImage>& frames, int delayCs = 60);
// An enhanced metafile of `size` pixels at 96 dpi: header, pens and brushes, rectangles,
// ellipses and 16-bit polygons, end record.
QByteArray emfBytes(QSize size, const Drawing& drawing);
// A placeable Windows metafile (key 0x9AC6CDD7) of `size` pixels at 96 dpi.
QByteArray wmfBytes(QSize size, const Drawing& drawing);

// Writes `bytes` to `path` atomically. Throws TError "Cannot create file "%s". %s".
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace demo
