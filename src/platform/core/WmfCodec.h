#pragma once

#include "platform/core/MetafileCodec.h"

// A placeable Windows metafile starts with the key 0x9AC6CDD7 (little-endian).
bool isPlaceableMetafile(const QByteArray& bytes);
// Checks the record structure, then converts with libwmf. Throws TError.
TMetafileSvg placeableMetafileToSvg(const QByteArray& bytes);
