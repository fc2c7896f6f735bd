/*
 * Picks a metafile's structural check by its first bytes, refuses files over MaxMetafileBytes and
 * pictures with no area, and passes the checked records to the platform's drawMetafile; every
 * refusal ends in a TError.
 */
#include "platform/pictures/MetafileCodec.h"

#include "platform/base/Errors.h"
#include "platform/pictures/EmfCodec.h"
#include "platform/pictures/PictureLimits.h"
#include "platform/pictures/WmfCodec.h"

void throwInvalidMetafile() {
    throw TError(QStringLiteral("Metafile is not valid"));
}

TMetafile decodeMetafile(const QByteArray& bytes) {
    // Every record becomes a drawing several times its size.
    if (bytes.size() > MaxMetafileBytes)
        throw TError(QStringLiteral("Picture file is too large (%1 bytes)").arg(bytes.size()));
    TCheckedMetafile checked;
    if (isPlaceableMetafile(bytes))
        checked = checkPlaceableMetafile(bytes);
    else if (isEnhancedMetafile(bytes))
        checked = checkEnhancedMetafile(bytes);
    else
        throwInvalidMetafile();
    // A size with no width or no height is refused even when every record passed its checks.
    if (checked.size.isEmpty())
        throwInvalidMetafile();
    return {drawMetafile(checked), checked.size};
}
