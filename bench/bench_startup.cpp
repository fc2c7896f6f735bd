// Start-up as the program makes it (the three windows, the demo skin applied, the first frame
// of the main window drawn), beside the floor of what it shows: a plain window with the same
// texts at the same places in the same fonts, each set once, and the same pictures decoded
// and drawn at the same places.
//
// After the table, the peak memory of each, started in a process of its own and left idle,
// is printed as a ratio too. `--once=editor` or `--once=plain` makes one of them once after
// both have run, inside `measuredOnce`, for counting instructions:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredOnce*'
//     bench_startup --once=editor
#include "BenchSupport.h"
#include "controls/BmpButton.h"
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/pictures/Picture.h"
#include "shell/Startup.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct TShownText {
    QString text;
    QRect place; // in the client area
    QFont font;
    QColor color;
};

struct TShownPicture {
    QString file;
    bool strip = false; // a menu button's strip: its first frame shows
    QRect place;
    bool stretch = false;
    bool center = false;
    bool transparent = false;
};

// What the editor's main window shows once it has started.
struct TShown {
    QStringList menus;
    std::vector<TShownText> texts;
    std::vector<TShownPicture> pictures;
    QColor window;
};
TShown shown;

QRect inClient(const QWidget* widget, const QWidget* client, QRect rect) {
    return rect.translated(widget->mapTo(client, QPoint(0, 0)));
}

TShown readShown(const TMainForm& form) {
    TShown s;
    const QWidget* client = form.clientArea();
    for (const QAction* menu : form.menuBar()->actions())
        s.menus << menu->text();
    for (const QLabel* label : client->findChildren<QLabel*>())
        if (label->isVisibleTo(&form) && !label->text().isEmpty())
            s.texts.push_back({label->text(), inClient(label, client, label->rect()), label->font(),
                               label->palette().color(QPalette::WindowText)});
    for (const QGroupBox* box : client->findChildren<QGroupBox*>()) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        s.texts.push_back({box->title(), inClient(box, client, title), box->font(),
                           box->palette().color(QPalette::WindowText)});
    }
    for (size_t i = 1; i < form.images().size(); ++i) {
        const TImage* image = form.images()[i];
        if (!image->picture().isEmpty())
            s.pictures.push_back({image->picture().sourceFile(), false, image->geometry(),
                                  image->stretch(), image->center(), image->transparent()});
    }
    for (size_t i = 1; i < form.buttons().size(); ++i) {
        const TBmpButton* button = form.buttons()[i];
        s.pictures.push_back({TPicture::sourceOf(button->image()), true, button->geometry()});
    }
    for (TShownPicture& picture : s.pictures)
        picture.place = inClient(picture.strip ? static_cast<const QWidget*>(client)
                                               : form.images()[1]->parentWidget(),
                                 client, picture.place);
    s.window = client->palette().color(QPalette::Window);
    return s;
}

// A decoded picture drawn into its place.
class TPlainPicture : public QWidget {
public:
    TPlainPicture(QWidget* parent, const TShownPicture& shown)
        : QWidget(parent), m_shown(shown),
          m_strip(shown.strip ? TPicture::readBitmap(shown.file) : QImage()),
          m_picture(shown.strip ? TPicture() : TPicture::fromFile(shown.file)) {
        setGeometry(shown.place);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_shown.strip) {
            painter.drawImage(rect(), m_strip, QRect(0, 0, m_strip.width() / 4, m_strip.height()));
            return;
        }
        QRect target = rect();
        if (!m_shown.stretch) {
            target.setSize(m_picture.size());
            if (m_shown.center)
                target.moveCenter(rect().center());
        }
        m_picture.draw(painter, target, m_shown.transparent);
    }

private:
    TShownPicture m_shown;
    QImage m_strip;
    TPicture m_picture;
};

std::unique_ptr<QMainWindow> startPlain() {
    auto window = std::make_unique<QMainWindow>();
    for (const QString& menu : shown.menus)
        window->menuBar()->addMenu(menu);
    auto* client = new QWidget(window.get());
    client->setFixedSize(800, 600);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, shown.window);
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    window->setCentralWidget(client);
    for (const TShownPicture& picture : shown.pictures)
        new TPlainPicture(client, picture);
    for (const TShownText& text : shown.texts) {
        auto* label = new QLabel(text.text, client);
        label->setFont(text.font);
        QPalette colored = label->palette();
        colored.setColor(QPalette::WindowText, text.color);
        label->setPalette(colored);
        label->setGeometry(text.place);
    }
    benchmark::DoNotOptimize(window->grab());
    return window;
}

