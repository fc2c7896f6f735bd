/*
 * Paints the demo skins' artwork for two fixed themes: button strips, the taskbar, panel
 * backgrounds (as images or as lists of flat shapes) and portrait photos. Most pictures are
 * painted with QPainter onto a transparent premultiplied canvas. keyedOnto then flattens them to
 * opaque RGB32, turning pixels under half covered into KeyColor and blending the rest onto the
 * colour they will sit on. Panel images keep their alpha instead. Star fields come from a small
 * generator seeded by the panel key, so each panel gets the same sky on every run.
 */
#include "demo/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace demo {

// The colour that marks see-through pixels in bitmaps that have no alpha channel.
const QColor KeyColor(255, 0, 255);

const Theme& keramikTheme() {
    // Built once, on the first call, and then returned by reference.
    static const Theme theme = [] {
        Theme t;
        t.window = QColor(226, 212, 188);
        t.panelTop = QColor(251, 245, 232);
        t.panelBottom = QColor(234, 219, 194);
        // Its alpha is used both by the painter and as the blend fraction in panelDrawing.
        t.rowBand = QColor(196, 118, 70, 30);
        t.panelEdge = QColor(168, 120, 82);
        t.panelLight = QColor(255, 253, 246);
        t.mark = QColor(186, 96, 52);
        t.trayTop = QColor(212, 118, 70);
        t.trayBottom = QColor(146, 66, 36);
        t.trayEdge = QColor(104, 48, 26);
        t.statusTop = QColor(228, 214, 188);
        t.statusBottom = QColor(252, 247, 234);
        t.buttonTop = QColor(104, 186, 178);
        t.buttonBottom = QColor(26, 104, 104);
        t.buttonRim = QColor(16, 66, 68);
        t.ink = QColor(253, 248, 232);
        t.glow = QColor(255, 226, 150);
        // Chooses an ellipse outline for buttons instead of a rounded rectangle.
        t.roundButtons = true;
        return t;
    }();
    return theme;
}

const Theme& sumerkiTheme() {
    static const Theme theme = [] {
        Theme t;
        t.window = QColor(22, 24, 42);
        t.panelTop = QColor(30, 34, 70);
        t.panelBottom = QColor(72, 44, 90);
        t.rowBand = QColor(255, 255, 255, 14);
        t.panelEdge = QColor(10, 10, 24);
        t.panelLight = QColor(104, 104, 164);
        t.mark = QColor(150, 206, 255);
        t.trayTop = QColor(56, 62, 108);
        t.trayBottom = QColor(18, 20, 42);
        t.trayEdge = QColor(6, 6, 16);
        t.statusTop = QColor(8, 10, 24);
        t.statusBottom = QColor(30, 32, 60);
        t.buttonTop = QColor(78, 92, 160);
        t.buttonBottom = QColor(24, 28, 68);
        t.buttonRim = QColor(4, 6, 18);
        t.ink = QColor(160, 232, 255);
        t.glow = QColor(255, 190, 96);
        t.roundButtons = false;
        // Makes the panel background a starry sky with a warm glow instead of a diagonal sheen.
        t.stars = true;
        return t;
    }();
    return theme;
}

namespace {

// Blends each channel in a straight line: t = 0 gives a, t = 1 gives b. The result is always
// opaque, because the alphas are dropped.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Moves a colour 85% of the way to its own grey. For (104, 186, 178), qGray gives 156, so red
// becomes 104 + 52 × 0.85 ≈ 148.
QColor greyed(const QColor& c) {
    const int grey = qGray(c.rgb());
    return mix(c, QColor(grey, grey, grey), 0.85);
}

// Where the buttons sit on the taskbar; their edges are blended onto this colour.
QColor grooveColor(const Theme& theme) {
    // Buttons are keyed onto this colour and the taskbar groove is filled with it, so button edges
    // melt into the groove.
    return mix(theme.trayTop, theme.trayBottom, 0.55).darker(118);
}

// Keeps the pixels that are at least half covered, blended onto `edge`; the rest become
// KeyColor. Bitmaps have no alpha: this is how they get see-through parts.
QImage keyedOnto(const QImage& art, const QColor& edge) {
    // Expects premultiplied 32-bit pixels, as transparentCanvas makes them. Because the channels
    // are already multiplied by alpha, only the backdrop gets scaled. For a = 200, channel 100 and
    // backdrop 50: 100 + 50 × 55 / 255 = 110 with integer division.
    QImage out(art.size(), QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            const QRgb p = source[x]; // premultiplied
            const int a = qAlpha(p);
            if (a < 128) {
                target[x] = KeyColor.rgb();
                continue;
            }
            const auto over = [&](int channel, int back) {
                return channel + back * (255 - a) / 255;
            };
            target[x] = qRgb(over(qRed(p), edge.red()), over(qGreen(p), edge.green()),
                             over(qBlue(p), edge.blue()));
        }
    }
    return out;
}

