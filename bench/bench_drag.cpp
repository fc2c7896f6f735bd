// Dragging a menu button across the mock-up with the demo skin loaded, against moving a
// plain widget of the same size over the same path in the same window. Each step includes
// the repaint of what the move uncovered and covered.
#include "BenchSupport.h"
#include "controls/BmpButton.h"
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/Image.h"

#include <QAction>
#include <QDir>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>

namespace {

TMainForm* form = nullptr;

// Adds up the area of every paint event, to show how much each step paints.
class TPaintedArea : public QObject {
public:
    TPaintedArea() { QCoreApplication::instance()->installEventFilter(this); }
    ~TPaintedArea() override { QCoreApplication::instance()->removeEventFilter(this); }
    double pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += double(r.width()) * r.height();
        return false;
    }
};

// Runs `step` over the path once more, outside the timing, counting what it paints.
template <class Step>
void reportPainted(benchmark::State& state, const std::vector<QPoint>& path, Step step) {
    const TPaintedArea painted;
    for (const QPoint& to : path)
        step(to);
    state.counters["painted_px_per_step"] = painted.pixels / double(path.size());
}

// A zigzag over the stretched Software and Pirate panels and a stretched JPEG, and back.
std::vector<QPoint> dragPath() {
    std::vector<QPoint> path;
    for (int x = 20; x <= 560; x += 3)
        path.emplace_back(x, 40 + (x / 2) % 360);
    for (int x = 560; x >= 20; x -= 3)
        path.emplace_back(x, 400 - (x / 2) % 360);
    return path;
}

// How the editor's own marks take part in a drag.
enum class Marks {
    None,     // no frame, no coordinates: the drag as the mock-up alone paints it
    Shown,    // the current element's frame and the coordinates beside it
    Snapping, // those and snapping, with its guides
};

// One drag along the whole path, each pointer move as the window delivers it during a drag:
// through the button's event filter into the move handler, then the repaint.
void dragButton(benchmark::State& state, Marks marks) {
    TBmpButton* button = form->buttons()[1];
    QWidget* coordinates = form->findChild<QWidget*>(QStringLiteral("Coordinates"));
    coordinates->setAttribute(Qt::WA_DontShowOnScreen, marks == Marks::None);
    if (form->snapping() != (marks == Marks::Snapping))
        form->actions().Snapping->trigger();
    const QPoint grab(5, 3);
    const auto step = [&](QPoint to) {
        const QPoint pointer = to + grab;
        const QPointF local = QPointF(pointer - button->pos());
        QMouseEvent move(QEvent::MouseMove, local, QPointF(pointer), QPointF(pointer), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        QCoreApplication::processEvents();
    };
    const auto path = dragPath();
    form->BmpButton1MouseDown(button, Qt::LeftButton, Qt::NoModifier, grab.x(), grab.y());
    if (marks == Marks::None)
        form->setCurrentElement(nullptr);
    for (auto _ : state)
        for (const QPoint& to : path)
            step(to);
    reportPainted(state, path, step);
    form->BmpButton1MouseUp(button, Qt::LeftButton, Qt::NoModifier, grab.x(), grab.y());
}

void BM_DragButton(benchmark::State& state) {
    dragButton(state, Marks::Shown);
}
void BM_DragButtonUnmarked(benchmark::State& state) {
    dragButton(state, Marks::None);
}
void BM_DragButtonSnapping(benchmark::State& state) {
    dragButton(state, Marks::Snapping);
}

void BM_MovePlainWidget(benchmark::State& state) {
    QWidget plain(form->clientArea());
    plain.resize(form->buttons()[1]->size());
    plain.show();
    const auto step = [&](QPoint to) {
        plain.move(to);
        QCoreApplication::processEvents();
    };
    const auto path = dragPath();
    for (auto _ : state)
        for (const QPoint& to : path)
            step(to);
    reportPainted(state, path, step);
}

BENCHMARK(BM_DragButton)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragButtonUnmarked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DragButtonSnapping)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MovePlainWidget)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    demo::writeGameFolder(dir.path());
    TMainForm window(nullptr, false);
    form = &window;
    window.setGameDir(QDir::toNativeSeparators(dir.path()));
    LoadSkin(window, window.gameDir() + QStringLiteral("\\Skins\\Keramik.zvs"));
    // Software opens under a folded Computer panel; a JPEG panel is stretched as well.
    window.GroupBox2Click();
    window.GroupBox3Click();
    window.images()[7]->setStretch(true);
    window.show();
    QCoreApplication::processEvents();

    // The marks' cost is each marked drag's ratio to the unmarked one.
    return runWithRatios(argc, argv,
                         {{"BM_DragButton", "BM_DragButtonUnmarked"},
                          {"BM_DragButtonSnapping", "BM_DragButtonUnmarked"},
                          {"BM_DragButtonUnmarked", "BM_MovePlainWidget"}},
                         {.interleaved = true});
}
