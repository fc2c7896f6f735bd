// Checking a folder of 1,000 skins, beside a baseline that only decodes the pictures those
// skins name, on the same number of threads. After the table, the peak memory of rendering a
// folder of skins is printed as a ratio to that of rendering one skin.
#include "BenchSupport.h"
#include "cli/Cli.h"
#include "cli/core/CheckCommand.h"
#include "demo/DemoGame.h"
#include "platform/Application.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/pictures/Picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int SkinCount = 1000;

QTemporaryDir* gameDir = nullptr;
QList<TSkinTarget> targets;

struct PictureFile {
    QString path;
    bool button = false;
};
std::vector<std::vector<PictureFile>> pictures; // per skin, the files its load decodes

// The demo skins copied under 1,000 names; their pictures stay where they are.
void makeSkins() {
    const QString skins = gameDir->filePath(u"Skins"_s);
    const QStringList originals{u"Keramik.zvs"_s, u"Sumerki.zvs"_s};
    for (int i = 0; i < SkinCount; ++i) {
        const QString file = skins + u"/Copy%1.zvs"_s.arg(i, 4, 10, QChar(u'0'));
        QFile::copy(skins + u'/' + originals[i % 2], file);
        targets.append({file, gameDir->path(), {}, {}, {}, {}});
    }
}

std::vector<PictureFile> picturesOf(const QString& file) {
    const TIniText ini = TIniText::readFile(file);
    const QString bitmaps = u"Bitmaps"_s;
    const auto path = [&](const QString& key, const QString& def) {
        return resolvePath(gameDir->path() + u"\\Skins\\"_s + ini.ReadString(bitmaps, key, def));
    };
    std::vector<PictureFile> files;
    QStringList others = demo::panelKeysInSaveOrder();
    others.prepend(u"Taskbar"_s);
    for (const QString& key : others)
        if (ini.ReadFlag(u"Bitmaps parameters"_s, key + u"Active"_s))
            files.push_back({path(key, key == u"Photo"_s ? u"Default.jpg"_s : QString()), false});
    for (const QString& key : demo::buttonKeys())
        files.push_back({path(key, {}), true});
    return files;
}

template <class Work> void onAllCores(int count, Work&& work) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    const int threads = std::max(1, int(std::thread::hardware_concurrency()));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                work(i);
        });
    for (std::thread& t : pool)
        t.join();
}

void BM_DecodeSkinPictures(benchmark::State& state) {
    for (auto _ : state) {
        onAllCores(int(pictures.size()), [](int i) {
            for (const PictureFile& f : pictures[size_t(i)]) {
                if (f.button)
                    benchmark::DoNotOptimize(TPicture::readBitmap(f.path));
                else
                    benchmark::DoNotOptimize(TPicture::fromFile(f.path));
            }
        });
    }
}
BENCHMARK(BM_DecodeSkinPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_CheckSkins(benchmark::State& state) {
    for (auto _ : state) {
        const QList<TSkinReport> reports = checkSkins(targets);
        if (anyError(reports))
            state.SkipWithError("the demo skins should check clean");
    }
}
BENCHMARK(BM_CheckSkins)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Rendering a folder at the largest scale (30 MB a picture): each picture goes to its file as
// it is made, so the memory a folder takes must not follow the number of its skins.
constexpr int RenderedSkins = 40;

// A demo game whose Skins folder holds `count` copies of one skin.
void writeGameWithSkins(const QString& folder, int count) {
    demo::writeGameFolder(folder);
    const QString skins = folder + u"/Skins/"_s;
    QFile::remove(skins + u"Sumerki.zvs"_s);
    for (int i = 1; i < count; ++i)
        QFile::copy(skins + u"Keramik.zvs"_s, skins + u"Copy%1.zvs"_s.arg(i));
}

long renderPeakKb(const QString& game) {
    const QTemporaryDir out;
    return peakKb([&] {
        QString text;
        QTextStream stream(&text);
        runSkinTool({u"render"_s, game + u"/Skins"_s, u"--out"_s, out.path(), u"--scale"_s, u"4"_s},
                    stream, stream);
    });
}

struct RenderPeaks {
    long one = -1;
    long many = -1;
};

RenderPeaks measureRenderPeaks() {
#ifdef __GLIBC__
    // Every large buffer is mapped and returned at once, so both renders start alike.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    const QTemporaryDir one;
    const QTemporaryDir many;
    writeGameWithSkins(one.path(), 1);
    writeGameWithSkins(many.path(), RenderedSkins);
    renderPeakKb(one.path()); // what the first window sets up once does not count
    return {renderPeakKb(one.path()), renderPeakKb(many.path())};
}

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    TApplication app(argc, argv);
    const RenderPeaks peaks = measureRenderPeaks();
    keepPictureBuffersMapped();
    QTemporaryDir dir;
    gameDir = &dir;
    demo::writeGameFolder(dir.path());
    makeSkins();
    for (const TSkinTarget& t : targets)
        pictures.push_back(picturesOf(t.file));
    const int status =
        runWithRatios(argc, argv, {{"BM_CheckSkins", "BM_DecodeSkinPictures"}}, {.realTime = true});
    if (peaks.one > 0 && peaks.many >= 0)
        std::printf("peak memory render --scale 4: %d skins %ld KB / 1 skin %ld KB = %.3f\n",
                    RenderedSkins, peaks.many, peaks.one, double(peaks.many) / double(peaks.one));
    return status;
}
