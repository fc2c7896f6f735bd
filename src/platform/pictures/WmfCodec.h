#pragma once

#include "platform/pictures/MetafileCodec.h"

// A placeable Windows metafile starts with the key 0x9AC6CDD7 (little-endian).
bool isPlaceableMetafile(const QByteArray& bytes);
// Checks the record structure, every bitmap a record carries and the placeable box; the
// header's largest-record field becomes the largest record there is. Throws TError.
TCheckedMetafile checkPlaceableMetafile(const QByteArray& bytes);
#ifndef Q_OS_WIN
// Converts checked records with libwmf. Throws TError.
QByteArray placeableMetafileToSvg(const TCheckedMetafile& metafile);
#endif

// The placeable header that starts the records, before the metafile itself.
constexpr qsizetype PlaceableHeaderSize = 22;
