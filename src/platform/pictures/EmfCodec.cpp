#include "platform/pictures/EmfCodec.h"

#include "platform/pictures/LittleEndian.h"
#include "platform/pictures/PictureLimits.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#ifndef Q_OS_WIN
#include <emf2svg.h>
#endif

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
// In that record: type, size, object index, then the LOGFONTW (its face at 28) and, in a
// record of the larger kinds, the full name.
constexpr qsizetype FontLogFont = 12;
constexpr qsizetype LogFontSize = 92;
constexpr quint32 Signature = 0x464D4520; // " EMF"
constexpr qsizetype HeaderMinimum = 88;
// In the header: the description's length in UTF-16 units and its offset.
constexpr qsizetype HeaderDescriptionUnits = 60;
constexpr qsizetype HeaderDescriptionOffset = 64;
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

#ifndef Q_OS_WIN
// The UTF-16 fields libemf2svg converts whole, whatever their NULs, when a record holds
// them: a unit that is not UTF-16 (a lone surrogate) fails the conversion, and a font whose
// face did not convert makes the library read through a null pointer when it draws glyph
// indices in a right-to-left character set.
struct TextField {
    quint32 record;
    qsizetype offset; // from the start of the record
    qsizetype units;
};
constexpr TextField ConvertedFields[] = {
    {RecordExtCreateFontIndirectW, FontLogFont + 28, 32},          // face
    {RecordExtCreateFontIndirectW, FontLogFont + LogFontSize, 64}, // full name
};

// Keeps a field up to its first NUL or first unit that is not UTF-16, and zeroes the rest.
void mendField(QByteArray& records, qsizetype field, qsizetype units) {
    qsizetype keep = 0;
    while (keep < units) {
        const char16_t unit = u16(records, field + 2 * keep);
        if (unit == 0 || QChar::isLowSurrogate(unit))
            break;
        if (QChar::isHighSurrogate(unit)) {
            if (keep + 1 == units || !QChar::isLowSurrogate(u16(records, field + 2 * keep + 2)))
                break;
            ++keep;
        }
        ++keep;
    }
    std::fill(records.begin() + field + 2 * keep, records.begin() + field + 2 * units, '\0');
}

// The header's description: the library converts it until a NUL, however far that is, so
// one that does not end inside the header record is dropped.
void mendDescription(QByteArray& records) {
    const quint32 units = u32(records, HeaderDescriptionUnits);
    const quint32 offset = u32(records, HeaderDescriptionOffset);
    if (offset == 0)
        return;
    const quint64 end = quint64(offset) + 2 * quint64(units);
    bool ends = false;
    if (units > 0 && offset >= HeaderMinimum && end <= u32(records, 4))
        for (quint32 i = 0; i < units && !ends; ++i)
            ends = u16(records, offset + 2 * qsizetype(i)) == 0;
    if (!ends) {
        qToLittleEndian<quint32>(0, records.data() + HeaderDescriptionUnits);
        qToLittleEndian<quint32>(0, records.data() + HeaderDescriptionOffset);
    }
}

// Makes every text field the library converts convertible. `records` holds whole records
// only (recordsLength). Returns false for a font record too short for its LOGFONTW, whose
// face the library would read from the records after it.
bool mendConvertedText(QByteArray& records) {
    mendDescription(records);
    for (qsizetype position = 0; position < records.size();
         position += qsizetype(u32(records, position + 4))) {
        const quint32 type = u32(records, position);
        const qsizetype size = qsizetype(u32(records, position + 4));
        if (type == RecordExtCreateFontIndirectW && size < FontLogFont + LogFontSize)
            return false;
        for (const TextField& field : ConvertedFields)
            if (field.record == type && field.offset + 2 * field.units <= size)
                mendField(records, position + field.offset, field.units);
    }
    return true;
}

#endif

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

TCheckedMetafile checkEnhancedMetafile(const QByteArray& bytes) {
    const qsizetype length = recordsLength(bytes);
    if (length == 0)
        throwInvalidMetafile();
    return {TCheckedMetafile::Kind::Enhanced, bytes.left(length), naturalSize(bytes)};
}

#ifndef Q_OS_WIN

QByteArray enhancedMetafileToSvg(const TCheckedMetafile& metafile) {
    QByteArray records = metafile.records;
    if (!mendConvertedText(records))
        throwInvalidMetafile();
    char noNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    options.imgWidth = metafile.size.width();
    options.imgHeight = metafile.size.height();
    char* out = nullptr;
    size_t outLength = 0;
    const int converted =
        emf2svg(records.data(), size_t(records.size()), &out, &outLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
    if (!converted || !out)
        throwInvalidMetafile();
    return QByteArray(out, qsizetype(outLength));
}

#endif
