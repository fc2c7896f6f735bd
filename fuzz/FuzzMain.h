#pragma once

#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: an application object for fonts and image plugins, a
// scratch folder (in memory where the system has one), and stopping on a fault.
namespace fuzzmain {

inline QString scratch() {
    static QTemporaryDir dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                   ? QTemporaryDir(shm + QStringLiteral("/tessarin-fuzz-XXXXXX"))
                   : QTemporaryDir();
    }();
    return dir.path();
}

inline void start() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    if (scratch().isEmpty())
        std::abort();
}

inline void report(const QString& fault) {
    if (fault.isEmpty())
        return;
    std::fprintf(stderr, "FAULT: %s\n", qPrintable(fault));
    std::abort();
}

} // namespace fuzzmain
