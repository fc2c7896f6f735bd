#pragma once

#include <QString>

namespace demo {

// Writes a complete stand-in game folder at `dir` (created when missing): the game
// executable, Config.ini naming the default skin, and Skins/ with skins drawn by code.
// Throws TError on failure.
void writeGameFolder(const QString& dir);

} // namespace demo
