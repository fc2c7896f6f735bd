#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>

struct GifFileType;

// A GIF file as giflib reads it: every frame with its palette and extension blocks, kept
// so that the picture can be encoded anew when it is saved.
class TGifDocument {
public:
    // Throws TError with giflib's message, or when a frame is too large to hold.
    static std::shared_ptr<const TGifDocument> decode(const QByteArray& bytes);

    int frameCount() const;
    // What the decoded frames take, one byte a pixel.
    qint64 rasterBytes() const;
    // The first frame on the logical screen, with its own transparency; what it does not
    // cover is transparent.
    const QImage& firstFrame() const { return m_firstFrame; }
    // The whole file encoded anew: screen, palettes, frames and extension blocks (the
    // graphic control blocks with their transparency, the loop count, comments). A document
    // never changes, so it is encoded once, at its first save, for every later save.
    QByteArray encode() const;

private:
    struct Closer {
        void operator()(GifFileType* gif) const;
    };
    QByteArray encodeFrames() const;

    std::unique_ptr<GifFileType, Closer> m_gif;
    QImage m_firstFrame;
    mutable QByteArray m_encoded;
};
