// A whole save of the demo skin, beside a baseline that writes the same final files plainly,
// each synced once.
#include "BenchSupport.h"
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/Modal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

namespace {

QTemporaryDir* gameDir = nullptr;
const QString SkinName = QStringLiteral("Копия");

// Names the skin and declines the default-skin question.
class TSaveAnswers : public TModalSeam {
public:
    TMsgResult messageBox(QWidget*, const QString&, const QString&, TMsgIcon,
                          TMsgButtons) override {
        return TMsgResult::No;
    }
    std::optional<QString> inputQuery(QWidget*, const QString&, const QString&,
                                      const QString&) override {
        return SkinName;
    }
    std::optional<QString> openPicture(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openArchive(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QString> saveArchive(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<TFontChoice> chooseFont(QWidget*, const TFontChoice&) override {
        return std::nullopt;
    }
    std::optional<TColor> chooseColor(QWidget*, TColor) override { return std::nullopt; }
    std::optional<QPoint> choosePosition(QWidget*, QPoint) override { return std::nullopt; }
    void showModal(QDialog*) override {}
    void shellOpen(QWidget*, const QString&, const QString&) override {}
};

TMainForm* form = nullptr;

void BM_SaveSkin(benchmark::State& state) {
    for (auto _ : state)
        form->N5Click();
}
BENCHMARK(BM_SaveSkin)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The files one save leaves: the skin file and every picture of its folder.
std::vector<std::pair<QString, QByteArray>> savedFiles() {
    const QString skins = gameDir->filePath(QStringLiteral("Skins"));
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

} // namespace

int main(int argc, char** argv) {
    useOffscreenByDefault();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    gameDir = &dir;
    demo::writeGameFolder(dir.path());
    installModal(std::make_unique<TSaveAnswers>());
    TMainForm mainForm(nullptr, false);
    mainForm.setGameDir(QDir::toNativeSeparators(dir.path()));
    LoadSkin(mainForm, mainForm.gameDir() + QStringLiteral("\\Skins\\Keramik.zvs"));
    form = &mainForm;
    mainForm.N5Click(); // the files the baseline writes
    return runWithRatios(argc, argv, {{"BM_SaveSkin", "BM_WriteFilesPlainly"}}, {.realTime = true});
}
