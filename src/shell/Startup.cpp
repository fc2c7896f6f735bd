#include "shell/Startup.h"

#include "catalogue/Skn.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/Modal.h"
#include "platform/files/FileNames.h"
#include "platform/files/Paths.h"
#include "shell/About.h"
#include "skin/core/SkinFolder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

namespace {

const QString GameFolderTitle = QStringLiteral("Укажите папку с игрой Зелвора 4");
// The command line's usage, ending every complaint about it.
const QString ArgumentHint =
    QStringLiteral("Укажите папку с игрой Зелвора 4 или файл скина из её папки Skins.");
constexpr int ExitUsage = 2;
const QString GameFolderKey = QStringLiteral("GameFolder");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Why `folder` is no game folder, in the user's words.
QString notGameFolder(const QString& folder, TGameFolderCheck check) {
    QString missing;
    switch (check) {
    case TGameFolderCheck::NoExecutable:
        missing = QStringLiteral("нет файла Zelvora4.exe");
        break;
    case TGameFolderCheck::NoConfig:
        missing = QStringLiteral("нет файла Config.ini");
        break;
    case TGameFolderCheck::NoSkins:
        missing = QStringLiteral("нет папки Skins");
        break;
    case TGameFolderCheck::Ok:
        break;
    }
    return QStringLiteral("«%1» — не папка с игрой Зелвора 4: в ней %2.")
        .arg(shown(folder), missing);
}

// The game folder above `file`'s Skins folder and the skin's name in it, when the path the
// program builds from them (GameDir\Skins\name) leads to this very file.
std::optional<TStartPlace> skinPlace(const QString& file) {
    const QFileInfo info(file);
    const QString game = QFileInfo(info.absolutePath()).absolutePath();
    if (CheckGameFolder(game) != TGameFolderCheck::Ok)
        return std::nullopt;
    const QString built = resolvePath(skinsFilePath(game, info.fileName()));
    if (QFileInfo(built) != info)
        return std::nullopt;
    return TStartPlace{game, info.fileName()};
}

int refuseArguments(const QString& why) {
    const QString text = why + u'\n' + ArgumentHint;
    QTextStream(stderr) << QCoreApplication::applicationName() << QStringLiteral(": ") << text
                        << u'\n';
    Modal().messageBox(nullptr, text, TApplication::title(), TMsgIcon::Error, TMsgButtons::Ok);
    return ExitUsage;
}

// The folder dialog, until it gives a game folder or is cancelled. A refused folder is
// explained, and the dialog opens again there.
std::optional<QString> askGameFolder(QString start) {
    for (;;) {
        const std::optional<QString> chosen = Modal().chooseFolder(nullptr, GameFolderTitle, start);
        if (!chosen)
            return std::nullopt;
        const TGameFolderCheck check = CheckGameFolder(*chosen);
        if (check == TGameFolderCheck::Ok)
            return chosen;
        Modal().messageBox(nullptr, notGameFolder(*chosen, check), GameFolderTitle,
                           TMsgIcon::Warning, TMsgButtons::Ok);
        start = *chosen;
    }
}

// Where the game is when the working directory is not the game folder and no argument
// names one: the remembered folder while it passes the tests, else the folder dialog.
// Empty: stay in the working directory.
QString findGameFolder() {
    const QString remembered = rememberedGameFolder();
    if (!remembered.isEmpty() && CheckGameFolder(remembered) == TGameFolderCheck::Ok)
        return remembered;
    const QString start =
        !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : QDir::homePath();
    const std::optional<QString> chosen = askGameFolder(start);
    if (!chosen)
        return {};
    rememberGameFolder(*chosen);
    return *chosen;
}

// The program's command line: help, version and the one path.
struct TCommandLine {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    TCommandLine() {
        parser.setApplicationDescription(QStringLiteral("Редактор скинов для игры Зелвора 4."));
        parser.addPositionalArgument(
            QStringLiteral("путь"),
            QStringLiteral("Папка с игрой Зелвора 4 или файл скина (.zvs) из её папки Skins."),
            QStringLiteral("[путь]"));
    }

    // Prints the usage or the version and ends the program, when either is asked for.
    void answerHelpOrVersion() {
        if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
            parser.showHelp();
        if (parser.isSet(version))
            parser.showVersion();
    }
};

} // namespace

void AnswerHelpOrVersion(int& argc, char** argv) {
    QCoreApplication core(argc, argv);
    TCommandLine line;
    // A faulty command line is told in the window's words, once the window system is up.
    if (line.parser.parse(QCoreApplication::arguments()))
        line.answerHelpOrVersion();
}

