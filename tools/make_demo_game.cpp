#include "demo/DemoGame.h"
#include "platform/base/Errors.h"

#include <QCoreApplication>
#include <cstdio>

// Usage: tessarin-demo-game FOLDER
// Writes the demo game folder; prints nothing on success, the error on failure.
int main(int argc, char** argv) {
    // Painting into images needs no window system, so no platform plugin is loaded.
    QCoreApplication app(argc, argv);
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
