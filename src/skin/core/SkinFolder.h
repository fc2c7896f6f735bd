#pragma once

#include <QString>
#include <optional>
#include <vector>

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

// gameDir + "\Skins\" + `value`, the value of [section] key, as a real path. A value that
// leads out of the game folder is refused: TError "Path "Skins\%1" of [%2] %3 leads out of
// the game folder".
QString skinsFilePath(const QString& gameDir, const QString& value, const QString& section,
                      const QString& key);
