#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

// Backslashes become '/', and runs of separators one separator. On Windows a leading pair
// stays: it starts a network path.
QString normaliseSeparators(const QString& gamePath) {
    QString path = gamePath;
    path.replace(u'\\', u'/');
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool repeated = i > 0 && path[i] == u'/' && path[i - 1] == u'/';
#ifdef Q_OS_WIN
        if (repeated && i > 1)
            continue;
#else
        if (repeated)
            continue;
#endif
        result.append(path[i]);
    }
    return result;
}

#ifndef Q_OS_WIN
// The first entry of `folder` (in sorted order) whose name equals `name` without regard to
// case, if any.
std::optional<QString> matchInFolder(const QString& folder, const QString& name) {
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}
#endif

} // namespace

QString resolvePath(const QString& gamePath) {
    const QString path = normaliseSeparators(gamePath);
#ifdef Q_OS_WIN
    return path;
#else
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QStringList parts = path.split(u'/');
    QString done; // the resolved prefix, ending in '/' once it holds anything
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString& part = parts[i];
        const bool special = part.isEmpty() || part == u"." || part == u"..";
        if (!special && !QFileInfo::exists(done + part)) {
            const std::optional<QString> match = matchInFolder(done, part);
            if (!match)
                break; // nothing deeper can exist: keep the rest as spelled
            part = *match;
        }
        done += part + u'/';
    }
    return parts.join(u'/');
#endif
}

QString normalisedPath(const QString& gamePath) {
    return normaliseSeparators(gamePath);
}

bool pathClimbsOut(const QString& relative) {
    if (relative.startsWith(u'\\') || relative.startsWith(u'/'))
        return true;
    if (relative.size() >= 2 && relative[1] == u':' && relative[0].isLetter())
        return true;
    qsizetype depth = 0;
    for (const QStringView part : QStringView(relative).tokenize(u'\\')) {
        for (const QStringView name : part.tokenize(u'/')) {
            if (name == u"..") {
                if (--depth < 0)
                    return true;
            } else if (!name.isEmpty() && name != u".") {
                ++depth;
            }
        }
    }
    return false;
}

QString shortString(const QString& text) {
    return text.left(ShortStringLength);
}

bool fileNameTooLong(const QString& name) {
#ifdef Q_OS_WIN
    return name.size() > MaxFileNameLength;
#else
    return QFile::encodeName(name).size() > MaxFileNameLength;
#endif
}
