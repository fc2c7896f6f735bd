// Opening a large JPEG and a large BMP as a picture, beside Qt's own reader on the same
// files. After the table, the peak memory of one opening is printed as a ratio as well.
#include "BenchSupport.h"
#include "demo/Encoders.h"
#include "platform/core/Picture.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int Side = 4000;
QString files[2]; // a JPEG and a BMP of Side x Side pixels
const char* const Formats[2] = {"jpeg", "bmp"};

// A photograph-like picture: smooth gradients with some texture, so the JPEG has a
// realistic size.
QImage makePicture() {
    QImage image(Side, Side, QImage::Format_RGB32);
    for (int y = 0; y < Side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Side; ++x)
            line[x] = qRgb((x / 16) % 256, (y / 16) % 256, ((x ^ y) & 31) * 8);
    }
    return image;
}

QImage openWithQt(int kind) {
    QImageReader reader(files[kind], Formats[kind]);
    return reader.read();
}

QImage openAsPicture(int kind) {
    return TPicture::fromFile(files[kind]).toImage();
}

void BM_QtReader(benchmark::State& state) {
    for (auto _ : counted(state))
        benchmark::DoNotOptimize(openWithQt(int(state.range(0))));
}
BENCHMARK(BM_QtReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_PictureFromFile(benchmark::State& state) {
    for (auto _ : counted(state))
        benchmark::DoNotOptimize(openAsPicture(int(state.range(0))));
}
BENCHMARK(BM_PictureFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

void printPeakRatios() {
    for (int kind = 0; kind < 2; ++kind) {
        const long qt = peakKb([kind] { benchmark::DoNotOptimize(openWithQt(kind)); });
        const long ours = peakKb([kind] { benchmark::DoNotOptimize(openAsPicture(kind)); });
        if (qt > 0 && ours >= 0)
            std::printf("peak memory %s: picture %ld KB / Qt's reader %ld KB = %.3f\n",
                        Formats[kind], ours, qt, double(ours) / double(qt));
    }
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Every large buffer is mapped and returned at once, so each opening starts alike.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    useOffscreenByDefault();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QImage picture = makePicture();
    files[0] = dir.filePath(QStringLiteral("large.jpg"));
    files[1] = dir.filePath(QStringLiteral("large.bmp"));
    {
        QFile jpeg(files[0]);
        jpeg.open(QIODevice::WriteOnly);
        jpeg.write(demo::jpegBytes(picture, demo::JpegMode::Baseline));
    }
    picture.convertToFormat(QImage::Format_RGB888).save(files[1], "BMP");
    // Interleaved, so that a case and its baseline meet the same moments of a shared machine.
    return runWithRatios(argc, argv, {{"BM_PictureFromFile", "BM_QtReader"}},
                         {.interleaved = true, .afterTimes = printPeakRatios});
}
