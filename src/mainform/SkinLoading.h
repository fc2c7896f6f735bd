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
