#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

enum class TPictureKind { None, Bitmap, Jpeg, Gif, Icon, Metafile };

// Absent, or one graphic of one of five kinds. It keeps its kind, and for JPEG, icon and
// metafile the bytes it was read from, so the saver can write it back in its own form.
// Copies share their decoded data.
class TPicture {
public:
    TPicture() = default;

    // Decoder chosen by the extension, compared without case: ".bmp", ".jpg", ".jpeg",
    // ".gif", ".ico", ".emf", ".wmf". `path` is a real path. Throws TError with the texts
    // "Unknown picture file extension (.%s)", "Cannot open file "%s". %s",
    // "Bitmap image is not valid", "Icon image is not valid", "Metafile is not valid",
    // "Picture is too large (%1 x %2)" or the decoder's own message (JPEG, GIF).
    static TPicture fromFile(const QString& path);
    // As fromFile, from the file's `bytes` read elsewhere; `path` names it.
    static TPicture fromBytes(const QByteArray& bytes, const QString& path);
    // A menu button's picture: always read as BMP, whatever the extension. A file of
    // length 0 is the empty bitmap.
    static QImage readBitmap(const QString& path);
    static QImage readBitmap(const QByteArray& bytes, const QString& path);
    static TPicture emptyBitmap();

    TPictureKind kind() const { return m_kind; }
    bool hasGraphic() const { return m_kind != TPictureKind::None; }
    // No pixels to show (absent, or an empty bitmap).
    bool isEmpty() const;
    QSize size() const;
    // The bytes a JPEG, icon or metafile was read from (empty for the other kinds).
    const QByteArray& bytes() const { return m_bytes; }

    // The file it was read from, or the one a save last wrote it to; empty for a picture
    // made otherwise. Copies share it: setting it sets it for all of them (from the
    // user-interface thread).
    QString sourceFile() const;
    void setSourceFile(const QString& path) const;
    // The same for a menu button's strip: the file it was read from (readBitmap) or last
    // written to.
    static QString sourceOf(const QImage& strip);
    static void setSourceOf(const QImage& strip, const QString& path);

    // The same picture: a copy of it, or both without pixels and of one kind. Pictures read
    // twice from one file are two pictures.
    bool isSameAs(const TPicture& other) const;
    // What tells copies of one picture from other pictures, and the memory they share now:
    // the file's bytes where it keeps them, the pixels, and what its last drawing kept (a
    // JPEG holds only its file and the part last decoded).
    const void* sharedKey() const { return m_data.get(); }
    qint64 sharedBytes() const;
    // What it counts against a load's budget (TPictureBudget): a JPEG at its full size.
    qint64 budgetBytes() const;

    // Draws the picture scaled into `target`. With `transparent`, a bitmap leaves out the
    // colour of its bottom-left pixel; other kinds ignore the switch.
    void draw(QPainter& painter, const QRect& target, bool transparent) const;
    // The picture as pixels at its own size (a metafile rendered, a JPEG decoded, each time).
    QImage toImage() const;

    // The extension the saver gives this kind: ".gif", ".jpg", ".bmp", ".ico", ".emf".
    QString saveExtension() const;
    // The picture's file in its kind's form: JPEG, icon and metafile as the bytes read, GIF
    // encoded anew, bitmap as BMP.
    QByteArray fileBytes() const;
    // Writes fileBytes(). Throws TError "Cannot create file "%s". %s".
    void saveToFile(const QString& path) const;

private:
    struct Data;
    static qint64 decodedBytes(const Data& data);
    // A picture of `kind` from its file's `bytes`, or for a bitmap from its pixels.
    static TPicture decoded(TPictureKind kind, const QByteArray& bytes, QImage bitmap,
                            const QString& path);
    // How a picture drawn into `target` lands on the painter's device: the part of the target
    // on the device (with `clipped`, within the painter's clip as well), the device's pixel
    // ratio and the target's size in device pixels.
    struct TDeviceView {
        QRect shown;
        qreal ratio;
        QSize pixels;
    };
    static TDeviceView deviceView(const QPainter& painter, const QRect& target, bool clipped);
    void drawMetafile(QPainter& painter, const QRect& target) const;
    void drawJpeg(QPainter& painter, const QRect& target) const;
    TPictureKind m_kind = TPictureKind::None;
    QByteArray m_bytes;
    std::shared_ptr<const Data> m_data;
};
