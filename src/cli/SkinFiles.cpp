#include "cli/SkinFiles.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString gameFolderOf(const QString& skinFile, const QString& game) {
    if (!game.isEmpty())
        return QDir(game).absolutePath();
    const QDir skins = QFileInfo(skinFile).absoluteDir();
    if (skins.dirName().compare(u"Skins"_s, Qt::CaseInsensitive) != 0)
        throw TError(u"%1 is not in a folder named Skins, so its game folder is unknown; "
                     u"give it with --game DIR"_s.arg(skinFile));
    return QFileInfo(skins.absolutePath()).absolutePath();
}

} // namespace

bool isSkinFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

QList<TSkinTarget> skinTargets(const QString& path, const QString& game) {
    if (!game.isEmpty() && !QFileInfo(game).isDir())
        throw TError(u"game folder %1 does not exist"_s.arg(game));
    const QFileInfo info(path);
    if (!info.exists())
        throw TError(u"%1 does not exist"_s.arg(path));
    QList<TSkinTarget> targets;
    if (!info.isDir()) {
        targets.append({path, gameFolderOf(path, game)});
        return targets;
    }
    const QDir folder(path);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(u".zvs"_s, Qt::CaseInsensitive))
            continue;
        const QString file = QDir::cleanPath(path + u'/' + name);
        targets.append({file, gameFolderOf(file, game)});
    }
    return targets;
}
