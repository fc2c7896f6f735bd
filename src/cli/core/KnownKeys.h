#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every section and key a skin file may hold, built from the element catalogue.
namespace knownkeys {

// The sections in the order a fresh save writes them.
const QStringList& sections();
// The keys of `section` (compared without case); empty for a section that is not known.
const QStringList& keysOf(const QString& section);
// The section spelled as the format spells it, or empty when unknown.
QString knownSection(const QString& section);
// `key` as the format spells it, when `section` knows it (without regard to case).
std::optional<QString> knownKey(const QString& section, const QString& key);
// The known key of `section` closest to `key` when it looks like a typo of it.
std::optional<QString> nearestKey(const QString& section, const QString& key);
// The first other section that knows `key`, if any.
std::optional<QString> sectionOfKey(const QString& key);

} // namespace knownkeys
