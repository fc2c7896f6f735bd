// Checking a folder of 1,000 skins, beside a baseline that only decodes the pictures those
// skins name, on the same number of threads.
#include "BenchSupport.h"
#include "cli/CheckCommand.h"
#include "demo/DemoGame.h"
#include "platform/Application.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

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
        targets.append({file, gameDir->path()});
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

} // namespace

int main(int argc, char** argv) {
    keepPictureBuffersMapped();
    useOffscreenByDefault();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    gameDir = &dir;
    demo::writeGameFolder(dir.path());
    makeSkins();
    for (const TSkinTarget& t : targets)
        pictures.push_back(picturesOf(t.file));
    return runWithRatios(argc, argv, {{"BM_CheckSkins", "BM_DecodeSkinPictures"}},
                         {.realTime = true});
}
