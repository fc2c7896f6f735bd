/*
 * Builds, once, a table of every section and key a skin file may hold from the element catalogue,
 * and answers lookups on it without regard to case. The table is made lazily on first use by a
 * function-local static. Sections keep the order in which they were added, while keys are indexed
 * by lower-case section name. Lookups return the format's spelling. nearestKey uses a
 * case-insensitive edit distance to suggest a key for a likely typo.
 */
#include "cli/core/KnownKeys.h"

#include "skin/core/Elements.h"
#include "skin/core/SkinKeys.h"

#include <QHash>
#include <algorithm>
#include <vector>

using namespace elements;

namespace knownkeys {
namespace {

struct Table {
    QStringList sections;
    QHash<QString, QStringList> keys; // by lower-case section name
};

// Name-major cross product: names {A, B} with suffixes {Left, Top} give ALeft, ATop, BLeft, BTop.
QStringList suffixed(const QStringList& names, const QStringList& suffixes) {
    QStringList keys;
    for (const QString& name : names)
        for (const QString& suffix : suffixes)
            keys.append(name + suffix);
    return keys;
}

Table buildTable() {
    QStringList panels, buttons, captions;
    for (const Panel& p : Panels)
        panels.append(qs(p.key));
    for (const Button& b : Buttons)
        buttons.append(qs(b.key));
    for (const Caption& c : Captions)
        captions.append(qs(c.key));
    const QString taskbar = qs(TaskbarKey);

    Table t;
    const auto add = [&t](const QString& section, const QStringList& keys) {
        t.sections.append(section);
        t.keys.insert(section.toLower(), keys);
    };
    using namespace skinkeys;
    // The order of these add calls is the order sections() returns.
    add(Bitmaps, buttons + QStringList{taskbar} + panels);
    add(BitmapsParameters, suffixed({taskbar}, {Active, Transparent}) +
                               suffixed(panels, {Active, Center, Stretch}) +
                               suffixed(buttons, {Transparent}));
    add(Position, suffixed(buttons + QStringList{taskbar} + captions, {Left, Top}));
    add(Style, QStringList{WindowColor, TextFont, TextSize, TextColor} +
                   suffixed(captions, {Font, Size, FontSize, Color}));
    add(About, {Author, Mail, Comment});
    return t;
}

const Table& table() {
    // A local static is initialised once, and thread-safely, which matters because checks run on
    // several threads.
    static const Table t = buildTable();
    return t;
}

// Edit distance without regard to case.
int distance(const QString& a, const QString& b) {
    const QString x = a.toLower();
    const QString y = b.toLower();
    // A single-row Levenshtein distance, where diagonal carries the previous row's value at j-1.
    // For example, "Mial" against "Mail" gives 2, since the swap costs two substitutions.
    std::vector<int> row(size_t(y.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const int up = row[size_t(j)];
            row[size_t(j)] = std::min(
                {up + 1, row[size_t(j - 1)] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row.back();
}

} // namespace

const QStringList& sections() {
    return table().sections;
}

const QStringList& keysOf(const QString& section) {
    // A static empty list lets an unknown section still return a valid reference.
    static const QStringList none;
    const auto found = table().keys.constFind(section.toLower());
    return found == table().keys.constEnd() ? none : *found;
}

QString knownSection(const QString& section) {
    for (const QString& s : sections())
        if (s.compare(section, Qt::CaseInsensitive) == 0)
            return s;
    return {};
}

std::optional<QString> knownKey(const QString& section, const QString& key) {
    for (const QString& k : keysOf(section))
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

std::optional<QString> nearestKey(const QString& section, const QString& key) {
    // A slip of a letter or two in a long key; short keys need a closer match.
    const int allowed = std::clamp(int(key.size()) / 5, 1, 3);
    std::optional<QString> best;
    int bestDistance = allowed + 1;
    for (const QString& k : keysOf(section)) {
        const int d = distance(key, k);
        if (d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

// Sections are tried in sections() order, and the first one whose keys include key wins.
std::optional<QString> sectionOfKey(const QString& key) {
    for (const QString& s : sections())
        if (knownKey(s, key))
            return s;
    return std::nullopt;
}

} // namespace knownkeys
