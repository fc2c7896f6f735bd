// A whole save of the demo skin under a new name, beside a baseline that writes the same final
// files plainly, each synced once; the same save into a Skins folder that holds 10,000 skins,
// beside the save into one that holds the demo's two; and how many files a save over an
// existing skin replaces when one picture changed.
#include "BenchSupport.h"
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/files/FileNames.h"
#include "skin/core/Skin.h"
#include "skin/core/SkinSave.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QTemporaryDir* gameDir = nullptr;
const QString SkinName = QStringLiteral("Копия");

TMainForm* form = nullptr;
QTemporaryDir* crowdedGameDir = nullptr; // the demo game with 10,000 skins
const QString NewName = QStringLiteral("Новый");

// Saves the mock-up's skin under a name no skin in `game` has yet, and removes it again
// outside the timing, so that every round saves a new skin beside the same folder.
void saveUnderNewName(benchmark::State& state, const QString& game) {
    const TSkin skin = form->skin();
    const QString skins = game + QStringLiteral("/Skins/");
    for (auto _ : state) {
        saveSkin(skin, QDir::toNativeSeparators(game), NewName);
        state.PauseTiming();
        QDir(skins + NewName).removeRecursively();
        QFile::remove(skins + NewName + QStringLiteral(".zvs"));
        state.ResumeTiming();
    }
}

void BM_SaveSkin(benchmark::State& state) {
    saveUnderNewName(state, gameDir->path());
}
BENCHMARK(BM_SaveSkin)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_SaveSkinBeside10000Skins(benchmark::State& state) {
    saveUnderNewName(state, crowdedGameDir->path());
}
BENCHMARK(BM_SaveSkinBeside10000Skins)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

// The files one save under a new name leaves: the skin file and every picture of its folder.
std::vector<std::pair<QString, QByteArray>> savedFiles() {
    const QString skins = gameDir->filePath(QStringLiteral("Skins"));
    saveSkin(form->skin(), QDir::toNativeSeparators(gameDir->path()), SkinName);
    std::vector<std::pair<QString, QByteArray>> files;
    QDirIterator it(skins + u'/' + SkinName, QDir::Files);
    QStringList paths{skins + u'/' + SkinName + QStringLiteral(".zvs")};
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.emplace_back(QDir(skins).relativeFilePath(path), file.readAll());
    }
    return files;
}

// Each file opened, truncated, written, synced and closed, over the files of the last round.
void BM_WriteFilesPlainly(benchmark::State& state) {
    const auto files = savedFiles();
    QTemporaryDir target;
    QDir(target.path()).mkdir(SkinName);
    for (auto _ : state) {
        for (const auto& [name, bytes] : files) {
            const int fd = ::open(QFile::encodeName(target.filePath(name)).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
            ::fdatasync(fd);
            ::close(fd);
        }
    }
}
BENCHMARK(BM_WriteFilesPlainly)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// 9,998 skins beside the demo's two, each a skin file and its folder, as many as a player
// who collects skins may keep.
void addSkins(const QString& game) {
    const QDir skins(game + QStringLiteral("/Skins"));
    for (int i = 0; i < 9998; ++i) {
        const QString name = QStringLiteral("Скин %1").arg(i, 5, 10, QLatin1Char('0'));
        skins.mkdir(name);
        QFile file(skins.filePath(name + QStringLiteral(".zvs")));
        file.open(QIODevice::WriteOnly);
    }
}

// Every file below `dir` and which file of the disk it is: a replaced file is another one.
std::map<QString, QByteArray> fileIdentities(const QString& dir) {
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = fileIdentity(path);
    }
    return files;
}

// Saves the skin over itself, changes one panel's picture and saves again; prints how many
// of the skin's files that second save replaced.
void printFilesReplacedByOneChange() {
    QTemporaryDir dir;
    demo::writeGameFolder(dir.path());
    TMainForm editor(nullptr, false);
    editor.setGameDir(QDir::toNativeSeparators(dir.path()));
    LoadSkin(editor, editor.gameDir() + QStringLiteral("\\Skins\\Keramik.zvs"));
    saveSkin(editor.skin(), editor.gameDir(), QStringLiteral("Keramik"));
    const QString skins = dir.filePath(QStringLiteral("Skins"));
    const auto before = fileIdentities(skins + QStringLiteral("/Keramik"));
    const QByteArray skinFile = fileIdentity(skins + QStringLiteral("/Keramik.zvs"));
    // A bitmap in the Pirate panel, where the skin has a metafile: the skin file names it.
    editor.images()[3]->setPicture(
        TPicture::fromFile(skins + QStringLiteral("/Sumerki/Internet.bmp")));
    saveSkin(editor.skin(), editor.gameDir(), QStringLiteral("Keramik"));
    const auto after = fileIdentities(skins + QStringLiteral("/Keramik"));
    int replaced = fileIdentity(skins + QStringLiteral("/Keramik.zvs")) != skinFile ? 1 : 0;
    for (const auto& [path, identity] : after) {
        const auto old = before.find(path);
        replaced += old == before.end() || old->second != identity ? 1 : 0;
    }
    std::printf(
        "files a save over an existing skin replaced after one picture changed: %d of %zu\n",
        replaced, after.size() + 1);
}

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    gameDir = &dir;
    demo::writeGameFolder(dir.path());
    QTemporaryDir crowded;
    crowdedGameDir = &crowded;
    demo::writeGameFolder(crowded.path());
    addSkins(crowded.path());
    TMainForm mainForm(nullptr, false);
    mainForm.setGameDir(QDir::toNativeSeparators(dir.path()));
    LoadSkin(mainForm, mainForm.gameDir() + QStringLiteral("\\Skins\\Keramik.zvs"));
    form = &mainForm;
    printFilesReplacedByOneChange();
    return runWithRatios(
        argc, argv,
        {{"BM_SaveSkin", "BM_WriteFilesPlainly"}, {"BM_SaveSkinBeside10000Skins", "BM_SaveSkin"}},
        {.realTime = true, .interleaved = true});
}
