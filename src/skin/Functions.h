#pragma once

#include <QString>

class TMainForm;

// Applies the skin file at `path` (a game path) to the mock-up. A failure ends the load at
// its step; everything before it stays applied.
void LoadSkin(TMainForm& form, const QString& path);
