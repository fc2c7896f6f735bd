// Saving a skin into the game: the pictures into the skin's folder, then the skin file section
// by section, in the order a fresh skin file keeps its keys; all of it becomes visible at once.
#include "skin/core/SkinSave.h"

#include "platform/base/Errors.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFiles.h"
#include "skin/core/SkinChange.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinWriter.h"

#include <QFileInfo>

namespace {

[[noreturn]] void folderAccessDenied(const QString& path) {
    throwCannotCreateFolder(path, QStringLiteral("Access is denied."));
}

// The real path of the skin's folder, checked before anything is written; it is made only
// when the save is committed. A folder that is a link out of the game folder is refused:
// the save would replace the files of whatever it leads to.
QString checkSkinFolder(const QString& gamePath, const QString& name, const TGameFolders& inside,
                        const TPathResolver& paths) {
    switch (skinNameFault(name)) {
    case TSkinNameFault::NotPortable:
        throwCannotCreateFolder(
            normalisedPath(gamePath),
            QStringLiteral("The file name, folder name or volume label syntax is incorrect."));
    case TSkinNameFault::TooLong:
        throwCannotCreateFolder(normalisedPath(gamePath),
                                QStringLiteral("The filename or extension is too long."));
    case TSkinNameFault::None:
        break;
    }
    const QString path = paths.resolve(gamePath);
    if (!inside.holds(path))
        throwCannotCreateFolder(path, outsideGameFoldersReason());
    const QFileInfo info(path);
    if (info.isDir())
        return path;
    if (!QFileInfo(info.absolutePath()).isDir())
        throwCannotCreateFolder(path, QStringLiteral("The system cannot find the path specified."));
    if (info.exists())
        folderAccessDenied(path);
    return path;
}

// The whole save is one transaction: the pictures and the skin file's new text wait in a
// staging folder inside Skins and become visible together when every one is ready. A failure
// at any step leaves the skin, or its absence, as it was.
class TSaver {
public:
    TSaver(const TSkin& skin, const QString& gameDir, const QString& name)
        : skin(skin), name(name), inside(gameDir), gameDir(gameDir),
          folder(checkSkinFolder(skinsFilePath(gameDir, name), name, inside, paths)),
          ini(TIniFile(skinsFilePath(gameDir, name + SkinExtension)), paths),
          files(QFileInfo(folder).absolutePath(), inside) {}

    void run() {
        const bool newFolder = !QFileInfo(folder).isDir();
        if (!files.isValid()) {
            if (newFolder)
                folderAccessDenied(folder);
            throwUnableToWrite(ini.path());
        }
        if (newFolder)
            check(files.createFolder(folder));
        std::vector<std::pair<size_t, QString>> written;
        writeSkin(skin, name, ini,
                  [&](const QString& relative, const QByteArray& bytes, size_t part) {
                      QString path = paths.resolve(skinsFilePath(gameDir, relative));
                      check(files.add(path, bytes));
                      written.emplace_back(part, std::move(path));
                  });
        check(files.add(ini.path(), ini.bytes()));
        check(files.commit());
        for (const auto& [part, path] : written)
            follow(part, path);
    }

private:
    // The picture of `part` now lies in `path`: the editor opens, watches and shows that
    // file from now on, not the one it was read from.
    void follow(size_t part, const QString& path) const {
        if (part < skinparts::Taskbar)
            TPicture::setSourceOf(skin.buttons[part].strip, path);
        else if (part == skinparts::Taskbar)
            skin.taskbar.picture.setSourceFile(path);
        else
            skin.panels[part - skinparts::panel(0)].picture.setSourceFile(path);
    }

    // A failed step names the folder, the skin file or a picture, each with its own message.
    void check(const TFileTransaction::Result& failure) const {
        if (!failure)
            return;
        if (failure->target == folder)
            folderAccessDenied(folder);
        if (failure->target == ini.path())
            throwUnableToWrite(failure->target);
        throwCannotCreateFile(failure->target, failure->reason);
    }

    const TSkin& skin;
    const QString name;
    // Where the save may write; while it lives, the old skin file is read only from there.
    const TGameFolders inside;
    // Every path of the save is found through one listing of each folder: the save must not
    // cost more the more skins lie beside it. Nothing moves until the commit, so the listings
    // stay true while they are used.
    const TPathResolver paths;
    const QString gameDir;
    const QString folder;
    TIniBatch ini;
    TFileTransaction files;
};

} // namespace

void saveSkin(const TSkin& skin, const QString& gameDir, const QString& name) {
    TSaver(skin, gameDir, name).run();
}
