#include "platform/core/EmfCodec.h"

#include "platform/core/LittleEndian.h"
#include "platform/core/PictureLimits.h"

#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <emf2svg.h>

#if defined(Q_OS_LINUX)
// libemf2svg calls FcFini after every text record it converts, shutting down the font
// configuration that Qt draws all of the program's text with (fontconfig aborts there when
// Qt still holds its caches). The program's own definition takes the place of
// fontconfig's for that call, so it does nothing.
extern "C" Q_DECL_EXPORT void FcFini(void) {}
#endif

namespace {

using le::s32;
using le::u16;
using le::u32;

constexpr quint32 RecordHeader = 1;
constexpr quint32 RecordEndOfFile = 14;
constexpr quint32 RecordExtCreateFontIndirectW = 82;
// In that record: type, size, object index, then the 28 bytes of LOGFONTW before its face.
constexpr qsizetype FaceNameOffset = 12 + 28;
constexpr qsizetype FaceNameUnits = 32;
constexpr quint32 Signature = 0x464D4520; // " EMF"
constexpr qsizetype HeaderMinimum = 88;
constexpr int HundredthMillimetresPerInch = 2540;

// The length of the records up to and including the end-of-file record, or 0 when a
// record does not fit the file. The converter is handed only these bytes.
qsizetype recordsLength(const QByteArray& bytes) {
    if (u32(bytes, 4) < HeaderMinimum)
        return 0;
    qsizetype position = 0;
    while (bytes.size() - position >= 8) {
        const quint32 type = u32(bytes, position), size = u32(bytes, position + 4);
        if (size < 8 || size % 4 != 0 || size > quint64(bytes.size() - position))
            return 0;
        position += size;
        if (type == RecordEndOfFile)
            return position;
    }
    return 0;
}

// libemf2svg cannot convert a face name that is not UTF-16 (a lone surrogate) and then
// reads through a null pointer when it draws glyph indices in that font. Such a name is
// cut before its first bad unit. `records` holds whole records only (recordsLength).
void mendFaceNames(QByteArray& records) {
    for (qsizetype position = 0; position < records.size();
         position += qsizetype(u32(records, position + 4))) {
        const qsizetype size = qsizetype(u32(records, position + 4));
        if (u32(records, position) != RecordExtCreateFontIndirectW)
            continue;
        const qsizetype face = position + FaceNameOffset;
        const qsizetype units = std::min(FaceNameUnits, (size - FaceNameOffset) / 2);
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t unit = u16(records, face + 2 * i);
            if (unit == 0)
                break;
            if (QChar::isHighSurrogate(unit) && i + 1 < units &&
                QChar::isLowSurrogate(u16(records, face + 2 * i + 2))) {
                ++i;
                continue;
            }
            if (QChar::isSurrogate(unit)) {
                qToLittleEndian<quint16>(0, records.data() + face + 2 * i);
                break;
            }
        }
    }
}

qint64 hundredthsToPixels(qint64 hundredths) {
    return std::llround(double(hundredths) * MetafilePixelsPerInch / HundredthMillimetresPerInch);
}

// The frame (in 0.01 mm) shown at screen density; a header without a frame falls back on
// the bounds, which are inclusive device pixels.
QSize naturalSize(const QByteArray& bytes) {
    qint64 width = hundredthsToPixels(s32(bytes, 32) - s32(bytes, 24));
    qint64 height = hundredthsToPixels(s32(bytes, 36) - s32(bytes, 28));
    if (width <= 0 || height <= 0) {
        width = s32(bytes, 16) - s32(bytes, 8) + 1;
        height = s32(bytes, 20) - s32(bytes, 12) + 1;
    }
    if (width <= 0 || height <= 0)
        throwInvalidMetafile();
    checkPictureExtent(width, height);
    return QSize(int(width), int(height));
}

} // namespace

bool isEnhancedMetafile(const QByteArray& bytes) {
    return bytes.size() >= HeaderMinimum && u32(bytes, 0) == RecordHeader &&
           u32(bytes, 40) == Signature;
}

TMetafileSvg enhancedMetafileToSvg(const QByteArray& bytes) {
    const qsizetype length = recordsLength(bytes);
    if (length == 0)
        throwInvalidMetafile();
    const QSize size = naturalSize(bytes);

    QByteArray records = bytes.left(length);
    mendFaceNames(records);
    char noNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    char* out = nullptr;
    size_t outLength = 0;
    const int converted = emf2svg(records.data(), size_t(length), &out, &outLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!converted || !out)
        throwInvalidMetafile();
    return {QByteArray(out, qsizetype(outLength)), size};
}
