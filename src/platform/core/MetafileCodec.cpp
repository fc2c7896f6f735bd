#include "platform/core/MetafileCodec.h"

#include "platform/core/EmfCodec.h"
#include "platform/core/Errors.h"
#include "platform/core/PictureLimits.h"
#include "platform/core/WmfCodec.h"

void throwInvalidMetafile() {
    throw TError(QStringLiteral("Metafile is not valid"));
}

TMetafileSvg decodeMetafile(const QByteArray& bytes) {
    TMetafileSvg result;
    if (isPlaceableMetafile(bytes))
        result = placeableMetafileToSvg(bytes);
    else if (isEnhancedMetafile(bytes))
        result = enhancedMetafileToSvg(bytes);
    else
        throwInvalidMetafile();
    if (result.svg.isEmpty() || result.size.isEmpty())
        throwInvalidMetafile();
    return result;
}
