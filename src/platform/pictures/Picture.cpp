#include "platform/pictures/Picture.h"

#include "platform/base/Errors.h"
#include "platform/files/SafeFiles.h"
#include "platform/pictures/BmpIcoCodec.h"
#include "platform/pictures/GifCodec.h"
#include "platform/pictures/JpegCodec.h"
#include "platform/pictures/MetafileCodec.h"
#include "platform/pictures/PictureLimits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

// What a picture holds besides its bytes. Shared by copies; the caches are filled on first
// use from the user-interface thread.
struct TPicture::Data {
    mutable QString source; // the file it was read from, or a save last wrote it to
    QImage image;           // bitmap, icon: the pixels; GIF: the first frame on its screen
    std::shared_ptr<const TGifDocument> gif;
    QSize metafileSize;
    std::unique_ptr<const TMetafileDrawing> metafile;

    mutable QImage masked; // bitmap with the colour of its bottom-left pixel left out
    // A metafile is drawn only where it shows: `rendered` holds the part `renderedPart` of
    // the picture drawn at the size `renderedSize`, in device pixels.
    mutable QImage rendered;
    mutable QSize renderedSize;
    mutable QRect renderedPart;
    // A JPEG keeps only its file, and is decoded when drawn, for the place it is drawn in
    // (see drawJpeg): `shown` holds that decoding, at the scale `shownEighths` / 8.
    QSize jpegSize;
    mutable TJpegPart shown;
    mutable int shownEighths = 0;
    mutable bool shownFitted = false; // sampled to its target's size
};

namespace {

using namespace Qt::StringLiterals;

[[noreturn]] void failTooLarge(qint64 size) {
    throw TError(u"Picture file is too large (%1 bytes)"_s.arg(size));
}

// A refusal of the file, or a failure to read it, in the picture's words.
void checkOpened(const TReadFile& file, const QString& path) {
    if (file.refusal == TReadFile::Refusal::TooLarge)
        failTooLarge(file.size);
    if (file.refusal != TReadFile::Refusal::None)
        throwCannotOpenFile(path, file.reason);
}

TReadFile openPictureFile(const QString& path) {
    TReadFile file = openReadFile(path, MaxPictureFileBytes);
    checkOpened(file, path);
    // The file counts against the load's budget for every kind, a bitmap read as it is
    // decoded too.
    TPictureBudget::charge(file.size);
    return file;
}

QByteArray readWholeFile(const QString& path) {
    TReadFile file = openPictureFile(path);
    QByteArray bytes = readToEnd(file, MaxPictureFileBytes);
    checkOpened(file, path);
    return bytes;
}

// A bitmap is decoded as it is read: its file is not kept, and never held beside its pixels.
QImage readBmpFile(const QString& path) {
    TReadFile file = openPictureFile(path);
    QImage image = decodeBmp(*file.file);
    if (file.file->error() != QFileDevice::NoError)
        throwCannotOpenFile(path, file.file->errorString());
    return image;
}

// A file's bytes read elsewhere, refused and charged as openPictureFile does a file.
void chargeFileBytes(const QByteArray& bytes) {
    if (bytes.size() > MaxPictureFileBytes)
        failTooLarge(bytes.size());
    TPictureBudget::charge(bytes.size());
}

QImage decodeBmpBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeBmp(buffer);
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QString reason;
    if (!replaceFile(path, bytes, &reason))
        throwCannotCreateFile(path, reason);
}

TPictureKind kindForExtension(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    const QString lower = extension.toLower();
    if (lower == "bmp"_L1)
        return TPictureKind::Bitmap;
    if (lower == "jpg"_L1 || lower == "jpeg"_L1)
        return TPictureKind::Jpeg;
    if (lower == "gif"_L1)
        return TPictureKind::Gif;
    if (lower == "ico"_L1)
        return TPictureKind::Icon;
    if (lower == "emf"_L1 || lower == "wmf"_L1)
        return TPictureKind::Metafile;
    throw TError(u"Unknown picture file extension (.%1)"_s.arg(extension));
}

// Every pixel of the bottom-left pixel's colour becomes transparent.
QImage maskBottomLeftColour(const QImage& source) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1) & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    return image;
}

} // namespace

// What a picture keeps besides its file's bytes.
// A JPEG counts at its full size, whatever part of it is decoded for the screen.
qint64 TPicture::decodedBytes(const Data& data) {
    return data.image.sizeInBytes() + (data.gif ? data.gif->rasterBytes() : 0) +
           (data.metafile ? data.metafile->heldBytes() : 0) +
           qint64(data.jpegSize.width()) * data.jpegSize.height() * 4;
}

TPicture TPicture::fromFile(const QString& path) {
    const TPictureKind kind = kindForExtension(path);
    if (kind == TPictureKind::Bitmap)
        return decoded(kind, {}, readBmpFile(path), path);
    return decoded(kind, readWholeFile(path), {}, path);
}

