#pragma once

#include <QByteArray>
#include <QImage>

class QIODevice;

// BMP and icon files through Qt's readers, with the format named so that content of
// another kind is refused. Failures throw TError ("Bitmap image is not valid", "Icon image
// is not valid", or a size refusal).

// Read from `device` (at its start) as the decoder needs it, so that a large file is never
// held whole beside its pixels. An empty file is the empty bitmap (a null image).
QImage decodeBmp(QIODevice& device);
// The largest image of the icon file (the first of equals).
QImage decodeIcon(const QByteArray& bytes);
// A BMP file: 32 bits with an alpha mask when the image has alpha, else Qt's writer.
QByteArray encodeBmp(const QImage& image);
