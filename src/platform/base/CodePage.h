#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Code page 1251, the text of skin files and Config.ini. Every byte maps to exactly one
// character and back (the unassigned 0x98 to U+0098), so bytes read from a file survive a
// round trip untouched. This is the only place that converts.
QByteArray toCp1251(const QString& text);
QString fromCp1251(QByteArrayView bytes);
// A character the code page cannot spell is written as '?'; this tells beforehand.
bool cp1251CanEncode(const QString& text);

// Code page 866, in which Russian DOS and Windows archivers write the names of zip entries
// that are not flagged as UTF-8. Every byte reads as one character.
QString fromCp866(QByteArrayView bytes);
