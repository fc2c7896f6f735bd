/*
 * Writes, reads and deletes files through POSIX calls on raw byte paths, so names Qt cannot
 * represent still work.
 */
#include "support/NativeNames.h"

#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

bool writeNativeFile(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure. The descriptor is always closed, and a failed close fails
    // the call too.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray readNativeFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char buffer[65536];
    // Reading stops at end of file or on an error. After an error, the bytes read so far are
    // returned.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

void removeNativeTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, FTW*) {
            std::remove(entry); // what cannot go stays; the rest still goes
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}
