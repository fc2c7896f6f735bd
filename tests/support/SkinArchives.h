#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

using TArchiveFiles = std::vector<std::pair<QString, QByteArray>>;

// The skin `from` of the game folder `game` as the files of a skin named `to`: "to.zvs",
// with the paths it names moved to the folder `to`, and "to/<picture>" for each picture.
TArchiveFiles renamedSkinFiles(const QString& game, const QString& from, const QString& to);

// Those files as a zip archive written by the program's own writer.
QByteArray zipOf(const TArchiveFiles& files);
