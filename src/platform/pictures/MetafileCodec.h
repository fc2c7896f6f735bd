#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

// A metafile's records after the structural checks, cut after the end-of-file record, with
// the picture's natural size in screen pixels.
struct TCheckedMetafile {
    enum class Kind { Enhanced, Placeable };
    Kind kind;
    QByteArray records;
    QSize size;
};

// A decoded metafile, drawn on demand by the system's renderer: Qt SVG from libemf2svg's and
// libwmf's conversions on Linux, GDI on Windows.
class TMetafileDrawing {
public:
    virtual ~TMetafileDrawing() = default;
    // Draws the picture scaled to `size` into `image` (of `part`'s size, premultiplied ARGB,
    // transparent), shifted so that `part`'s top left lands at the image's.
    virtual void render(QImage& image, const QRect& part, const QSize& size) const = 0;
    // The memory the drawing holds.
    virtual qsizetype heldBytes() const = 0;
};

struct TMetafile {
    std::unique_ptr<const TMetafileDrawing> drawing;
    QSize size;
};

// An enhanced metafile or a placeable Windows metafile, told apart by the first bytes
// whatever the file's extension. Anything else, or a metafile whose records do not fit
// the file, throws TError "Metafile is not valid".
TMetafile decodeMetafile(const QByteArray& bytes);

// The system's drawing of checked records (MetafileSvg.cpp, MetafileGdi.cpp). Throws TError.
std::unique_ptr<const TMetafileDrawing> drawMetafile(const TCheckedMetafile& metafile);

[[noreturn]] void throwInvalidMetafile();

// Screen pixels per inch: a metafile's natural size is its extent shown at this density.
constexpr int MetafilePixelsPerInch = 96;
