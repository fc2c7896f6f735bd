/*
 * Turns a command-line path into the skin files to work on, each paired with its game folder, and
 * reads a skin file within limits of size and location. A file path yields one target. A folder
 * yields each .zvs file directly inside it, hidden ones included, sorted by name, without
 * descending into subfolders. Without --game, the game folder is the parent of the folder named
 * Skins that holds the skin. readSkinFile turns each refusal of openReadFile into a TError with a
 * readable reason.
 */
#include "cli/SkinFiles.h"

#include "platform/core/Errors.h"
#include "platform/core/IniFile.h"
#include "platform/core/SafeFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// An explicit game folder always wins. Otherwise, for example, C:/G/Skins/a.zvs gives C:/G; the
// Skins name is compared without case, so "skins" also works.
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
    // The game folder is checked before the path, so a bad --game is reported even when the skin
    // path is also missing.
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
    // QDir::Files leaves out subfolders. gameFolderOf may throw for the first listed file, which
    // aborts the whole list; an empty folder gives an empty list.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(u".zvs"_s, Qt::CaseInsensitive))
            continue;
        const QString file = QDir::cleanPath(path + u'/' + name);
        targets.append({file, gameFolderOf(file, game)});
    }
    return targets;
}

QByteArray readSkinFile(const TSkinTarget& skin) {
    using Refusal = TReadFile::Refusal;
    // Held for the whole open and read. The Outside refusal below reports a file lying beyond
    // these two folders: the game folder and the skin's own folder.
    const TGameFolders inside(skin.gameDir, {QFileInfo(skin.file).absolutePath()});
    TReadFile file = openReadFile(skin.file, MaxIniFileBytes);
    // Bytes are read only when opening was not refused; a refused file leaves them empty and falls
    // through to the error below.
    const QByteArray bytes =
        file.refusal == Refusal::None ? readToEnd(file, MaxIniFileBytes) : QByteArray();
    QString problem;
    switch (file.refusal) {
    case Refusal::None:
        return bytes;
    case Refusal::Folder:
    case Refusal::NotRegular:
        problem = u"not a regular file"_s;
        break;
    case Refusal::TooLarge:
        problem = u"%1 bytes, far more than any skin file"_s.arg(file.size);
        break;
    case Refusal::Outside:
        problem = u"it lies outside its own folder and the game folder"_s;
        break;
    case Refusal::CannotOpen:
        problem = file.reason;
        break;
    }
    throw TError(u"cannot read the skin file: "_s + problem);
}
