// Pictures for the Windows checks (scripts/windows/test.sh), made with Qt on the X display:
//   tessarin-pictures grab WINDOW_ID OUT.png    the window's contents as the screen shows them
//   tessarin-pictures compare A.png B.png [MAX_SHARE [TOLERANCE]]
// compare prints how the two differ; with MAX_SHARE it fails when a larger share of the
// pixels differ by more than TOLERANCE (0 to 255, default 0) in some channel.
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

int compare(const QStringList& args) {
    const QImage a = QImage(args.at(2)).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(args.at(3)).convertToFormat(QImage::Format_ARGB32);
    if (a.isNull() || b.isNull() || a.size() != b.size()) {
        std::printf("the pictures cannot be compared: %dx%d and %dx%d\n", a.width(), a.height(),
                    b.width(), b.height());
        return 1;
    }
    const int tolerance = args.size() > 5 ? args.at(5).toInt() : 0;
    qint64 differing = 0, total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max(
                {std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                 std::abs(qBlue(la[x]) - qBlue(lb[x])), std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
            total += d;
            differing += d > tolerance;
        }
    }
    const double pixels = double(a.width()) * a.height();
    const double share = differing / pixels;
    std::printf("%dx%d: %.4f of the pixels differ by more than %d, mean difference %.3f\n",
                a.width(), a.height(), share, tolerance, total / pixels);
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
