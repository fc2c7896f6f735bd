#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a JPEG file (baseline, progressive, greyscale, CMYK) with libjpeg, straight into
// RGB32, the format the window paints. Damaged scan data decodes as far as it goes;
// anything that stops the decoder throws TError with libjpeg's own message.
QImage decodeJpeg(const QByteArray& bytes);
