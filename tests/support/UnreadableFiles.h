#pragma once

#include <QString>
#include <functional>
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
