#pragma once

#include <QString>
#include <QStringView>
#include <QTextStream>

// Names and texts taken from files go to a terminal in the text output. Their control
// characters (C0, DEL, C1) would act there (move the cursor, retitle the window) or start a
// line of their own, so they are written as \n, \r, \t or \xHH. A backslash that would
// otherwise read as the start of such an escape is doubled; any other backslash (as in a
// game path like Keramik\Start.bmp) stays single.
QString escapeControls(QStringView text);

// Writes `line` with its control characters escaped, then a line break. Every line of the
// text output goes through here.
void writeLine(QTextStream& out, const QString& line);
