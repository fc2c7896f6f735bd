// Importing an archive of 20 demo skins into a game, beside a baseline that only extracts
// the same archive into a folder with libzip. The import also checks every entry, loads every
// skin by the loader's rules and writes through the save's transaction.
#include "BenchSupport.h"
#include "demo/DemoGame.h"
#include "platform/Application.h"
#include "platform/archive/ZipArchive.h"
#include "platform/base/CodePage.h"
#include "skin/core/SkinArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// Import must return exactly this many skins, and removeImported deletes the same twenty names
// after each run.
constexpr int SkinCount = 20;

// Points at main's temporary folder, set before makeArchive and before any benchmark runs; it
// holds the game, the archive and the extracted copy.
QTemporaryDir* work = nullptr;
QString archivePath;

// An unreadable file yields an empty array, so makeArchive would add an empty entry rather than
// stop.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The demo skins under 20 names, each with its own pictures.
void makeArchive() {
    const QString skins = work->filePath(u"game/Skins"_s);
    const QStringList originals{u"Keramik"_s, u"Sumerki"_s};
    TZipWriter zip;
    // Even indices copy Keramik and odd ones Sumerki; the name is zero-padded to two digits, so i
    // = 7 gives "Skin07".
    for (int i = 0; i < SkinCount; ++i) {
        const QString from = originals[i % 2];
        const QString name = u"Skin%1"_s.arg(i, 2, 10, QChar(u'0'));
        QByteArray skin = readAll(skins + u'/' + from + u".zvs"_s);
        // Replaces the original name followed by a backslash with the new one in the skin's CP1251
        // text, so the copied skin names its own folder of pictures, added just below.
        skin.replace(toCp1251(from + u'\\'), toCp1251(name + u'\\'));
        zip.addFile(name + u".zvs"_s, skin);
        QDirIterator it(skins + u'/' + from, QDir::Files);
        while (it.hasNext()) {
            const QString picture = it.next();
            zip.addFile(name + u'/' + it.fileName(), readAll(picture));
        }
    }
    archivePath = work->filePath(u"Skins.zip"_s);
    QFile file(archivePath);
    // A failed open or write stops the program, since every benchmark reads this archive.
    if (!file.open(QIODevice::WriteOnly) || file.write(zip.finish()) < 0)
        qFatal("cannot write the archive");
}

// Removes what a run wrote, outside the timing, so that every run writes into the same game.
void removeImported(benchmark::State& state) {
    // Pausing keeps the deletions out of the measured time of the iteration.
    state.PauseTiming();
    QDir skins(work->filePath(u"game/Skins"_s));
    for (int i = 0; i < SkinCount; ++i) {
        const QString name = u"Skin%1"_s.arg(i, 2, 10, QChar(u'0'));
        skins.remove(name + u".zvs"_s);
        QDir(skins.filePath(name)).removeRecursively();
    }
    // The extracted folder goes too, so one helper serves both benchmarks.
    QDir(work->filePath(u"extracted"_s)).removeRecursively();
    state.ResumeTiming();
}

void BM_ExtractWithLibzip(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(archivePath);
    const QDir out(work->filePath(u"extracted"_s));
    for (auto _ : state) {
        int error = 0;
        // The archive is opened again on every iteration, so the baseline pays for opening it just
        // as the import does.
        zip_t* zip = zip_open(path.constData(), ZIP_RDONLY, &error);
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const QString name = QString::fromUtf8(zip_get_name(zip, i, 0));
            zip_stat_t stat;
            zip_stat_index(zip, i, 0, &stat);
            QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
            zip_file_t* file = zip_fopen_index(zip, i, 0);
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
            // Creates the entry's folder first: "Skin03/a.bmp" needs "Skin03"; a top-level ".zvs"
            // gives ".", which is the output folder itself.
            out.mkpath(QFileInfo(name).path());
            QFile target(out.filePath(name));
            if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size())
                state.SkipWithError("cannot write");
        }
        zip_discard(zip);
        removeImported(state);
    }
}
// Wall-clock time, matching the realTime option in main, since the work is mostly file input and
// output.
BENCHMARK(BM_ExtractWithLibzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_ImportArchive(benchmark::State& state) {
    const QString game = work->filePath(u"game"_s);
    for (auto _ : state) {
        // The callback answers yes to every name it is asked about; anything but twenty imported
        // skins marks the case as failed.
        if (importSkins(archivePath, game, [](const QString&) { return true; }).size() != SkinCount)
            state.SkipWithError("not every skin was imported");
        removeImported(state);
    }
}
BENCHMARK(BM_ImportArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    QTemporaryDir dir;
    work = &dir;
    // The game folder must exist before makeArchive reads the demo skins from it.
    demo::writeGameFolder(dir.filePath(u"game"_s));
    makeArchive();
    return runWithRatios(argc, argv, {{"BM_ImportArchive", "BM_ExtractWithLibzip"}},
                         {.realTime = true});
}
