#pragma once

#include "platform/core/Errors.h"

#include <QString>

// No picture the program shows needs more than 8192 x 8192 pixels; anything larger is
// refused before its pixels are allocated, so a damaged header cannot exhaust memory.
constexpr qint64 MaxPicturePixels = qint64(8192) * 8192;
// The raster budget of all frames of an animated picture together.
constexpr qint64 MaxFramePixelsTotal = 2 * MaxPicturePixels;
// Picture files are read whole; none of the kinds needs more.
constexpr qint64 MaxPictureFileBytes = qint64(256) * 1024 * 1024;
// A metafile is turned into a drawing many times its size.
constexpr qint64 MaxMetafileBytes = qint64(32) * 1024 * 1024;

inline bool pictureTooLarge(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width * height > MaxPicturePixels;
}

inline void checkPictureSize(qint64 width, qint64 height) {
    if (pictureTooLarge(width, height))
        throw TError(QStringLiteral("Picture is too large (%1 x %2)").arg(width).arg(height));
}
