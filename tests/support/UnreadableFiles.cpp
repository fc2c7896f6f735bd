/*
 * Holds the cases forEachUnreadableFile walks, built once on the first call: a link to /dev/zero,
 * a pipe with no writer (on Unix only), and a file one byte over the INI limit. A maker that
 * returns false makes its case skipped.
 */
#include "support/UnreadableFiles.h"

#include "platform/files/IniFile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

const std::vector<TUnreadableFile>& unreadableFiles() {
    static const std::vector<TUnreadableFile> files = {
        {"link to an endless device",
         [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }, true,
         QStringLiteral("Not a regular file")},
#ifdef Q_OS_UNIX
        {"pipe without a writer",
         [](const QString& path) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         },
         true, QStringLiteral("Not a regular file")},
#endif
        {"file beyond any INI file",
         [](const QString& path) {
             QFile file(path);
             // Resizing sets the length to MaxIniFileBytes + 1 without writing any data, and the
             // expected reason quotes that same count.
             return file.open(QIODevice::WriteOnly) && file.resize(MaxIniFileBytes + 1);
         },
         false, QStringLiteral("The file is too large (%1 bytes)").arg(MaxIniFileBytes + 1)},
    };
    return files;
}
