// Painting one picture button: composing its frame off screen and putting it on the screen,
// against a plain copy of the same pixels. Run with the offscreen platform; the ratios to
// the baselines are printed after the table.

#include "BenchSupport.h"
#include "controls/BmpButton.h"
#include "controls/core/BmpButtonCore.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr QRgb Magenta = 0xFF00FF;
constexpr QRgb Background = 0x336699;

// Four frames; every third pixel has the key colour, so a colour-key copy has work to do.
QImage makeStrip(int cell) {
    QImage strip(4 * cell, cell, QImage::Format_RGB32);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < 4 * cell; ++x)
            strip.setPixel(x, y, (x + y) % 3 == 0 ? Magenta : qRgb(x * 3 % 256, y * 5 % 256, 90));
    return strip;
}

// Stands for the window's backing store.
QImage makeScreen(int cell) {
    QImage screen(cell, cell, QImage::Format_RGB32);
    screen.fill(Qt::black);
    return screen;
}

void BM_PlainCopy(benchmark::State& state) {
    const int cell = int(state.range(0));
    const QImage strip = makeStrip(cell);
    QImage screen = makeScreen(cell);
    for (auto _ : counted(state)) {
        QPainter painter(&screen);
        painter.drawImage(QPoint(0, 0), strip, QRect(2 * cell, 0, cell, cell));
    }
    benchmark::DoNotOptimize(screen.constBits());
}

void BM_ComposeAndCopy(benchmark::State& state) {
    const int cell = int(state.range(0));
    const QImage strip = makeStrip(cell);
    QImage screen = makeScreen(cell);
    QImage surface(cell, cell, QImage::Format_RGB32);
    TBmpButtonCore core;
    core.transparent = state.range(1) != 0;
    core.updateGeometry(strip, {cell, cell});
    for (auto _ : counted(state)) {
        core.compose(strip, TBmpButtonCore::MouseOver, Background, false, surface);
        QPainter painter(&screen);
        painter.drawImage(QPoint(0, 0), surface, core.frameRect());
    }
    benchmark::DoNotOptimize(screen.constBits());
}

// A widget that paints the same frame with one copy: the baseline for a real paint event.
class TPlainImageWidget : public QWidget {
public:
    explicit TPlainImageWidget(const QImage& frame) : m_frame(frame) { resize(frame.size()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_frame);
    }

private:
    QImage m_frame;
};

void BM_PlainWidgetPaint(benchmark::State& state) {
    const int cell = int(state.range(0));
    TPlainImageWidget widget(makeStrip(cell).copy(2 * cell, 0, cell, cell));
    QImage screen = makeScreen(cell);
    for (auto _ : counted(state))
        widget.render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
}

void BM_ButtonPaint(benchmark::State& state) {
    const int cell = int(state.range(0));
    TBmpButton button;
    button.setColor(0x996633);
    button.setAutoSize(true);
    button.setTransparent(state.range(1) != 0);
    button.setImage(makeStrip(cell));
    QImage screen = makeScreen(cell);
    for (auto _ : counted(state))
        button.render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
}

BENCHMARK(BM_PlainCopy)->Arg(16)->Arg(64);
BENCHMARK(BM_ComposeAndCopy)->ArgsProduct({{16, 64}, {0, 1}});
BENCHMARK(BM_PlainWidgetPaint)->Arg(16)->Arg(64);
BENCHMARK(BM_ButtonPaint)->ArgsProduct({{16, 64}, {0, 1}});

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    QApplication app(argc, argv);
    return runWithRatios(
        argc, argv,
        {{"BM_ComposeAndCopy", "BM_PlainCopy"}, {"BM_ButtonPaint", "BM_PlainWidgetPaint"}});
}
