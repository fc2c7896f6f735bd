#include "cli/core/TextLines.h"

namespace {

bool isControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// Whether a backslash before `next` would read as the start of an escape.
bool startsEscape(QChar next) {
    return isControl(next) || next == u'\\' || next == u'x' || next == u'n' || next == u'r' ||
           next == u't';
}

} // namespace

QString escapeControls(QStringView text) {
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            escaped += i + 1 < text.size() && startsEscape(text[i + 1]) ? u"\\\\" : u"\\";
        } else if (c == u'\n') {
            escaped += u"\\n";
        } else if (c == u'\r') {
            escaped += u"\\r";
        } else if (c == u'\t') {
            escaped += u"\\t";
        } else if (isControl(c)) {
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void writeLine(QTextStream& out, const QString& line) {
    out << escapeControls(line) << QChar(u'\n');
}