QImage transparentCanvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QLinearGradient vertical(qreal top, qreal bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A small deterministic generator for the stars: same sky on every run.
class Sky {
public:
    // A linear congruential step. It takes bits above the lowest eight, which repeat with a short
    // period. `bound` must be positive, because the modulo divides by it.
    explicit Sky(quint32 seed) : m_state(seed) {}
    int next(int bound) {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % quint32(bound));
    }

private:
    quint32 m_state;
};

// A polynomial hash of the key, so each panel key always gets the same stars.
quint32 seedOf(const QString& key) {
    quint32 seed = 0x5eed;
    for (const QChar c : key)
        seed = seed * 31 + c.unicode();
    return seed;
}

void paintStars(QPainter& p, QSize size, quint32 seed) {
    Sky sky(seed);
    // About one star for every 700 pixels: a 280 × 100 panel gets 40. Each star's alpha is 60 to
    // 209, and one star in four has the larger radius.
    const int count = size.width() * size.height() / 700;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const int x = sky.next(size.width()), y = sky.next(size.height());
        const int shine = 60 + sky.next(150);
        p.setBrush(QColor(220, 228, 255, shine));
        const qreal r = sky.next(4) == 0 ? 1.3 : 0.7;
        p.drawEllipse(QPointF(x + 0.5, y + 0.5), r, r);
    }
}

void paintPanelBackground(QPainter& p, const Theme& theme, const QString& key, QSize size) {
    const QRectF all(QPointF(0, 0), size);
    // The layers go gradient first, then stars and glow or sheen, then the row bands on top.
    p.fillRect(all, vertical(0, size.height(), theme.panelTop, theme.panelBottom));
    if (theme.stars) {
        paintStars(p, size, seedOf(key));
        QRadialGradient dusk(size.width() * 0.3, size.height() * 1.1, size.width() * 0.7);
        dusk.setColorAt(0, QColor(255, 150, 90, 70));
        dusk.setColorAt(1, QColor(255, 150, 90, 0));
        p.fillRect(all, dusk);
    } else {
        QLinearGradient sheen(0, 0, size.width() * 0.6, size.height());
        sheen.setColorAt(0, QColor(255, 255, 255, 110));
        sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
        p.fillRect(all, sheen);
    }
    // Text rows sit 16 pixels apart from the top of the picture area.
    for (int top = 16; top < size.height(); top += 32)
        p.fillRect(QRectF(2, top, size.width() - 4, 16), theme.rowBand);
}

// A square side of height − 10, clamped to 24..76, placed 8 pixels from the right and 5 from the
// bottom. For 200 × 60 the side is 50 and the box is (142, 5, 50, 50).
QRectF emblemBox(QSize size) {
    const qreal side = qBound(24, size.height() - 10, 76);
    return QRectF(size.width() - side - 8, size.height() - side - 5, side, side);
}

} // namespace

