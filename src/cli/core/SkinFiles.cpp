/*
 * Turns a path from the command line into skin targets, each a skin file paired with the game
 * folder its pictures start from, and reads a target's bytes. skinTargets sorts the path into one
 * file, a folder of skins or a zip archive. An archive is unpacked into a temporary folder that
 * each of its targets holds through a shared pointer, along with one shared picture cache. For
 * such targets, named maps paths inside that copy back to the archive's name. readSkinFile turns
 * each refusal from opening into a TError.
 */
#include "cli/core/SkinFiles.h"

#include "platform/archive/ZipArchive.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFiles.h"
#include "platform/pictures/PictureLimits.h"
#include "skin/core/PictureCache.h"
#include "skin/core/SkinArchive.h"
#include "skin/core/SkinFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// With no --game the game folder is two levels up: for /g/Skins/A.zvs the skins folder is /g/Skins
// and the result is /g; the Skins name is compared in any letter case.
QString gameFolderOf(const QString& skinFile, const QString& game) {
    if (!game.isEmpty())
        return QDir(game).absolutePath();
    const QDir skins = QFileInfo(skinFile).absoluteDir();
    if (skins.dirName().compare(u"Skins"_s, Qt::CaseInsensitive) != 0)
        throw TError(u"%1 is not in a folder named Skins, so its game folder is unknown; "
                     u"give it with --game DIR"_s.arg(displayFileName(skinFile)));
    return QFileInfo(skins.absolutePath()).absolutePath();
}

// An archive's skins unpacked into a private game folder that lives as long as its targets.
QList<TSkinTarget> archiveTargets(const QString& path, const QString& game, QString* unreadable) {
    // Both shared pointers are copied into every target, so the unpacked copy is removed only
    // after the last target is gone; on failure the empty list drops them at once.
    auto unpacked = std::make_shared<const QTemporaryDir>();
    auto pictures = std::make_shared<TPictureCache>(MaxSkinPictureBytes);
    QList<TSkinTarget> targets;
    try {
        if (!unpacked->isValid())
            throw TError(unpacked->errorString());
        TZipArchive archive = TZipArchive::openFile(path);
        for (const TArchivedSkin& skin : unpackSkins(archive, unpacked->path()))
            targets.append({normalisedPath(skinsFilePath(unpacked->path(), skin.file)),
                            unpacked->path(), displayFileName(path) + u':' + skin.entry, unpacked,
                            game.isEmpty() ? QString() : QDir(game).absolutePath(), pictures});
    } catch (const TError& e) {
        *unreadable = e.message();
        return {};
    }
    return targets;
}

} // namespace

QString TSkinTarget::named(QString text) const {
    if (!unpacked)
        return text;
    // The copy's Skins holds what lies beside the skin file in the archive (in its wrapper
    // folder, if it has one).
    const QString copy = normalisedPath(skinsFolderPath(gameDir)) + u'/';
    // For shown "Skins.zip:Pack/Start.zvs": entry is "Pack/Start.zvs", level "Pack/", archive
    // "Skins.zip:Pack/", so copy/Pick.bmp becomes "Skins.zip:Pack/Pick.bmp"; splitting at the last
    // colon keeps a drive letter in the archive part.
    const QString entry = shown.section(u':', -1);
    const QString level = entry.contains(u'/') ? entry.section(u'/', 0, -2) + u'/' : QString();
    const QString archive = shown.section(u':', 0, -2) + u':' + level;
    // Both the native and the forward-slash form are replaced, since a message may carry either.
    text.replace(QDir::toNativeSeparators(copy), archive);
    return text.replace(copy, archive);
}

bool isSkinFolder(const QString& path) {
    return fileStatus(path).folder;
}

bool isSkinArchive(const QString& path) {
    return path.endsWith(u".zip"_s, Qt::CaseInsensitive) && fileStatus(path).file;
}

QList<TSkinTarget> skinTargets(const QString& path, const QString& game, QString* unreadable) {
    if (!game.isEmpty() && !QFileInfo(game).isDir())
        throw TError(u"game folder %1 does not exist"_s.arg(game));
    const TFileStatus status = fileStatus(path);
    if (!status.exists)
        throw TError(u"%1 does not exist"_s.arg(displayFileName(path)));
    if (isSkinArchive(path))
        return archiveTargets(path, game, unreadable);
    QList<TSkinTarget> targets;
    if (!status.folder) {
        // A plain file is one target whatever its extension; gameFolderOf throws when neither
        // --game nor a parent named Skins gives a game folder.
        targets.append({path, gameFolderOf(path, game), {}, {}, {}, {}});
        return targets;
    }
    const std::optional<std::vector<TSkinFile>> files = listSkinFiles(path, unreadable);
    if (!files)
        return targets;
    for (const TSkinFile& skin : *files) {
        // Entries that are folders are skipped; each file's game folder is worked out on its own.
        if (skin.folder)
            continue;
        const QString file = QDir::cleanPath(path + u'/' + skin.fileName);
        targets.append({file, gameFolderOf(file, game), {}, {}, {}, {}});
    }
    return targets;
}

QByteArray readSkinFile(const TSkinTarget& skin) {
    using Refusal = TReadFile::Refusal;
    // Built before the file is opened and kept to the end, given the game folder and the skin's
    // own folder, the two places a link may lead into.
    const TGameFolders inside(skin.gameDir, {QFileInfo(skin.file).absolutePath()});
    TReadFile file = openReadFile(skin.file, MaxIniFileBytes);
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
    // Every refusal other than None ends here, such as "cannot read the skin file: not a regular
    // file" for a folder.
    throw TError(u"cannot read the skin file: "_s + problem);
}
