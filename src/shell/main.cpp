/*
 * The version is set first so --version prints it; help and version end before the window system
 * starts.
 */
#include "platform/Application.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));
    AnswerHelpOrVersion(argc, argv);
    TApplication app(argc, argv);
    return RunTessarin(QCoreApplication::arguments().mid(1));
}
