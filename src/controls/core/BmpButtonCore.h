#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

// Columns and rows cut off every frame of a strip.
struct TBmpMargins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// What a geometry update derives from the strip. Frame sizes are signed: margins larger
// than the cell give an empty (zero or negative) frame.
struct TBmpFrameGeometry {
    int cellWidth = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    QRgb keyColor = 0; // RGB of pixel (0, 0) of the whole strip, alpha cleared
};

// The logic of the picture button without any window system: frame geometry, the choice
// of frame for a state, the colour-key composition, the click rule and the redraw-freeze
// rule. The widget keeps one of these and forwards its properties to it.
class TBmpButtonCore {
public:
    // Frames of the strip, by the state they stand for.
    enum Frame {
        Normal = 0,
        Disabled = 1,
        MouseOver = 2,
        Pressed = 3,
        CheckedFrame = 4,
        CheckedMouseOver = 5
    };

    int imageNum = 4;
    TBmpMargins margins;
    int marginFocus = 0;
    bool transparent = false;
    bool autoSize = false;
    bool allowChecked = false;
    bool mouseInside = false;
    bool activeLook = false;

    bool checked() const { return m_checked; }
    // Returns whether the value changed, that is whether a repaint is due.
    bool setChecked(bool on);

    // Reads the strip's size and key colour into geometry(). Returns the size the control
    // must have: `controlSize` with AutoSize applied.
    QSize updateGeometry(const QImage& strip, QSize controlSize);
    // `controlSize` with each dimension replaced by the frame's when that one is positive.
    QSize autoSized(QSize controlSize) const;
    const TBmpFrameGeometry& geometry() const { return m_geometry; }

    // The frame for a state; `disabled` wins over everything, then pressed, mouse over,
    // checked, normal. `selected` is the window system's pressed flag.
    int frameIndex(bool disabled, bool selected) const;
    // Where frame `frame` is read from the strip (may reach beyond the strip).
    QRect sourceRect(int frame) const;
    // The part of the surface that goes on the screen, at the control's top-left corner.
    QRect frameRect() const;
    // The focus rectangle, right and bottom exclusive.
    QRect focusRect() const;

    // Fills the whole `surface` (Format_RGB32) with `background`, copies frame `frame` to its
    // top-left corner (with Transparent, pixels of the key colour keep the background) and
    // draws the dotted focus rectangle when ActiveLook and `focused`. Frames the strip does
    // not hold show frame 0; parts of the frame outside the strip keep the background.
    void compose(const QImage& strip, int frame, QRgb background, bool focused,
                 QImage& surface) const;

    // The click rule: with AllowChecked, inverts Checked. Returns whether it changed.
    bool click();
    // Whether a release must freeze redrawing until the click has been handled, so that no
    // unpressed frame shows before the check. `mouseForm`: a left-button release, which
    // counts only with the mouse inside; otherwise a key release.
    bool freezesRedraw(bool mouseForm) const;

private:
    // Copies the part `shown` of `source` (both in strip coordinates) onto the surface.
    void copyFrame(const QImage& strip, const QRect& source, const QRect& shown, QRgb background,
                   QImage& surface) const;
    // The strip with its key pixels in `background`, made once per strip, key and background
    // (a null image when there is no memory for it).
    const QImage& keyedStrip(const QImage& strip, QRgb background) const;

    struct TKeyedStrip {
        qint64 stripKey = 0; // the strip's QImage::cacheKey()
        QRgb key = 0;
        QRgb background = 0;
        QImage pixels;
    };
    mutable TKeyedStrip m_keyed;
    bool m_checked = false;
    TBmpFrameGeometry m_geometry;
};

// Inverts every other pixel of the outline of `rect` (right and bottom exclusive), the
// way the system draws a dotted focus rectangle. Pixels outside `image` are skipped.
void drawDottedFocusRect(QImage& image, const QRect& rect);
