/*
 * Reads the integers of skin files and Config.ini, and escapes control characters in text shown or
 * printed. parseInteger strips blanks, a sign and a hex prefix. It then adds up digits in 64 bits
 * against a limit set by base and sign, and wraps the result to 32 bits. escapeControls makes one
 * pass over the text and rewrites each control character as an escape.
 */
#include "platform/base/Text.h"

#include <cstdint>

namespace {

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int value = base;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (base == 16 && u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (base == 16 && u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    // A non-digit, or a digit too large for the base, leaves value at base or above, so it yields
    // -1.
    return value < base ? value : -1;
}

// Length of the hexadecimal prefix at the start of `digits`, 0 when it is decimal.
qsizetype hexPrefixLength(QStringView digits) {
    if (digits.startsWith(u'$'))
        return 1;
    if (digits.size() >= 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X'))
        return 2;
    return 0;
}

} // namespace

std::optional<int> parseInteger(const QString& text) {
    QStringView rest = QStringView(text).trimmed();
    const bool negative = rest.startsWith(u'-');
    if (negative || rest.startsWith(u'+'))
        rest = rest.mid(1);
    const qsizetype prefix = hexPrefixLength(rest);
    const int base = prefix ? 16 : 10;
    rest = rest.mid(prefix);
    if (rest.isEmpty())
        return std::nullopt;

    // Decimal may reach 2^31 for the negative end; hexadecimal may use all 32 bits.
    const std::int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    std::int64_t value = 0;
    for (const QChar c : rest) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checking after every digit keeps the 64-bit sum from overflowing on long input; leading
        // zeros never push it past the limit.
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Negating as unsigned wraps: "-2147483648" gives bits 0x80000000, whose negation is
    // 0x80000000 again, read as the lowest int; "$FF00000F" casts to -16777201.
    return static_cast<int>(negative ? 0u - bits : bits);
}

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

QString escapeControls(QStringView text, TBackslashes backslashes) {
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            const bool ambiguous = i + 1 < text.size() && startsEscape(text[i + 1]);
            // The backslash is doubled only under Escape, and only when the next character would
            // start an escape: a backslash before n becomes two, while C:\Games keeps one.
            escaped += ambiguous && backslashes == TBackslashes::Escape ? u"\\\\" : u"\\";
        } else if (c == u'\n') {
            escaped += u"\\n";
        } else if (c == u'\r') {
            escaped += u"\\r";
        } else if (c == u'\t') {
            escaped += u"\\t";
        } else if (isControl(c)) {
            // Remaining C0, DEL and C1 characters become \x with two lowercase hex digits, so
            // U+001B gives \x1b.
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}
