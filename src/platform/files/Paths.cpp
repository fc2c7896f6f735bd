#include "platform/files/Paths.h"

#include "platform/files/FileNames.h"

#include <QFile>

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

} // namespace

QString resolvePath(const QString& gamePath) {
    return TPathResolver().resolve(gamePath);
}

#ifdef Q_OS_WIN

QString TPathResolver::resolve(const QString& gamePath) const {
    return normaliseSeparators(gamePath);
}

#else

// The first entry of `folder` (in sorted order) whose name equals `name` without regard to
// case; empty when there is none.
QString TPathResolver::match(const QString& folder, const QString& name) const {
    Folder& known = m_folders[folder];
    if (const auto found = known.matches.constFind(name); found != known.matches.cend())
        return *found;
    if (!known.listed) {
        QString reason;
        // A folder that cannot be read matches nothing.
        known.entries = TFolderEntries::of(folder, &reason);
        known.listed = true;
    }
    QString first;
    for (const QString& entry : known.entries ? known.entries->like(name) : QStringList())
        if (first.isNull() || entry < first)
            first = entry;
    known.matches.insert(name, first);
    return first;
}

QString TPathResolver::resolve(const QString& gamePath) const {
    const QString path = normaliseSeparators(gamePath);
    if (path.isEmpty() || pathExists(path))
        return path;
    QStringList parts = path.split(u'/');
    QString done; // the resolved prefix, ending in '/' once it holds anything
    for (QString& part : parts) {
        const bool special = part.isEmpty() || part == u"." || part == u"..";
        if (!special && !pathExists(done + part)) {
            const QString found = match(done, part);
            if (found.isNull())
                break; // nothing deeper can exist: keep the rest as spelled
            part = found;
        }
        done += part + u'/';
    }
    return parts.join(u'/');
}

#endif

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
