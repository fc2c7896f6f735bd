#pragma once

#include <QString>
#include <optional>

// An integer as skin files and Config.ini hold it: decimal with an optional sign, or
// hexadecimal after "$", "0x" or "0X" (the sign may come before the prefix). Blanks around
// the number are ignored. Decimal must fit in 32 signed bits; hexadecimal may use all 32
// bits and wraps ("$FF00000F" is the button-face colour, -16777201). Anything else is no
// integer.
std::optional<int> parseInteger(const QString& text);