TGameFolderCheck CheckGameFolder(const QString& folder) {
    const QString prefix = folder.isEmpty() ? QString() : folder + u'/';
    if (!QFileInfo(resolvePath(prefix + QStringLiteral("Zelvora4.exe"))).isFile())
        return TGameFolderCheck::NoExecutable;
    if (!QFileInfo(resolvePath(prefix + QStringLiteral("Config.ini"))).isFile())
        return TGameFolderCheck::NoConfig;
    if (!QFileInfo(resolvePath(prefix + QStringLiteral("Skins"))).isDir())
        return TGameFolderCheck::NoSkins;
    return TGameFolderCheck::Ok;
}

std::optional<TStartPlace> placeOfArgument(const QString& argument, QString& why) {
    const QFileInfo info(argument);
    if (!info.exists()) {
        why = QStringLiteral("Нет такого файла или папки: «%1».").arg(shown(argument));
        return std::nullopt;
    }
    // ".." after a link climbs out of where the link leads, not out of the link's folder: the
    // system then opens another place than the path's words name.
    const QString real = realFilePath(argument);
    if (QDir::fromNativeSeparators(argument).split(u'/').contains(QStringLiteral("..")) &&
        real != realFilePath(info.absoluteFilePath())) {
        why = QStringLiteral("«%1» ведёт через ссылку и «..» в «%2», а не туда, куда указывает "
                             "путь. Укажите путь без «..».")
                  .arg(shown(argument), shown(real));
        return std::nullopt;
    }
    const QString path = info.absoluteFilePath();
    if (info.isDir()) {
        const TGameFolderCheck check = CheckGameFolder(path);
        if (check == TGameFolderCheck::Ok)
            return TStartPlace{path, {}};
        why = notGameFolder(path, check);
        return std::nullopt;
    }
    // A link to a skin file counts where the file it leads to lies.
    for (const QString& file : {path, info.canonicalFilePath()})
        if (std::optional<TStartPlace> place = skinPlace(file))
            return place;
    why = QStringLiteral("«%1» — не файл скина: скины лежат в папке Skins папки с игрой.")
              .arg(shown(path));
    return std::nullopt;
}

QString rememberedGameFolder() {
    return programSettings()->value(GameFolderKey).toString();
}

void rememberGameFolder(const QString& folder) {
    programSettings()->setValue(GameFolderKey, folder);
}

TWindows CreateWindows(const QString& startSkin) {
    TWindows windows;
    windows.mainForm = std::make_unique<TMainForm>(nullptr, true, startSkin);
    windows.chooser = new TChSkin(windows.mainForm.get());
    windows.about = new TAbt(windows.mainForm.get());
    windows.mainForm->setDialogs(windows.chooser, windows.about);
    return windows;
}

void showCentred(QWidget& window) {
    window.adjustSize();
    centreOnScreen(window);
    window.show();
}

int RunTessarin(const QStringList& arguments) {
    TApplication::setTitle(QStringLiteral("Тессарин для игры Зелвора 4"));

    TCommandLine line;
    QCommandLineParser& parser = line.parser;
    if (!parser.parse(QStringList{QCoreApplication::applicationFilePath()} + arguments))
        return refuseArguments(parser.errorText());
    line.answerHelpOrVersion();
    const QStringList named = parser.positionalArguments();
    if (named.size() > 1)
        return refuseArguments(
            QStringLiteral("Лишние аргументы: %1.").arg(named.mid(1).join(QStringLiteral(" "))));

    // Where the game is: the command line's place, the working directory when it is a
    // game folder, the remembered one, or the one the player shows.
    TStartPlace place;
    if (!named.isEmpty()) {
        QString why;
        const std::optional<TStartPlace> given = placeOfArgument(named.constFirst(), why);
        if (!given)
            return refuseArguments(why);
        place = *given;
        rememberGameFolder(place.folder);
    } else if (CheckGameFolder() != TGameFolderCheck::Ok) {
        place.folder = findGameFolder();
    }
    if (!place.folder.isEmpty())
        QDir::setCurrent(place.folder);

    TWindows windows = CreateWindows(place.skin);
    if (CheckGameFolder() != TGameFolderCheck::Ok) {
        Modal().messageBox(nullptr,
                           QStringLiteral("Тессарин должен быть установлен в папку с игрой!"),
                           QStringLiteral("Ошибка!"), TMsgIcon::Error, TMsgButtons::Ok);
        return 0;
    }
    showCentred(*windows.mainForm);
    return QApplication::exec();
}
