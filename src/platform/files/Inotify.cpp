/*
 * Drains an inotify descriptor, calling one callback per notice in order, and reads a notice's
 * file name without its NUL padding.
 */
#include "platform/files/Inotify.h"

#ifdef Q_OS_LINUX
#include "platform/files/FileNames.h"

#include <cerrno>
#include <unistd.h>

void takeInotifyNotices(int fd, const std::function<void(const inotify_event&)>& take) {
    if (fd < 0)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before anything arrives, so it is simply tried again.
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
            take(*notice);
            // Each record is the fixed header followed by `len` bytes of padded name; the next one
            // starts right after.
            at += ssize_t(sizeof(inotify_event) + notice->len);
        }
    }
}

QString inotifyNoticeName(const inotify_event& notice) {
    if (notice.len == 0)
        return {};
    return fileNameFromNative(
        QByteArrayView(notice.name, qsizetype(qstrnlen(notice.name, notice.len))));
}
#endif
