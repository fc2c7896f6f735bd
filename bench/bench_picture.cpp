// Opening a large JPEG and a large BMP as a picture, beside Qt's own reader on the same
// files. After the table, the peak memory of one opening is printed as a ratio as well, and
// that of loading and showing a skin whose stretched panel holds an 8000 x 8000 JPEG, beside
// the same skin with that picture at the panel's size.
#include "BenchSupport.h"
#include "demo/DemoGame.h"
#include "demo/Encoders.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/files/IniFile.h"
#include "platform/pictures/Picture.h"

#include <QDir>
#include <QFile>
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

constexpr int LargeSide = 8000;
QString gameDir; // the demo game with the skins Large.zvs and Small.zvs

// Loads a skin into a new main window and draws it, as start-up does.
void loadAndShow(const QString& skin) {
    TMainForm form(nullptr, false);
    form.setGameDir(QDir::toNativeSeparators(gameDir));
    LoadSkin(form, form.gameDir() + QStringLiteral("\\Skins\\") + skin);
    benchmark::DoNotOptimize(form.clientArea()->grab());
}

void writeJpeg(const QString& path, const QImage& image) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(demo::jpegBytes(image, demo::JpegMode::Baseline));
}

// Large.zvs: the demo skin with a large JPEG stretched on the photo panel; Small.zvs: the
// same with that picture scaled to the panel's size.
void writePanelSkins() {
    const QString skins = gameDir + QStringLiteral("/Skins/");
    const QImage large = makePicture().scaled(LargeSide, LargeSide);
    writeJpeg(skins + QStringLiteral("large.jpg"), large);
    QSize panel;
    for (const char* name : {"Large", "Small"}) {
        const QString skin = skins + QLatin1String(name) + QStringLiteral(".zvs");
        QFile::copy(skins + QStringLiteral("Keramik.zvs"), skin);
        TIniFile ini(skin);
        ini.WriteString(QStringLiteral("Bitmaps"), QStringLiteral("Photo"),
                        QString::fromLatin1(name).toLower() + QStringLiteral(".jpg"));
        ini.WriteFlag(QStringLiteral("Bitmaps parameters"), QStringLiteral("PhotoActive"), true);
        ini.WriteFlag(QStringLiteral("Bitmaps parameters"), QStringLiteral("PhotoStretch"), true);
        if (panel.isEmpty()) {
            TMainForm form(nullptr, false);
            form.setGameDir(QDir::toNativeSeparators(gameDir));
            LoadSkin(form, form.gameDir() + QStringLiteral("\\Skins\\Large.zvs"));
            for (const TImage* image : form.images())
                if (image && image->picture().size() == large.size())
                    panel = image->size();
            writeJpeg(skins + QStringLiteral("small.jpg"), large.scaled(panel));
        }
    }
    std::printf("photo panel %d x %d\n", panel.width(), panel.height());
}

void printPanelPeak() {
    writePanelSkins();
    loadAndShow(QStringLiteral("Small.zvs")); // what the first window costs once, fonts and all
    const long small = peakKb([] { loadAndShow(QStringLiteral("Small.zvs")); });
    const long large = peakKb([] { loadAndShow(QStringLiteral("Large.zvs")); });
    const long file = long(QFileInfo(gameDir + QStringLiteral("/Skins/large.jpg")).size() / 1024);
    if (small > 0 && large >= 0)
        std::printf("peak memory of a skin with a %d x %d JPEG on a stretched panel: %ld KB, "
                    "less its file (%ld KB), / with it at the panel's size %ld KB = %.3f\n",
                    LargeSide, LargeSide, large, file, small, double(large - file) / double(small));
}

void printPeakRatios() {
    for (int kind = 0; kind < 2; ++kind) {
        const long qt = peakKb([kind] { benchmark::DoNotOptimize(openWithQt(kind)); });
        const long ours = peakKb([kind] { benchmark::DoNotOptimize(openAsPicture(kind)); });
        if (qt > 0 && ours >= 0)
            std::printf("peak memory %s: picture %ld KB / Qt's reader %ld KB = %.3f\n",
                        Formats[kind], ours, qt, double(ours) / double(qt));
    }
    printPanelPeak();
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Every large buffer is mapped and returned at once, so each opening starts alike.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    useOffscreenByDefault();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    QTemporaryDir game;
    gameDir = game.path();
    demo::writeGameFolder(gameDir);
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
