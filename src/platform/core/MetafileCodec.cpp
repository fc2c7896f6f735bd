#include "platform/core/MetafileCodec.h"

#include "platform/core/CodePage.h"
#include "platform/core/EmfCodec.h"
#include "platform/core/Errors.h"
#include "platform/core/PictureLimits.h"
#include "platform/core/WmfCodec.h"

#include <QStringDecoder>

namespace {

// The converters copy a metafile's 8-bit texts into the SVG as they are. Such text is
// taken as code page 1251, and characters XML does not allow become blanks, so that the
// SVG parser accepts the drawing.
QByteArray xmlSafe(const QByteArray& svg) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(svg);
    if (utf8.hasError())
        text = fromCp1251(svg);
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = u' ';
    return text.toUtf8();
}

} // namespace

void throwInvalidMetafile() {
    throw TError(QStringLiteral("Metafile is not valid"));
}

TMetafileSvg decodeMetafile(const QByteArray& bytes) {
    // Every record becomes SVG text several times its size, parsed again into a drawing.
    if (bytes.size() > MaxMetafileBytes)
        throw TError(QStringLiteral("Picture file is too large (%1 bytes)").arg(bytes.size()));
    TMetafileSvg result;
    if (isPlaceableMetafile(bytes))
        result = placeableMetafileToSvg(bytes);
    else if (isEnhancedMetafile(bytes))
        result = enhancedMetafileToSvg(bytes);
    else
        throwInvalidMetafile();
    if (result.svg.isEmpty() || result.size.isEmpty())
        throwInvalidMetafile();
    result.svg = xmlSafe(result.svg);
    return result;
}
