/*
 * A command-line tool that paints a fixed portrait and writes it to the given file as a
 * progressive JPEG at quality 90. main checks for exactly one argument, then portrait() fills a
 * 200 x 252 RGB image, lays the mosaic wall over it and paints the figure on top. Errors thrown
 * while encoding or writing are printed, and the tool exits with 1; a wrong argument count exits
 * with 2.
 */
#include "demo/Encoders.h"
#include "platform/base/Errors.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

// Usage: tessarin-about-portrait FILE
// Draws the About box's portrait (200 x 252) and writes it as a progressive JPEG. The
// picture is stored in resources/; run this again only to change it.
namespace {

// A wall of small mosaic stones in warm colours behind the figure.
void paintMosaic(QPainter& p, QSize size) {
    const QColor stones[] = {QColor(214, 160, 72), QColor(196, 128, 60), QColor(232, 190, 110),
                             QColor(170, 108, 52), QColor(222, 176, 96)};
    const int step = 12;
    // The fixed seed and linear congruential step make the stone colours identical on every run.
    // Bits 16 and up of the state, taken mod 5, pick a stone.
    unsigned seed = 7;
    for (int y = 0; y < size.height(); y += step) {
        // Odd rows shift by half a stone, 6 pixels. Starting x at -6 keeps the row's left edge
        // covered.
        const int shift = (y / step) % 2 ? step / 2 : 0;
        for (int x = -shift; x < size.width(); x += step) {
            seed = seed * 1103515245u + 12345u;
            // The 1-pixel inset leaves 10 x 10 stones in a 12-pixel grid, and the background shows
            // through the gaps as grout.
            p.fillRect(QRect(x + 1, y + 1, step - 2, step - 2), stones[(seed >> 16) % 5]);
        }
    }
}

void paintFigure(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // A soft light behind the head.
    QRadialGradient halo(QPointF(100, 100), 95);
    halo.setColorAt(0, QColor(255, 246, 214, 235));
    // The halo fades to zero alpha at its 95-pixel radius, so it blends into the mosaic.
    halo.setColorAt(1, QColor(255, 246, 214, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(100, 100), 95, 95);

    // Shoulders in a teal jumper.
    QPainterPath body;
    body.moveTo(18, 252);
    body.cubicTo(22, 200, 54, 182, 100, 180);
    body.cubicTo(146, 182, 178, 200, 182, 252);
    body.closeSubpath();
    QLinearGradient cloth(0, 180, 0, 252);
    cloth.setColorAt(0, QColor(40, 128, 130));
    cloth.setColorAt(1, QColor(22, 80, 86));
    p.setBrush(cloth);
    p.drawPath(body);
    // The collar and the neck.
    p.setBrush(QColor(236, 196, 160));
    p.drawRoundedRect(QRectF(86, 150, 28, 38), 10, 10);
    p.setBrush(QColor(24, 92, 96));
    // Angles are in sixteenths of a degree: starting at 180 degrees and sweeping 180 gives the
    // lower half of the chord.
    p.drawChord(QRectF(76, 168, 48, 30), 180 * 16, 180 * 16);

    // Head, ears and hair.
    p.setBrush(QColor(242, 206, 170));
    p.drawEllipse(QRectF(57, 70, 16, 26));
    p.drawEllipse(QRectF(127, 70, 16, 26));
    // The head is drawn after the ears, which span x 57..73 and 127..143, so it covers their inner
    // parts.
    p.drawEllipse(QRectF(64, 40, 72, 118));
    QPainterPath hair;
    hair.moveTo(62, 92);
    hair.cubicTo(52, 30, 148, 20, 138, 92);
    hair.cubicTo(132, 62, 112, 54, 100, 56);
    hair.cubicTo(86, 54, 68, 62, 62, 92);
    p.setBrush(QColor(92, 56, 34));
    p.drawPath(hair);

    // Eyes, brows, nose and a smile.
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(79, 92, 16, 10));
    p.drawEllipse(QRectF(105, 92, 16, 10));
    p.setBrush(QColor(46, 84, 120));
    p.drawEllipse(QRectF(84, 93, 8, 8));
    p.drawEllipse(QRectF(110, 93, 8, 8));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(80, 48, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(78, 82, 18, 8), 20 * 16, 140 * 16);
    p.drawArc(QRectF(104, 82, 18, 8), 20 * 16, 140 * 16);
    p.setPen(QPen(QColor(196, 140, 110), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(100, 104), QPointF(97, 118));
    p.drawLine(QPointF(97, 118), QPointF(102, 119));
    p.setPen(QPen(QColor(170, 70, 70), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(86, 118, 28, 14), 200 * 16, 140 * 16);

    // Headphones: the player at work.
    p.setPen(QPen(QColor(40, 40, 48), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(54, 34, 92, 90), 10 * 16, 160 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 52, 62));
    p.drawRoundedRect(QRectF(50, 74, 14, 28), 5, 5);
    p.drawRoundedRect(QRectF(136, 74, 14, 28), 5, 5);
}

QImage portrait() {
    // RGB32 has no alpha. The fill colour is what shows between the stones.
    QImage image(200, 252, QImage::Format_RGB32);
    image.fill(QColor(160, 100, 50));
    QPainter p(&image);
    paintMosaic(p, image.size());
    paintFigure(p);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tessarin-about-portrait FILE\n");
        return 2;
    }
    try {
        // Quality 90 here replaces the encoder's default of 88.
        demo::writeFile(args.at(1), demo::jpegBytes(portrait(), demo::JpegMode::Progressive, 90));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(exceptionMessage(e)));
        return 1;
    }
    return 0;
}
