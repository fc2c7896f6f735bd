#pragma once

#include <QString>

struct TSkin;

// Saves `skin` as the skin `name` of the game in `gameDir`: Skins\<name>.zvs and its pictures
// in Skins\<name>\, all in one transaction, so that a failure at any step leaves the skin, or
// its absence, as it was. A name the game could not open, or a folder that leads out of the
// game folders, is refused before anything is written. Throws TError "Cannot create folder
// "%s". %s", "Cannot create file "%s". %s" or "Unable to write to %s".
// Once saved, every picture of `skin` (and every copy of it) has the file it went to as its
// source.
void saveSkin(const TSkin& skin, const QString& gameDir, const QString& name);
