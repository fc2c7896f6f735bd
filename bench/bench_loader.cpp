// Loading the demo skin into the mock-up, beside a baseline that only reads and decodes the
// same picture files and keeps them.
#include "BenchSupport.h"
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/pictures/Picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir* gameDir = nullptr;

QString skinsPath() {
    return QDir::toNativeSeparators(gameDir->path()) + QStringLiteral("\\Skins\\");
}

// The picture files the Keramik skin names, and whether each is a menu button's.
std::vector<std::pair<QString, bool>> skinPictures() {
    const TIniFile ini(skinsPath() + QStringLiteral("Keramik.zvs"));
    std::vector<std::pair<QString, bool>> files;
    for (const QString& key : demo::buttonKeys())
        files.emplace_back(
            resolvePath(skinsPath() + ini.ReadString(QStringLiteral("Bitmaps"), key, {})), true);
    QStringList others = demo::panelKeysInSaveOrder();
    others.prepend(QStringLiteral("Taskbar"));
    for (const QString& key : others) {
        const QString value = ini.ReadString(QStringLiteral("Bitmaps"), key, {});
        if (!value.isEmpty())
            files.emplace_back(resolvePath(skinsPath() + value), false);
    }
    return files;
}

// Each picture replaces the one decoded from its file before, as a load replaces the
// mock-up's pictures: the decoded pictures stay in memory like the mock-up's.
void BM_DecodeSkinPictures(benchmark::State& state) {
    const auto files = skinPictures();
    std::vector<QImage> buttons(files.size());
    std::vector<TPicture> others(files.size());
    for (auto _ : counted(state)) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i].second)
                buttons[i] = TPicture::readBitmap(files[i].first);
            else
                others[i] = TPicture::fromFile(files[i].first);
        }
    }
}
BENCHMARK(BM_DecodeSkinPictures)->Unit(benchmark::kMillisecond)->Repetitions(9);

// One key read as the loader reads each of its keys: the file opened, scanned and closed.
void BM_ReadOneKey(benchmark::State& state) {
    const TIniFile ini(skinsPath() + QStringLiteral("Keramik.zvs"));
    for (auto _ : counted(state))
        benchmark::DoNotOptimize(
            ini.ReadInteger(QStringLiteral("Position"), QStringLiteral("VersionTop"), 0));
}
BENCHMARK(BM_ReadOneKey)->Unit(benchmark::kMicrosecond);

// A key looked up in the demo skin's text, and in the same text after a million short
// lines: the text is indexed once, so both cost alike.
QByteArray demoSkinText(int linesBefore) {
    QFile file(resolvePath(skinsPath() + QStringLiteral("Keramik.zvs")));
    file.open(QIODevice::ReadOnly);
    return QByteArray("x\n").repeated(linesBefore) + file.readAll();
}

void lookUpKey(benchmark::State& state, const QByteArray& text) {
    const TIniText ini(text);
    for (auto _ : counted(state))
        benchmark::DoNotOptimize(
            ini.ReadInteger(QStringLiteral("Position"), QStringLiteral("VersionTop"), 0));
}

void BM_LookUpKey(benchmark::State& state) {
    lookUpKey(state, demoSkinText(0));
}
BENCHMARK(BM_LookUpKey);

void BM_LookUpKeyAfterManyLines(benchmark::State& state) {
    lookUpKey(state, demoSkinText(1 << 20));
}
BENCHMARK(BM_LookUpKeyAfterManyLines);

void BM_LoadSkin(benchmark::State& state) {
    TMainForm form(nullptr, false);
    form.setGameDir(QDir::toNativeSeparators(gameDir->path()));
    for (auto _ : counted(state))
        LoadSkin(form, skinsPath() + QStringLiteral("Keramik.zvs"));
}
BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
    keepPictureBuffersMapped();
    useOffscreenByDefault();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    gameDir = &dir;
    demo::writeGameFolder(dir.path());
    // Run one after the other, the load and its baseline came out up to 15 % apart in either
    // direction depending on which ran first; interleaved, within 4 % of each other's runs.
    return runWithRatios(
        argc, argv,
        {{"BM_LoadSkin", "BM_DecodeSkinPictures"}, {"BM_LookUpKeyAfterManyLines", "BM_LookUpKey"}},
        {.interleaved = true});
}
