/*
 * GoogleTest calls these PrintTo overloads to show a QString, QByteArray, QPoint or QRect in a
 * failure message instead of dumping raw bytes.
 */
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <ostream>

// Readable failure messages for Qt strings in GoogleTest.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}
// For example, QRect(10, 20, 30, 40) prints as "(10, 20 30x40)".
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
