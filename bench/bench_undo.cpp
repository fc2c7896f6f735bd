// Undo and redo of applying the demo's second skin over the first, against loading that skin
// in the same run; and the memory a thousand drags add to the history.
#include "BenchSupport.h"
#include "controls/BmpButton.h"
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

TMainForm* form = nullptr;

QString skinFile(const char* name) {
    return form->gameDir() + QStringLiteral("\\Skins\\") + QLatin1String(name) +
           QStringLiteral(".zvs");
}

// Paints what is due, timed only with `painted`: the screen update both ways share.
void paintDue(benchmark::State& state, bool painted) {
    if (!painted)
        state.PauseTiming();
    QCoreApplication::processEvents();
    if (!painted)
        state.ResumeTiming();
}

// The baseline: Sumerki loaded over Keramik, read and decoded from its files. The loader
// repaints the window itself; with `painted` false, only later paints are left out.
void loadSkin(benchmark::State& state, bool painted) {
    for (auto _ : state) {
        state.PauseTiming();
        LoadSkin(*form, skinFile("Keramik"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        LoadSkin(*form, skinFile("Sumerki"));
        paintDue(state, painted);
    }
}

// The same change taken back and done again from the history.
void undoRedoSkin(benchmark::State& state, bool painted) {
    LoadSkin(*form, skinFile("Keramik"));
    LoadSkin(*form, skinFile("Sumerki"));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form->UndoClick();
        paintDue(state, painted);
        form->RedoClick();
        paintDue(state, painted);
    }
}

// Each with the window painted after every command, as a user sees it ...
void BM_LoadSkin(benchmark::State& state) {
    loadSkin(state, true);
}
void BM_UndoRedoSkin(benchmark::State& state) {
    undoRedoSkin(state, true);
}
// ... and the commands alone.
void BM_LoadSkinCall(benchmark::State& state) {
    loadSkin(state, false);
}
void BM_UndoRedoSkinCalls(benchmark::State& state) {
    undoRedoSkin(state, false);
}

// What a thousand one-pixel drags of a button add to the heap (the history's steps), in
// kilobytes; the counter is the figure, the time is not.
void BM_ThousandDrags(benchmark::State& state) {
    TBmpButton* button = form->buttons()[1];
    const auto drag = [&](int dx) {
        form->BmpButton1MouseDown(button, Qt::LeftButton, Qt::NoModifier, 5, 3);
        form->BmpButton1MouseMove(button, Qt::NoModifier, 5 + dx, 3);
        form->BmpButton1MouseUp(button, Qt::LeftButton, Qt::NoModifier, 5, 3);
    };
    drag(1); // the first step allocates what every later one reuses
    double kb = -1;
    for (auto _ : state) {
#ifdef __GLIBC__
        const size_t before = mallinfo2().uordblks;
#endif
        for (int i = 0; i < 1000; ++i)
            drag(i % 2 ? 1 : -1);
#ifdef __GLIBC__
        kb = double(mallinfo2().uordblks - before) / 1024;
#endif
    }
    state.counters["history_kb_per_1000_drags"] = kb;
    state.counters["steps"] = form->undoStack()->count();
}

BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UndoRedoSkin)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadSkinCall)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UndoRedoSkinCalls)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ThousandDrags)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    keepPictureBuffersMapped();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    demo::writeGameFolder(dir.path());
    TMainForm window(nullptr, false);
    form = &window;
    window.setGameDir(QDir::toNativeSeparators(dir.path()));
    window.show();
    QCoreApplication::processEvents();

    return runWithRatios(
        argc, argv,
        {{"BM_UndoRedoSkin", "BM_LoadSkin"}, {"BM_UndoRedoSkinCalls", "BM_LoadSkinCall"}});
}
