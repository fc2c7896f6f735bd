#pragma once

#include <QString>

// How skin files and Config.ini spell their sections and keys. An element's key is its
// catalogue key (Elements.h) followed by one of the suffixes: "Start" + "Left".
namespace skinkeys {

// Sections.
inline const QString Bitmaps = QStringLiteral("Bitmaps");
inline const QString BitmapsParameters = QStringLiteral("Bitmaps parameters");
inline const QString Position = QStringLiteral("Position");
inline const QString Style = QStringLiteral("Style");
inline const QString About = QStringLiteral("About");
inline const QString Options = QStringLiteral("Options");

// [Bitmaps parameters]: the switches of a picture.
inline const QString Active = QStringLiteral("Active");
inline const QString Center = QStringLiteral("Center");
inline const QString Stretch = QStringLiteral("Stretch");
inline const QString Transparent = QStringLiteral("Transparent");

// [Position]: an element's corner.
inline const QString Left = QStringLiteral("Left");
inline const QString Top = QStringLiteral("Top");

// [Style]: the window colour, the panels' text, and each caption's font by its suffixes.
inline const QString WindowColor = QStringLiteral("WindowColor");
inline const QString TextFont = QStringLiteral("TextFont");
inline const QString TextSize = QStringLiteral("TextSize");
inline const QString TextColor = QStringLiteral("TextColor");
inline const QString Font = QStringLiteral("Font");
// A caption's size goes under both names: older skins have only "Size", the game reads
// "FontSize".
inline const QString Size = QStringLiteral("Size");
inline const QString FontSize = QStringLiteral("FontSize");
inline const QString Color = QStringLiteral("Color");

// [About]
inline const QString Author = QStringLiteral("Author");
inline const QString Mail = QStringLiteral("Mail");
inline const QString Comment = QStringLiteral("Comment");

// Config.ini [Options]: the game's skin, a file name in Skins.
inline const QString Skin = QStringLiteral("Skin");
inline const QString DefaultSkin = QStringLiteral("Keramik.zvs");

// The Photo panel's picture when a skin names none.
inline const QString DefaultPhoto = QStringLiteral("Default.jpg");

} // namespace skinkeys
