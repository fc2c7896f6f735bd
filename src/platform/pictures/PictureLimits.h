#pragma once

#include "platform/base/Errors.h"

#include <QString>

// No picture the program shows needs more than 8192 x 8192 pixels; anything larger is
// refused before its pixels are allocated, so a damaged header cannot exhaust memory.
constexpr qint64 MaxPicturePixels = qint64(8192) * 8192;
// The raster budget of all frames of an animated picture together.
constexpr qint64 MaxFramePixelsTotal = 2 * MaxPicturePixels;
// Picture files are read whole; none of the kinds needs more.
constexpr qint64 MaxPictureFileBytes = qint64(256) * 1024 * 1024;
// A metafile is turned into a drawing many times its size.
constexpr qint64 MaxMetafileBytes = qint64(32) * 1024 * 1024;

// What the pictures of one skin may take together: the bytes kept of their files and their
// decoded pixels. Thirteen panels at the cap of one picture would take gigabytes.
constexpr qint64 MaxSkinPictureBytes = qint64(384) * 1024 * 1024;

// The budget of one load. While one lives on this thread, every picture read charges it,
// and a picture that would pass it is refused before its pixels are allocated. A budget
// opened while another lives is a part of it: a charge counts against both (the skins of one
// archive, each within its own budget and all within the import's).
class TPictureBudget {
public:
    explicit TPictureBudget(qint64 bytes = MaxSkinPictureBytes)
        : m_total(bytes), m_left(bytes), m_outer(current()) {
        current() = this;
    }
    ~TPictureBudget() { current() = m_outer; }
    TPictureBudget(const TPictureBudget&) = delete;
    TPictureBudget& operator=(const TPictureBudget&) = delete;

    // Whether `bytes` more fit the budget of the load under way (always, outside a load).
    static bool fits(qint64 bytes) { return !tightest(bytes); }
    // Takes `bytes` from the budget; throws when they do not fit.
    static void charge(qint64 bytes) {
        if (!fits(bytes))
            refuse(bytes);
        for (TPictureBudget* b = current(); b; b = b->m_outer)
            b->m_left -= bytes;
    }
    // Takes `bytes` from the innermost budget alone: a picture decoded once for an outer
    // budget and used again by another of its loads.
    static void chargeAgain(qint64 bytes) {
        if (!current())
            return;
        if (bytes > current()->m_left)
            refuse(bytes);
        current()->m_left -= bytes;
    }
    // What the innermost budget has left.
    static qint64 left() { return current() ? current()->m_left : MaxSkinPictureBytes; }
    [[noreturn]] static void refuse(qint64 bytes = 0) {
        const TPictureBudget* b = tightest(bytes);
        b = b ? b : current();
        throw TError(QStringLiteral("The skin's pictures are too large together (more than "
                                    "%1 MB)")
                         .arg(b ? b->m_total / (1024 * 1024) : 0));
    }

private:
    static TPictureBudget*& current() {
        static thread_local TPictureBudget* budget = nullptr;
        return budget;
    }
    // The first budget, innermost first, that `bytes` more would pass.
    static const TPictureBudget* tightest(qint64 bytes) {
        for (const TPictureBudget* b = current(); b; b = b->m_outer)
            if (bytes > b->m_left)
                return b;
        return nullptr;
    }
    qint64 m_total;
    qint64 m_left;
    TPictureBudget* m_outer;
};

// The cap on one picture alone; a metafile's natural size is held to it too, although it
// costs no pixels until it is drawn.
inline bool pictureExceedsCap(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width * height > MaxPicturePixels;
}

inline void checkPictureExtent(qint64 width, qint64 height) {
    if (pictureExceedsCap(width, height))
        throw TError(QStringLiteral("Picture is too large (%1 x %2)").arg(width).arg(height));
}

// Pixels a decoder is about to allocate, counted at four bytes each: within the cap, and
// within the budget of the load under way.
inline bool pictureTooLarge(qint64 width, qint64 height) {
    return pictureExceedsCap(width, height) ||
           (width > 0 && height > 0 && !TPictureBudget::fits(width * height * 4));
}

inline void checkPictureSize(qint64 width, qint64 height) {
    checkPictureExtent(width, height);
    if (pictureTooLarge(width, height))
        TPictureBudget::refuse(width * height * 4);
}
