// Pictures for the Windows checks (scripts/windows/test.sh), made with Qt on the X display:
//   tessarin-pictures grab WINDOW_ID OUT.png    the window's contents as the screen shows them
//   tessarin-pictures compare A.png B.png [MAX_SHARE [TOLERANCE]]
// compare prints how B differs from A, or from the part of a larger A where it matches best,
// and where that is; with MAX_SHARE it fails when a larger share of the pixels differ by
// more than TOLERANCE (0 to 255, default 0) in some channel.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int grab(const QStringList& args) {
    bool ok = false;
    const WId id = WId(args.at(2).toULongLong(&ok, 0));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen)
        return 2;
    const QPixmap shot = screen->grabWindow(id);
    return !shot.isNull() && shot.save(args.at(3), "PNG") ? 0 : 1;
}

struct Difference {
    qint64 differing = 0; // pixels that differ by more than the tolerance
    qint64 total = 0;     // the sum of each pixel's largest channel difference
};

// How `b` differs from the part of `a` at `offset`, looking at every `step`-th pixel.
Difference differenceAt(const QImage& a, const QImage& b, QPoint offset, int tolerance, int step) {
    Difference d;
    for (int y = 0; y < b.height(); y += step) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y + offset.y()));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < b.width(); x += step) {
            const QRgb pa = la[x + offset.x()], pb = lb[x];
            const int most =
                std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                          std::abs(qBlue(pa) - qBlue(pb)), std::abs(qAlpha(pa) - qAlpha(pb))});
            d.total += most;
            d.differing += most > tolerance;
        }
    }
    return d;
}

// A larger A (a screenshot of a window) is searched for the place where B matches best.
int compare(const QStringList& args) {
    const QImage a = QImage(args.at(2)).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(args.at(3)).convertToFormat(QImage::Format_ARGB32);
    if (a.isNull() || b.isNull() || a.width() < b.width() || a.height() < b.height()) {
        std::printf("the pictures cannot be compared: %dx%d and %dx%d\n", a.width(), a.height(),
                    b.width(), b.height());
        return 1;
    }
    const int tolerance = args.size() > 5 ? args.at(5).toInt() : 0;
    QPoint best;
    qint64 bestTotal = -1;
    for (int y = 0; y <= a.height() - b.height(); ++y)
        for (int x = 0; x <= a.width() - b.width(); ++x) {
            const qint64 total = differenceAt(a, b, QPoint(x, y), tolerance, 4).total;
            if (bestTotal < 0 || total < bestTotal)
                bestTotal = total, best = QPoint(x, y);
        }
    const Difference d = differenceAt(a, b, best, tolerance, 1);
    const double pixels = double(b.width()) * b.height();
    const double share = d.differing / pixels;
    std::printf("%dx%d at %d,%d: %.4f of the pixels differ by more than %d, mean difference "
                "%.3f\n",
                b.width(), b.height(), best.x(), best.y(), share, tolerance, d.total / pixels);
    return args.size() > 4 && share > args.at(4).toDouble() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == u"grab")
        return grab(args);
    if (args.size() >= 4 && args.size() <= 6 && args.at(1) == u"compare")
        return compare(args);
    std::fprintf(stderr, "usage: tessarin-pictures grab WINDOW_ID OUT.png\n"
                         "       tessarin-pictures compare A.png B.png [MAX_SHARE [TOLERANCE]]\n");
    return 2;
}