QImage buttonFrame(const Theme& theme, int index, int frame) {
    // Frame 0 is normal and frames 1, 2 and 3 are disabled, hover and pressed. Any other value is
    // painted as normal.
    const bool disabled = frame == 1, hover = frame == 2, pressed = frame == 3;
    QColor top = theme.buttonTop, bottom = theme.buttonBottom, ink = theme.ink;
    if (disabled) {
        top = greyed(top);
        bottom = greyed(bottom);
        ink = mix(greyed(ink), bottom, 0.45);
    } else if (hover) {
        top = top.lighter(125);
        bottom = bottom.lighter(125);
    } else if (pressed) {
        // Pressed swaps the gradient and darkens it, skips the gloss, and shifts the symbol 1
        // pixel down and right.
        std::swap(top, bottom);
        top = top.darker(115);
    }
    QImage art = transparentCanvas(QSize(ButtonSize, ButtonSize));
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.5, 1.5, ButtonSize - 3, ButtonSize - 3);
    QPainterPath outline;
    if (theme.roundButtons)
        outline.addEllipse(body);
    else
        outline.addRoundedRect(body, 5, 5);
    p.setPen(QPen(hover ? theme.glow : theme.buttonRim, hover ? 1.6 : 1));
    p.setBrush(vertical(body.top(), body.bottom(), top, bottom));
    p.drawPath(outline);
    if (!pressed) {
        QPainterPath gloss;
        gloss.addEllipse(QRectF(5, 3, ButtonSize - 10, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(
            vertical(3, 12, QColor(255, 255, 255, disabled ? 50 : 120), QColor(255, 255, 255, 0)));
        p.drawPath(gloss);
    }
    const qreal shift = pressed ? 1 : 0;
    const QRectF symbolBox(6 + shift, 6 + shift, ButtonSize - 12, ButtonSize - 12);
    paintDrawing(p, placeDrawing(buttonSymbol(index, ink, bottom), symbolBox));
    p.end();
    return keyedOnto(art, grooveColor(theme));
}

QImage buttonStrip(const Theme& theme, int index) {
    // Each frame is an opaque ButtonSize square drawn at frame × ButtonSize, so every pixel of the
    // uninitialised strip gets overwritten.
    QImage strip(ButtonSize * ButtonFrames, ButtonSize, QImage::Format_RGB32);
    QPainter p(&strip);
    for (int frame = 0; frame < ButtonFrames; ++frame)
        p.drawImage(frame * ButtonSize, 0, buttonFrame(theme, index, frame));
    return strip;
}

QImage taskbarImage(const Theme& theme) {
    QImage art = transparentCanvas(TaskbarSize);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0.5, 0.5, TaskbarSize.width() - 1, TaskbarSize.height() - 1);
    p.setPen(QPen(theme.trayEdge, 1));
    p.setBrush(vertical(0, bar.bottom(), theme.trayTop, theme.trayBottom));
    p.drawRoundedRect(bar, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(1, 24, QColor(255, 255, 255, 70), QColor(255, 255, 255, 0)));
    p.drawRoundedRect(QRectF(2, 1.5, bar.width() - 3, 22), 9, 9);
    // The sunken strip under the caption texts.
    const QRectF status(8.5, 3.5, TaskbarSize.width() - 17, 17);
    p.setPen(QPen(theme.trayEdge, 1));
    p.setBrush(vertical(status.top(), status.bottom(), theme.statusTop, theme.statusBottom));
    p.drawRoundedRect(status, 4, 4);
    // The groove the buttons sit in.
    const QRectF groove(5.5, 23.5, TaskbarSize.width() - 11, 28);
    p.setPen(QPen(mix(theme.trayEdge, grooveColor(theme), 0.4), 1));
    p.setBrush(grooveColor(theme));
    p.drawRoundedRect(groove, 7, 7);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(12, groove.bottom() + 1), QPointF(groove.right() - 6, groove.bottom() + 1));
    p.end();
    // Keyed onto the window colour, because the window shows around the taskbar's rounded corners.
    return keyedOnto(art, theme.window);
}

QImage panelImage(const Theme& theme, const QString& panelKey, QSize size, int phase,
                  bool roundCorners) {
    QImage image = transparentCanvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), size);
    QPainterPath outline;
    if (roundCorners)
        outline.addRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    else
        outline.addRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    // The clip keeps the rounded corners transparent. It is turned off again before the outline is
    // stroked, so the whole border width shows.
    p.setClipPath(outline);
    paintPanelBackground(p, theme, panelKey, size);
    const QRectF emblem = emblemBox(size);
    if (phase == 1) {
        QRadialGradient halo(emblem.center(), emblem.width() * 0.75);
        halo.setColorAt(0, QColor(theme.glow.red(), theme.glow.green(), theme.glow.blue(), 120));
        halo.setColorAt(1, QColor(theme.glow.red(), theme.glow.green(), theme.glow.blue(), 0));
        p.fillRect(all, halo);
    }
    // Phase 1 adds a halo and draws the emblem at 0.45 opacity instead of 0.16.
    p.setOpacity(phase == 1 ? 0.45 : 0.16);
    paintDrawing(p, placeDrawing(panelEmblem(panelKey, theme.mark, theme.panelTop), emblem));
    p.setOpacity(1);
    p.setPen(QPen(theme.panelLight, 1));
    p.drawLine(QPointF(2, 1.5), QPointF(size.width() - 3, 1.5));
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme.panelEdge, 1));
    p.drawPath(outline);
    return image;
}

