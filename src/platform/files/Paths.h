#pragma once

#include "platform/files/FolderIndex.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Paths are built as the game builds them: GameDir + "\Skins\" + a value from a skin file.
// resolvePath turns such a game path into a real one: backslashes are separators, and a
// component missing as spelled is matched without regard to case in its folder. A
// component that does not exist at all is kept as spelled (so new files can be created).
QString resolvePath(const QString& gamePath);

// resolvePath for many paths at once: each folder it looks through is listed once, the first
// time a component of it has to be matched, and that listing serves every later path. Nothing
// below a component that does not exist is listed. Only for as long as its folders do not
// change, such as the staging of one save; a listing kept longer goes stale. A large folder
// is not listed at all once the process knows it (see TFolderEntries).
class TPathResolver {
public:
    QString resolve(const QString& gamePath) const;

private:
    // What is known of one folder ("" for the working folder), named as resolved so far.
    struct Folder {
        bool listed = false;
        std::optional<TFolderEntries> entries; // none when it cannot be read
        // The name each component looked for matched, under the component as spelled.
        QHash<QString, QString> matches;
    };
    QString match(const QString& folder, const QString& name) const;
    mutable QHash<QString, Folder> m_folders;
};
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
