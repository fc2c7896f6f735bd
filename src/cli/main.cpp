// tessarin-skin: checks skins and renders them from the command line.
#include "cli/Cli.h"
#include "platform/Application.h"
#include "platform/files/FileNames.h"

#include <QTextStream>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Qt's notes about the session (no runtime folder for root, a window that is never shown)
// mean nothing to someone checking skins; the rest still goes to stderr.
QtMessageHandler qtHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
         message.contains(QLatin1String("does not support propagateSizeHints"))))
        return;
    qtHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    qtHandler = qInstallMessageHandler(quietHandler);
    // A terminal tool: it draws the editor's window without ever showing it, also where a
    // display is at hand.
    qputenv("QT_QPA_PLATFORM", HeadlessPlatform);
    TApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
#ifdef Q_OS_UNIX
    const bool terminal = isatty(STDERR_FILENO) != 0;
#else
    const bool terminal = false;
#endif
#ifdef Q_OS_UNIX
    // The names as the shell gave them: a skin whose name is not UTF-8 (as Windows archives
    // leave them) is still found by it.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(fileNameFromNative(argv[i]));
#else
    const QStringList arguments = QCoreApplication::arguments().mid(1);
#endif
    return runSkinTool(arguments, out, err, terminal);
}
