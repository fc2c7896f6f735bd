#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// An integer as skin files and Config.ini hold it: decimal with an optional sign, or
// hexadecimal after "$", "0x" or "0X" (the sign may come before the prefix). Blanks around
// the number are ignored. Decimal must fit in 32 signed bits; hexadecimal may use all 32
// bits and wraps ("$FF00000F" is the button-face colour, -16777201). Anything else is no
// integer.
std::optional<int> parseInteger(const QString& text);

// Names and texts taken from files are shown in the editor's error box and written to a
// terminal by the command-line tool. Their control characters (C0, DEL, C1) would act there
// (move the cursor, retitle the window) or start a line of their own that forges another
// message, so they are written as \n, \r, \t or \xHH. For output read back (the command-line
// tool's lines), a backslash that would otherwise read as the start of such an escape is
// doubled and any other backslash stays single; a message read by a person keeps every
// backslash as written, since a Windows path (C:\Games\new) would otherwise show doubled.
enum class TBackslashes { Escape, Keep };
QString escapeControls(QStringView text, TBackslashes backslashes = TBackslashes::Escape);
