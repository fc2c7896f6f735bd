// Opening the skin chooser on a Skins folder of 10,000 skin files (the list rebuilt and the
// first skin's details read), beside a bare listing of the same folder.
#include "BenchSupport.h"
#include "catalogue/Skn.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/base/CodePage.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// The folder's size; BM_OpenChooser also checks that its list shows exactly this many.
constexpr int SkinCount = 10000;
// Set in main before the skins are written and before any benchmark runs.
QTemporaryDir* gameDir = nullptr;

QString skinsFolder() {
    return gameDir->filePath(QStringLiteral("Skins"));
}

void writeSkins() {
    QDir(gameDir->path()).mkdir(QStringLiteral("Skins"));
    for (int i = 0; i < SkinCount; ++i) {
        // Five zero-padded digits, so i = 42 gives "Skin 00042.zvs" and the names sort in numeric
        // order.
        QFile file(skinsFolder() + QStringLiteral("/Skin %1.zvs").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark's skins");
        // Written in CP1251 with CRLF lines, and each file has its own author, mail and comment.
        file.write(toCp1251(QStringLiteral("[Style]\r\nTextSize=8\r\n[About]\r\nAuthor=Автор %1\r\n"
                                           "Mail=skin%1@example.org\r\nComment=Скин номер %1\r\n")
                                .arg(i)));
    }
}

void BM_ListFolder(benchmark::State& state) {
    // A listing of every entry with no sorting: the least work the chooser could do to enumerate
    // the folder.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QDir(skinsFolder())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::NoSort));
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_OpenChooser(benchmark::State& state) {
    // The form and chooser are built once, outside the loop, so only the search is timed; each
    // call rebuilds the whole list.
    TMainForm form(nullptr, false);
    form.setGameDir(QDir::toNativeSeparators(gameDir->path()));
    TChSkin chooser(&form);
    for (auto _ : state)
        chooser.SearchExecuteExecute();
    // Checked after the loop against the list left by the last rebuild.
    if (chooser.ListBox1()->count() != SkinCount)
        state.SkipWithError("not every skin was listed");
}
BENCHMARK(BM_OpenChooser)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    gameDir = &dir;
    writeSkins();
    return runWithRatios(argc, argv, {{"BM_OpenChooser", "BM_ListFolder"}});
}
