#pragma once

#include <QString>
#include <QTextStream>

// Writes `line` with its control characters escaped (escapeControls), then a line break. Every line
// of the text output goes through here.
void writeLine(QTextStream& out, const QString& line);
