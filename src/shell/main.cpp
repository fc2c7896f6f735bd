#include "platform/Application.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));
    return RunTessarin(QCoreApplication::arguments().mid(1));
}