TWindows startEditor() {
    TWindows windows = CreateWindows();
    benchmark::DoNotOptimize(windows.mainForm->grab());
    return windows;
}

void BM_PlainWindow(benchmark::State& state) {
    for (auto _ : state)
        startPlain();
}
BENCHMARK(BM_PlainWindow)->Unit(benchmark::kMillisecond)->Repetitions(9);

void BM_Startup(benchmark::State& state) {
    for (auto _ : state)
        startEditor();
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->Repetitions(9);

// Kept out of line so that callgrind can count this call alone.
Q_NEVER_INLINE void measuredOnce(bool editor) {
    if (editor)
        startEditor();
    else
        startPlain();
}

// The process's peak memory once the window is up and the event loop idle.
long idlePeakKb(bool editor) {
    TWindows windows;
    std::unique_ptr<QMainWindow> plain;
    if (editor)
        windows = startEditor();
    else
        plain = startPlain();
    QCoreApplication::processEvents();
    return statusKb("VmHWM");
}

QDataStream& operator<<(QDataStream& out, const TShownText& t) {
    return out << t.text << t.place << t.font << t.color;
}
QDataStream& operator>>(QDataStream& in, TShownText& t) {
    return in >> t.text >> t.place >> t.font >> t.color;
}
QDataStream& operator<<(QDataStream& out, const TShownPicture& p) {
    return out << p.file << p.strip << p.place << p.stretch << p.center << p.transparent;
}
QDataStream& operator>>(QDataStream& in, TShownPicture& p) {
    return in >> p.file >> p.strip >> p.place >> p.stretch >> p.center >> p.transparent;
}

// The plain window's process learns what to show from a file, without making the editor.
void saveShown(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the benchmark's description of the window");
    QDataStream out(&file);
    out << shown.menus << qsizetype(shown.texts.size());
    for (const TShownText& text : shown.texts)
        out << text;
    out << qsizetype(shown.pictures.size());
    for (const TShownPicture& picture : shown.pictures)
        out << picture;
    out << shown.window;
}

void loadShown(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the benchmark's description of the window");
    QDataStream in(&file);
    qsizetype count = 0;
    in >> shown.menus >> count;
    shown.texts.resize(size_t(count));
    for (TShownText& text : shown.texts)
        in >> text;
    in >> count;
    shown.pictures.resize(size_t(count));
    for (TShownPicture& picture : shown.pictures)
        in >> picture;
    in >> shown.window;
}

// Each in a fresh process of its own: in this one, memory freed by earlier runs would be
// reused and hide what a start-up takes.
void printPeakRatio(const QString& program, const QString& gameDir, const QString& shownFile) {
    constexpr int Runs = 3;
    std::vector<double> ratios;
    for (int run = 0; run < Runs; ++run) {
        long kb[2] = {};
        for (int editor = 0; editor < 2; ++editor) {
            QProcess child;
            child.start(program,
                        {editor ? QStringLiteral("--peak=editor") : QStringLiteral("--peak=plain"),
                         gameDir, shownFile});
            if (!child.waitForFinished(-1) || child.exitCode() != 0)
                return;
            kb[editor] = child.readAllStandardOutput().trimmed().toLong();
        }
        if (kb[0] <= 0)
            return;
        ratios.push_back(double(kb[1]) / double(kb[0]));
        std::printf("peak memory at idle: start-up %ld KB / plain window %ld KB = %.3f\n", kb[1],
                    kb[0], ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("peak memory at idle, median ratio = %.3f\n", ratios[ratios.size() / 2]);
}

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    TApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode.startsWith(QStringLiteral("--peak=")) && argc == 4) {
        const bool editor = mode.endsWith(QStringLiteral("editor"));
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
        if (!editor)
            loadShown(QString::fromLocal8Bit(argv[3]));
        std::printf("%ld\n", idlePeakKb(editor));
        return 0;
    }

    QTemporaryDir dir;
    demo::writeGameFolder(dir.path());
    QDir::setCurrent(dir.path());
    {
        const TWindows reference = CreateWindows();
        shown = readShown(*reference.mainForm);
    }
    if (mode.startsWith(QStringLiteral("--once="))) {
        startEditor();
        startPlain();
        measuredOnce(mode.endsWith(QStringLiteral("editor")));
        return 0;
    }
    const int status =
        runWithRatios(argc, argv, {{"BM_Startup", "BM_PlainWindow"}}, {.interleaved = true});
    const QString shownFile = dir.filePath(QStringLiteral("shown.bin"));
    saveShown(shownFile);
    printPeakRatio(QCoreApplication::applicationFilePath(), dir.path(), shownFile);
    return status;
}
