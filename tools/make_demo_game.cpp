#include "demo/DemoGame.h"
#include "platform/core/Errors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

// Usage: tessarin-demo-game FOLDER
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tessarin-demo-game FOLDER\n");
        return 2;
    }
    try {
        demo::writeGameFolder(args.at(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(exceptionMessage(e)));
        return 1;
    }
    return 0;
}