TPicture TPicture::fromBytes(const QByteArray& bytes, const QString& path) {
    const TPictureKind kind = kindForExtension(path);
    chargeFileBytes(bytes);
    if (kind == TPictureKind::Bitmap)
        return decoded(kind, {}, decodeBmpBytes(bytes), path);
    return decoded(kind, bytes, {}, path);
}

TPicture TPicture::decoded(TPictureKind kind, const QByteArray& bytes, QImage bitmap,
                           const QString& path) {
    auto data = std::make_shared<Data>();
    switch (kind) {
    case TPictureKind::Bitmap:
        data->image = std::move(bitmap);
        break;
    case TPictureKind::Jpeg:
        data->jpegSize = checkJpeg(bytes);
        break;
    case TPictureKind::Gif:
        data->gif = TGifDocument::decode(bytes);
        data->image = data->gif->firstFrame();
        break;
    case TPictureKind::Icon:
        data->image = decodeIcon(bytes);
        break;
    case TPictureKind::Metafile: {
        TMetafile metafile = decodeMetafile(bytes);
        data->metafile = std::move(metafile.drawing);
        data->metafileSize = metafile.size;
        break;
    }
    case TPictureKind::None:
        break;
    }
    TPictureBudget::charge(decodedBytes(*data));
    data->source = path;
    TPicture picture;
    picture.m_kind = kind;
    // Only the kinds written back byte for byte keep their file; a bitmap's or a GIF's would
    // be held for nothing beside the pixels it is saved from.
    if (kind == TPictureKind::Jpeg || kind == TPictureKind::Icon || kind == TPictureKind::Metafile)
        picture.m_bytes = bytes;
    picture.m_data = std::move(data);
    return picture;
}

namespace {
const QString SourceKey = QStringLiteral("tessarin-source");

QImage chargedStrip(QImage image, const QString& path) {
    TPictureBudget::charge(image.sizeInBytes());
    if (!image.isNull())
        image.setText(SourceKey, path); // the image is not shared yet: no copy
    return image;
}
} // namespace

QImage TPicture::readBitmap(const QString& path) {
    return chargedStrip(readBmpFile(path), path);
}

QImage TPicture::readBitmap(const QByteArray& bytes, const QString& path) {
    chargeFileBytes(bytes);
    return chargedStrip(decodeBmpBytes(bytes), path);
}

QString TPicture::sourceFile() const {
    return m_data ? m_data->source : QString();
}

void TPicture::setSourceFile(const QString& path) const {
    if (m_data)
        m_data->source = path;
}

namespace {
// The files saves wrote strips to, by the strips' cache keys: copies share their key, and
// pixels changed or read anew get another, never one used before.
QHash<qint64, QString>& savedStrips() {
    static QHash<qint64, QString> files;
    return files;
}
} // namespace

QString TPicture::sourceOf(const QImage& strip) {
    const auto saved = savedStrips().constFind(strip.cacheKey());
    return saved != savedStrips().cend() ? *saved : strip.text(SourceKey);
}

void TPicture::setSourceOf(const QImage& strip, const QString& path) {
    if (!strip.isNull())
        savedStrips().insert(strip.cacheKey(), path);
}

TPicture TPicture::emptyBitmap() {
    TPicture picture;
    picture.m_kind = TPictureKind::Bitmap;
    picture.m_data = std::make_shared<Data>();
    return picture;
}

bool TPicture::isSameAs(const TPicture& other) const {
    return m_kind == other.m_kind && (m_data == other.m_data || (isEmpty() && other.isEmpty()));
}

qint64 TPicture::sharedBytes() const {
    if (!m_data)
        return m_bytes.size();
    const Data& d = *m_data;
    return m_bytes.size() + d.image.sizeInBytes() + (d.gif ? d.gif->rasterBytes() : 0) +
           (d.metafile ? d.metafile->heldBytes() : 0) + d.masked.sizeInBytes() +
           d.rendered.sizeInBytes() + d.shown.image.sizeInBytes();
}

qint64 TPicture::budgetBytes() const {
    return (m_data ? decodedBytes(*m_data) : 0) + m_bytes.size();
}

bool TPicture::isEmpty() const {
    return m_kind == TPictureKind::None || size().isEmpty();
}

QSize TPicture::size() const {
    if (!m_data)
        return QSize(0, 0);
    if (m_kind == TPictureKind::Metafile)
        return m_data->metafileSize;
    return m_kind == TPictureKind::Jpeg ? m_data->jpegSize : m_data->image.size();
}

void TPicture::draw(QPainter& painter, const QRect& target, bool transparent) const {
    if (isEmpty() || target.isEmpty())
        return;
    if (m_kind == TPictureKind::Metafile) {
        drawMetafile(painter, target);
        return;
    }
    if (m_kind == TPictureKind::Jpeg) {
        drawJpeg(painter, target);
        return;
    }
    if (m_kind == TPictureKind::Bitmap && transparent) {
        if (m_data->masked.isNull())
            m_data->masked = maskBottomLeftColour(m_data->image);
        painter.drawImage(target, m_data->masked);
        return;
    }
    painter.drawImage(target, m_data->image);
}

