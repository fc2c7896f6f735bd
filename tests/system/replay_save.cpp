// Writes what the real-window test must find: a demo game folder after the same steps done
// offscreen through the editor's handlers: load a picture into the Computer panel, save the
// skin under a name and make it the game's default.
// Usage: tessarin-replay-save FOLDER PICTURE NAME   (PICTURE relative to FOLDER; "-" loads
// nothing)
#include "demo/DemoGame.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/base/Errors.h"
#include "support/ScriptedModal.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", HeadlessPlatform);
    TApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tessarin-replay-save FOLDER PICTURE NAME\n");
        return 2;
    }
    try {
        const QString folder = args.at(1);
        demo::writeGameFolder(folder);
        QDir::setCurrent(folder);
        TScriptedModalGuard modal;
        TMainForm form;
        const bool load = args.at(2) != QStringLiteral("-");
        if (load) {
            form.Image1ContextPopup(form.images()[1]);
            modal->answer(std::optional<QString>(QDir(folder).absoluteFilePath(args.at(2))));
            form.N8Click();
        }
        modal->answer(std::optional<QString>(args.at(3)));
        modal->answer(TMsgResult::Yes);
        form.N5Click();
        if (modal->calls().size() != (load ? 3u : 2u)) {
            std::fprintf(stderr, "unexpected questions: %zu\n", modal->calls().size());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(exceptionMessage(e)));
        return 1;
    }
    return 0;
}
