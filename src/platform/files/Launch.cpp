/*
 * Decides how the editor starts a program: directly on Windows or for files not starting with
 * "MZ", and elsewhere through wine.
 */
#include "platform/files/Launch.h"

#include <QStandardPaths>

TLaunchHost currentLaunchHost() {
#ifdef Q_OS_WIN
    return {true, {}};
#else
    return {false, QStandardPaths::findExecutable(QStringLiteral("wine"))};
#endif
}

std::optional<TLaunch> programLaunch(const QString& target, QByteArrayView head,
                                     const TLaunchHost& host) {
    if (host.windows || !head.startsWith("MZ"))
        return TLaunch{target, {}};
    // A Windows program off Windows cannot run without wine.
    if (host.wine.isEmpty())
        return std::nullopt;
    return TLaunch{host.wine, {target}};
}
