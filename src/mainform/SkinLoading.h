#pragma once

#include <QString>

class TIniText;
class TMainForm;

// Applies the skin file at `path` (a game path) to the mock-up. A failure ends the load at
// its step; everything before it stays applied. The skin file and every picture it names
// must lie inside the game folder (or the folder Skins leads to) once links are resolved.
void LoadSkin(TMainForm& form, const QString& path);
// The same for a skin file already read, by a caller that decides itself where it may lie.
void LoadSkin(TMainForm& form, const TIniText& skin);

// GameDir + "\Skins\" + `value`, the value of [section] key, as a real path. A value that
// leads out of the game folder is refused: TError "Path "Skins\%1" of [%2] %3 leads out of
// the game folder".
QString skinsFilePath(const QString& gameDir, const QString& value, const QString& section,
                      const QString& key);
