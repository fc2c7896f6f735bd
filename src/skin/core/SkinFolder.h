#pragma once

#include <QString>
#include <optional>
#include <vector>

// A skin file's name is the skin's name and this.
inline const QString SkinExtension = QStringLiteral(".zvs");

// One skin of a Skins folder.
struct TSkinFile {
    QString name;        // the skin's name, to show: its file name without ".zvs"
    QString fileName;    // as the folder holds it (see fileNameFromNative)
    bool folder = false; // a folder named like a skin file
};

// The entries of `folder` whose names end in ".zvs" in any letter case, as the game's own
// system matches "*.zvs", folders too. A name that is not UTF-8 shows as code page 1251.
// Sorted by skin name alphabetically without regard to letter case. Nothing, with the
// system's reason, when the folder cannot be read. The skin chooser and tessarin-skin both
// list skins through this.
std::optional<std::vector<TSkinFile>> listSkinFiles(const QString& folder, QString* reason);

// The game's folder of skins, gameDir + "\Skins", and a path inside it, gameDir + "\Skins\" +
// `relative`, as the game spells them: resolvePath or a TPathResolver finds the real ones.
QString skinsFolderPath(const QString& gameDir);
QString skinsFilePath(const QString& gameDir, const QString& relative);

// Whether `value`, a path a skin gives inside Skins, climbs out of the game folder.
bool leavesGameFolder(const QString& value);

// skinsFilePath of `value`, the value of [section] key, as a real path. A value that leaves
// the game folder is refused: TError "Path "Skins\%1" of [%2] %3 leads out of the game
// folder".
QString skinsFilePath(const QString& gameDir, const QString& value, const QString& section,
                      const QString& key);

// Why the game could not open a skin called `name`, for the save and the export alike.
enum class TSkinNameFault {
    None,
    NotPortable, // empty, a name Windows would change, or one code page 1251 cannot spell
    TooLong,     // its skin file's name is longer than a file system takes
};
TSkinNameFault skinNameFault(const QString& name);
