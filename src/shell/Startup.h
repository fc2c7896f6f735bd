#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TMainForm;
class TChSkin;
class TAbt;
class QWidget;

// The first of the game-folder tests that fails, in the order they are made.
enum class TGameFolderCheck { Ok, NoExecutable, NoConfig, NoSkins };

// Tests `folder`, the working directory when empty: "Zelvora4.exe", then "Config.ini", then
// the folder "Skins".
TGameFolderCheck CheckGameFolder(const QString& folder = {});

// Where the game is, decided before the main window exists.
struct TStartPlace {
    QString folder; // the game folder to work in; empty: the working directory as it is
    QString skin;   // a skin file's name in Skins, applied instead of the one Config.ini names
};

// The place a command-line argument names: a game folder, or a skin file whose game folder
// is the one above its Skins folder. nullopt when it is neither, with the reason in `why`.
std::optional<TStartPlace> placeOfArgument(const QString& argument, QString& why);

// The game folder remembered from an earlier start (empty when none), and remembering one.
QString rememberedGameFolder();
void rememberGameFolder(const QString& folder);

// The program's three windows, made in their order.
struct TWindows {
    std::unique_ptr<TMainForm> mainForm;
    TChSkin* chooser = nullptr;
    TAbt* about = nullptr;
};
TWindows CreateWindows(const QString& startSkin = {});

// Shows `window` with its frame, title bar included, centred on the screen it is on.
void showCentred(QWidget& window);

// Answers --help and --version, and ends the program, before anything needs a window
// system; returns when the command line asks for neither.
void AnswerHelpOrVersion(int& argc, char** argv);

// The whole start-up after the application object exists: where the game is, windows, the
// folder check, then the message loop or the refusal. `arguments` is the command line after
// the program's name. Returns the exit code.
int RunTessarin(const QStringList& arguments = {});
