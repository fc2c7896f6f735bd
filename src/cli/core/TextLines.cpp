/*
 * Writes each text output line with control characters escaped.
 */
#include "cli/core/TextLines.h"

#include "platform/base/Text.h"

void writeLine(QTextStream& out, const QString& line) {
    out << escapeControls(line) << QChar(u'\n');
}
