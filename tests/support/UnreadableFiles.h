#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

// Things a skin file's name may stand for that must never be read: a reader that tried would
// never end, never get an answer, or take the memory.
struct TUnreadableFile {
    const char* what;
    // Makes the thing at `path`; false where this system cannot make it.
    std::function<bool(const QString& path)> make;
    // Not a regular file at all (a device, a pipe), whatever a reader limits.
    bool special;
    // Why opening it as a skin file or Config.ini is refused.
    QString reason;
};

const std::vector<TUnreadableFile>& unreadableFiles();

// Makes each case this system can make at `path` in turn (only the special ones when
// `specialOnly`) and runs `body(c)` on it.
template <class Body>
void forEachUnreadableFile(const QString& path, Body body, bool specialOnly = false) {
    for (const TUnreadableFile& c : unreadableFiles()) {
        if (specialOnly && !c.special)
            continue;
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (!c.make(path)) {
            std::cout << "skipped: " << c.what << "\n";
            continue;
        }
        body(c);
    }
}
