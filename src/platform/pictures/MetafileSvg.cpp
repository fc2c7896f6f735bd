#include "platform/base/CodePage.h"
#include "platform/pictures/EmfCodec.h"
#include "platform/pictures/MetafileCodec.h"
#include "platform/pictures/WmfCodec.h"

#include <QPainter>
#include <QStringDecoder>
#include <QSvgRenderer>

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

class TSvgDrawing final : public TMetafileDrawing {
public:
    explicit TSvgDrawing(const QByteArray& svg) : m_bytes(svg.size()), m_renderer(svg) {
        if (!m_renderer.isValid())
            throwInvalidMetafile();
    }
    void render(QImage& image, const QRect& part, const QSize& size) const override {
        QPainter painter(&image);
        painter.translate(-part.topLeft());
        m_renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    qsizetype heldBytes() const override { return m_bytes; }

private:
    qsizetype m_bytes;
    mutable QSvgRenderer m_renderer;
};

} // namespace

std::unique_ptr<const TMetafileDrawing> drawMetafile(const TCheckedMetafile& metafile) {
    const QByteArray svg = metafile.kind == TCheckedMetafile::Kind::Placeable
                               ? placeableMetafileToSvg(metafile)
                               : enhancedMetafileToSvg(metafile);
    if (svg.isEmpty())
        throwInvalidMetafile();
    return std::make_unique<TSvgDrawing>(xmlSafe(svg));
}