TPicture::TDeviceView TPicture::deviceView(const QPainter& painter, const QRect& target,
                                           bool clipped) {
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    QRectF area = clipped && painter.hasClipping() ? painter.clipBoundingRect() : QRectF(target);
    if (device)
        area &= painter.worldTransform().inverted().mapRect(
            QRectF(0, 0, device->width(), device->height()));
    return {area.toAlignedRect() & target, ratio, (QSizeF(target.size()) * ratio).toSize()};
}

// A metafile stays a drawing until it is painted, and then only the part of it that shows
// is rendered, at the density of the device: a picture far larger than the window costs no
// more than the window. The last rendering is kept for the next paint.
void TPicture::drawMetafile(QPainter& painter, const QRect& target) const {
    const auto [shown, ratio, size] = deviceView(painter, target, true);
    if (shown.isEmpty())
        return;
    const QRect part =
        QRectF(QPointF(shown.topLeft() - target.topLeft()) * ratio, QSizeF(shown.size()) * ratio)
            .toAlignedRect();
    if (m_data->renderedSize != size || m_data->renderedPart != part) {
        m_data->rendered = QImage(part.size(), QImage::Format_ARGB32_Premultiplied);
        m_data->rendered.fill(Qt::transparent);
        m_data->metafile->render(m_data->rendered, part, size);
        m_data->renderedSize = size;
        m_data->renderedPart = part;
    }
    painter.drawImage(QRectF(QPointF(target.topLeft()) + QPointF(part.topLeft()) / ratio,
                             QSizeF(part.size()) / ratio),
                      m_data->rendered);
}

// A JPEG larger than its target is decoded at the smallest of libjpeg's scales that fills the
// target and sampled to the target's device pixels as it is read; one drawn at its own size
// or larger is decoded over the part of the target on the device. Unlike a metafile, this
// ignores the clip: a partial exposure reuses what was decoded, since decoding any part of a
// JPEG reads its file up to there.
void TPicture::drawJpeg(QPainter& painter, const QRect& target) const {
    const auto [shown, ratio, fill] = deviceView(painter, target, false);
    if (shown.isEmpty())
        return;
    const int eighths = jpegScaleFor(m_data->jpegSize, fill);
    const QSize scaled = jpegScaledSize(m_data->jpegSize, eighths);
    const bool fitting = scaled != fill && scaled.expandedTo(fill) == scaled;
    const qreal sx = qreal(scaled.width()) / target.width();
    const qreal sy = qreal(scaled.height()) / target.height();
    const QRect part = QRectF((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy,
                              shown.width() * sx, shown.height() * sy)
                           .toAlignedRect() &
                       QRect(QPoint(0, 0), scaled);
    TJpegPart& have = m_data->shown;
    const bool reuse =
        m_data->shownEighths == eighths &&
        (fitting ? have.image.size() == fill && m_data->shownFitted
                 : !m_data->shownFitted && QRect(have.origin, have.image.size()).contains(part));
    if (!reuse) {
        have = TJpegPart(); // the old part goes before the new one is decoded
        m_data->shownEighths = 0;
        try {
            have = decodeJpegPart(m_bytes, eighths, part, fitting ? fill : QSize());
        } catch (const TError&) {
            return; // the file was checked when read: only memory can fail here
        }
        m_data->shownEighths = eighths;
        m_data->shownFitted = fitting;
    }
    if (have.image.isNull())
        return;
    if (fitting) {
        painter.drawImage(QRectF(target), have.image);
        return;
    }
    painter.drawImage(QRectF(target.x() + have.origin.x() / sx, target.y() + have.origin.y() / sy,
                             have.image.width() / sx, have.image.height() / sy),
                      have.image);
}

QImage TPicture::toImage() const {
    if (isEmpty())
        return QImage();
    if (m_kind == TPictureKind::Jpeg)
        return decodeJpeg(m_bytes);
    if (m_kind != TPictureKind::Metafile)
        return m_data->image;
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, image.rect(), false);
    return image;
}

QString TPicture::saveExtension() const {
    switch (m_kind) {
    case TPictureKind::Gif:
        return QStringLiteral(".gif");
    case TPictureKind::Jpeg:
        return QStringLiteral(".jpg");
    case TPictureKind::Bitmap:
        return QStringLiteral(".bmp");
    case TPictureKind::Icon:
        return QStringLiteral(".ico");
    case TPictureKind::Metafile:
        return QStringLiteral(".emf");
    case TPictureKind::None:
        break;
    }
    return QString();
}

QByteArray TPicture::fileBytes() const {
    switch (m_kind) {
    case TPictureKind::Gif:
        return m_data->gif->encode();
    case TPictureKind::Bitmap:
        return encodeBmp(m_data->image);
    case TPictureKind::Jpeg:
    case TPictureKind::Icon:
    case TPictureKind::Metafile:
        return m_bytes;
    case TPictureKind::None:
        break;
    }
    return QByteArray();
}

void TPicture::saveToFile(const QString& path) const {
    if (hasGraphic())
        writeWholeFile(path, fileBytes());
}