// A flat-shape version of the panel: no alpha and no gradients. For h = 60 there are 10 bands, 6
// pixels each, coloured at their midpoints. The extra pixel of height covers gaps from rounding.
Drawing panelDrawing(const Theme& theme, const QString& panelKey, QSize size) {
    Drawing d;
    const int w = size.width(), h = size.height();
    const int bands = qBound(2, h / 6, 24);
    for (int i = 0; i < bands; ++i) {
        const int top = h * i / bands, bottom = h * (i + 1) / bands;
        const QColor c = mix(theme.panelTop, theme.panelBottom, (i + 0.5) / bands);
        d.append(Shape::rect(QRectF(0, top, w, bottom - top + 1), c));
    }
    const QColor middle = mix(theme.panelTop, theme.panelBottom, 0.5);
    // The translucent row colour is blended in advance over the middle colour, by its own alpha.
    const QColor band = mix(middle, theme.rowBand, theme.rowBand.alphaF());
    for (int top = 16; top < h; top += 32)
        d.append(Shape::rect(QRectF(2, top, w - 4, qMin(16, h - top)), band));
    const QColor ink = mix(middle, theme.mark, 0.22), accent = mix(middle, theme.mark, 0.08);
    d.append(placeDrawing(panelEmblem(panelKey, ink, accent), emblemBox(size)));
    d.append(Shape::rect(QRectF(0, 0, w, 1), theme.panelEdge));
    d.append(Shape::rect(QRectF(0, h - 1, w, 1), theme.panelEdge));
    d.append(Shape::rect(QRectF(0, 0, 1, h), theme.panelEdge));
    d.append(Shape::rect(QRectF(w - 1, 0, 1, h), theme.panelEdge));
    d.append(Shape::rect(QRectF(2, 1, w - 4, 1), theme.panelLight));
    return d;
}

namespace {

QImage portrait(const Theme& theme, const QColor& backdrop, const QColor& figure) {
    QImage image = transparentCanvas(PhotoSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), PhotoSize);
    p.fillRect(all, vertical(0, PhotoSize.height(), theme.panelTop, theme.panelBottom));
    // The frame reaches 5 pixels beyond the mat. Clipping to the mat cuts off the shoulders, which
    // run 2 pixels past its bottom.
    const QRectF mat = all.adjusted(14, 12, -14, -12);
    p.setPen(QPen(theme.panelEdge, 1));
    p.setBrush(theme.panelLight);
    p.drawRoundedRect(mat.adjusted(-5, -5, 5, 5), 6, 6);
    QRadialGradient light(mat.center().x(), mat.top() + 70, mat.width() * 0.8);
    light.setColorAt(0, backdrop.lighter(135));
    light.setColorAt(1, backdrop.darker(125));
    p.setBrush(light);
    p.drawRect(mat);
    p.setClipRect(mat);
    p.setPen(Qt::NoPen);
    const QPointF c(mat.center().x(), mat.top() + 78);
    p.setBrush(vertical(c.y() + 40, mat.bottom(), figure.lighter(115), figure.darker(120)));
    QPainterPath shoulders;
    shoulders.moveTo(mat.left() + 12, mat.bottom() + 2);
    shoulders.cubicTo(mat.left() + 16, c.y() + 52, c.x() - 40, c.y() + 46, c.x(), c.y() + 46);
    shoulders.cubicTo(c.x() + 40, c.y() + 46, mat.right() - 16, c.y() + 52, mat.right() - 12,
                      mat.bottom() + 2);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.drawRect(QRectF(c.x() - 13, c.y() + 20, 26, 30));
    p.setBrush(vertical(c.y() - 38, c.y() + 38, figure.lighter(130), figure));
    p.drawEllipse(c, 31, 37);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(c.x() - 10, c.y() - 16), 12, 14);
    return image;
}

} // namespace

QImage photoImage(const Theme& theme) {
    return portrait(theme, mix(theme.mark, theme.panelTop, 0.55),
                    mix(theme.panelEdge, theme.mark, 0.35));
}

QImage defaultPhotoImage() {
    // portrait reads only the four panel colours from its theme, so those are the only ones
    // replaced here.
    Theme neutral = keramikTheme();
    neutral.panelTop = QColor(236, 238, 242);
    neutral.panelBottom = QColor(200, 204, 214);
    neutral.panelEdge = QColor(120, 126, 140);
    neutral.panelLight = QColor(250, 251, 253);
    return portrait(neutral, QColor(170, 184, 204), QColor(96, 104, 122));
}

} // namespace demo
