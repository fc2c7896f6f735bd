#pragma once

#include <QByteArray>
#include <QSize>

// A metafile turned into SVG for drawing, with its natural size in screen pixels.
struct TMetafileSvg {
    QByteArray svg;
    QSize size;
};

// An enhanced metafile or a placeable Windows metafile, told apart by the first bytes
// whatever the file's extension. Anything else, or a metafile whose records do not fit
// the file, throws TError "Metafile is not valid".
TMetafileSvg decodeMetafile(const QByteArray& bytes);

[[noreturn]] void throwInvalidMetafile();

// Screen pixels per inch: a metafile's natural size is its extent shown at this density.
constexpr int MetafilePixelsPerInch = 96;
