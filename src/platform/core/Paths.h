#pragma once

#include <QString>

// Paths are built as the game builds them: GameDir + "\Skins\" + a value from a skin file.
// resolvePath turns such a game path into a real one: backslashes are separators, and a
// component missing as spelled is matched without regard to case in its folder. A
// component that does not exist at all is kept as spelled (so new files can be created).
QString resolvePath(const QString& gamePath);
// Only the separators of resolvePath, without looking at the disk: the path to try first
// where a miss costs nothing (reading a file that may not exist).
QString normalisedPath(const QString& gamePath);

// Whether a path taken as relative to some folder leaves it: its ".." components climb
// above the start, or it is not relative at all (a leading separator, a drive "C:").
// Backslashes and slashes both separate.
bool pathClimbsOut(const QString& relative);

// The three description strings and the game folder are short strings of 255 characters.
constexpr int ShortStringLength = 255;
QString shortString(const QString& text);

// Whether `name` is longer than one component of a path may be: file systems take 255
// UTF-16 code units on Windows and 255 bytes of the file name encoding elsewhere.
constexpr int MaxFileNameLength = 255;
bool fileNameTooLong(const QString& name);
