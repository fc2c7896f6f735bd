#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QString>
#include <functional>
#include <sys/inotify.h>

// Hands every notice waiting on the non-blocking inotify instance `fd` to `take`, in order.
void takeInotifyNotices(int fd, const std::function<void(const inotify_event&)>& take);

// The file name a notice carries, without the NULs that pad it; empty when it has none.
QString inotifyNoticeName(const inotify_event& notice);
#endif
