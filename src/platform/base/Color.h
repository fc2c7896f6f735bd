#pragma once

#include <QColor>
#include <QtGlobal>

// The 32-bit colour value of skin files: 0x00BBGGRR for a plain colour; a value whose
// high byte is 0xFF names a system colour by the index in its low byte.
using TColor = qint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = TColor(0xFF000008u);
constexpr TColor clBtnFace = TColor(0xFF00000Fu);

// Resolves system colours through the system colour table.
QColor colorToQColor(TColor color);
// The plain colour value of an RGB colour.
TColor qColorToColor(const QColor& color);
