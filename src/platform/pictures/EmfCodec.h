#pragma once

#include "platform/pictures/MetafileCodec.h"

// An enhanced metafile starts with its header record (type 1) carrying " EMF" at offset 40.
bool isEnhancedMetafile(const QByteArray& bytes);
// Checks the record structure and the frame. Throws TError.
TCheckedMetafile checkEnhancedMetafile(const QByteArray& bytes);
#ifndef Q_OS_WIN
// Converts checked records with libemf2svg. Throws TError.
QByteArray enhancedMetafileToSvg(const TCheckedMetafile& metafile);
#endif
