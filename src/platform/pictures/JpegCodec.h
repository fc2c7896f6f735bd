#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// Decodes a JPEG file (baseline, progressive, greyscale, CMYK) with libjpeg, straight into
// RGB32, the format the window paints. Damaged scan data decodes as far as it goes;
// anything that stops the decoder throws TError with libjpeg's own message.
QImage decodeJpeg(const QByteArray& bytes);

// Checks a whole JPEG file as decodeJpeg would, with the same errors, without keeping its
// pixels (it is read one row at a time at libjpeg's smallest scale). Returns its size.
QSize checkJpeg(const QByteArray& bytes);

// The part of a JPEG picture decoded at libjpeg's scale `eighths` / 8 (1 to 8).
struct TJpegPart {
    QImage image;  // RGB32; null when the part lies outside the picture
    QPoint origin; // of `image` in the scaled picture
    QSize size;    // of the picture itself, unscaled
};
// Decodes only the rows and columns of `part` (in the scaled picture; empty for all of it),
// widened by libjpeg to whole blocks on the left and right. With a `fit` (no larger than the
// scaled picture), the whole scaled picture is instead sampled to that size, the nearest
// pixel for each, as its rows are read: only one of them is held at a time.
TJpegPart decodeJpegPart(const QByteArray& bytes, int eighths, const QRect& part,
                         QSize fit = QSize());
// The smallest scale at which the picture of `size` is no smaller than `fill`; 8 when none is.
int jpegScaleFor(QSize size, QSize fill);
// The size libjpeg gives a picture of `size` at the scale `eighths` / 8.
QSize jpegScaledSize(QSize size, int eighths);
