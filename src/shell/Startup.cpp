#include "shell/Startup.h"

#include "catalogue/Skn.h"
#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/Modal.h"
#include "platform/core/Paths.h"
#include "shell/About.h"
#include "shell/Main.h"

#include <QFileInfo>

TGameFolderCheck CheckGameFolder() {
    if (!QFileInfo(resolvePath(QStringLiteral("Zelvora4.exe"))).isFile())
        return TGameFolderCheck::NoExecutable;
    if (!QFileInfo(resolvePath(QStringLiteral("Config.ini"))).isFile())
        return TGameFolderCheck::NoConfig;
    if (!QFileInfo(resolvePath(QStringLiteral("Skins"))).isDir())
        return TGameFolderCheck::NoSkins;
    return TGameFolderCheck::Ok;
}

TWindows CreateWindows() {
    TWindows windows;
    windows.mainForm = std::make_unique<TMainForm>();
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

int RunTessarin() {
    TApplication::setTitle(QStringLiteral("Тессарин для игры Зелвора 4"));
    TWindows windows = CreateWindows();
    if (CheckGameFolder() != TGameFolderCheck::Ok) {
        Modal().messageBox(nullptr,
                           QStringLiteral("Тессарин должен быть установлен в папку с игрой!"),
                           QStringLiteral("Ошибка!"), TMsgIcon::Error, TMsgButtons::Ok);
        return 0;
    }
    showCentred(*windows.mainForm);
    return QApplication::exec();
}
