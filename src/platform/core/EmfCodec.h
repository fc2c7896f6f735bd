#pragma once

#include "platform/core/MetafileCodec.h"

// An enhanced metafile starts with its header record (type 1) carrying " EMF" at offset 40.
bool isEnhancedMetafile(const QByteArray& bytes);
// Checks the record structure, then converts with libemf2svg. Throws TError.
TMetafileSvg enhancedMetafileToSvg(const QByteArray& bytes);
