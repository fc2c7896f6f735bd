#pragma once

#include <QString>

// Section names of skin files and Config.ini.
namespace skinkeys {
inline const QString Bitmaps = QStringLiteral("Bitmaps");
inline const QString BitmapsParameters = QStringLiteral("Bitmaps parameters");
inline const QString Position = QStringLiteral("Position");
inline const QString Style = QStringLiteral("Style");
inline const QString About = QStringLiteral("About");
inline const QString Options = QStringLiteral("Options");
} // namespace skinkeys
