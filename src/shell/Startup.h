#pragma once

#include <QString>
#include <memory>

class TMainForm;
class TChSkin;
class TAbt;
class QWidget;

// The first of the game-folder tests that fails, in the order they are made.
enum class TGameFolderCheck { Ok, NoExecutable, NoConfig, NoSkins };

// Tests the working directory: "Zelvora4.exe", then "Config.ini", then the folder "Skins".
TGameFolderCheck CheckGameFolder();

// The program's three windows, made in their order.
struct TWindows {
    std::unique_ptr<TMainForm> mainForm;
    TChSkin* chooser = nullptr;
    TAbt* about = nullptr;
};
TWindows CreateWindows();

// Shows `window` with its frame, title bar included, centred on the screen it is on.
void showCentred(QWidget& window);

// The whole start-up after the application object exists: windows, the folder check,
// then the message loop or the refusal. Returns the exit code.
int RunTessarin();
