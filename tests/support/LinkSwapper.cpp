/*
 * Watches a folder with inotify on a background thread. At the chosen point in a writer's staging
 * work, it swaps a named folder and a prepared symlink in one atomic rename. The constructor makes
 * the link, opens the inotify and eventfd descriptors and starts the thread. The thread waits for
 * a ".saving-" folder, watches it, and swaps on the first event matching the trigger. The
 * destructor wakes the thread through the eventfd, joins it, and swaps back if a swap happened;
 * m_swapped is the atomic flag the two threads share.
 */
#include "support/LinkSwapper.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_LINUX
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>
#endif

#ifdef Q_OS_LINUX
// Each trigger is an inotify event mask. Off Linux the masks are zero and no watch is ever
// started.
const std::array<TSwapMoment, 3> swapMoments = {{{"a file made", IN_CREATE},
                                                 {"a staged file closed", IN_CLOSE_WRITE},
                                                 {"a file moved", IN_MOVED_FROM | IN_MOVED_TO}}};
#else
const std::array<TSwapMoment, 3> swapMoments = {
    {{"a file made", 0u}, {"a staged file closed", 0u}, {"a file moved", 0u}}};
#endif

TLinkSwapper::TLinkSwapper(const QString& parent, const QString& name, const QString& outside,
                           unsigned trigger)
    : m_parent(parent), m_folder(QDir(parent).filePath(name)),
      m_link(QDir(parent).filePath(QStringLiteral("../.swapped-in"))), m_trigger(trigger) {
#ifdef Q_OS_LINUX
    // A link left over from an earlier run is removed first, since QFile::link will not replace
    // it.
    QFile::remove(m_link);
    if (!QFile::link(outside, m_link))
        return;
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    // On any setup failure m_inotify ends at -1, so available() is false and no thread starts. An
    // eventfd that did open is closed by the destructor.
    if (m_inotify < 0 || m_stop < 0 ||
        ::inotify_add_watch(m_inotify, QFile::encodeName(parent).constData(),
                            IN_CREATE | IN_ONLYDIR) < 0) {
        if (m_inotify >= 0)
            ::close(m_inotify);
        m_inotify = -1;
        return;
    }
    m_thread = std::thread([this] { watch(); });
#else
    Q_UNUSED(outside);
#endif
}

TLinkSwapper::~TLinkSwapper() {
#ifdef Q_OS_LINUX
    // The eventfd write makes poll in watch() return, and the thread exits. Joining before the
    // swap-back keeps the two threads from renaming at the same time.
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        if (::write(m_stop, &one, sizeof one) != sizeof one)
            std::perror("eventfd");
        m_thread.join();
    }
    if (m_swapped)
        swap();
    for (const int fd : {m_inotify, m_stop})
        if (fd >= 0)
            ::close(fd);
    QFile::remove(m_link);
#endif
}

bool TLinkSwapper::swap() const {
#ifdef Q_OS_LINUX
    // Both names must exist. After the exchange, each name refers to what the other one held.
    return ::renameat2(AT_FDCWD, QFile::encodeName(m_folder).constData(), AT_FDCWD,
                       QFile::encodeName(m_link).constData(), RENAME_EXCHANGE) == 0;
#else
    return false;
#endif
}

// A staging folder ".saving-..." made in the parent is watched as soon as it is seen; its
// first event of the kind asked for trades the places, once.
void TLinkSwapper::watch() {
#ifdef Q_OS_LINUX
    std::vector<char> buffer(64 * 1024);
    // -1 matches no watch descriptor until a staging folder has been seen.
    int stage = -1;
    while (!m_swapped) {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
        // poll waits without a timeout. An error or a signal on the eventfd ends the thread.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        // The descriptor is non-blocking. A failed read gives a negative count and the loop below
        // does not run.
        const ssize_t got = ::read(m_inotify, buffer.data(), buffer.size());
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Each record is the fixed header plus `len` bytes of padded name, so the next record
            // starts right after it.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // The first matching staging event swaps and drops the rest of the batch. After a
            // successful swap the outer loop ends; after a failed one, watching goes on.
            if (event->wd == stage && (event->mask & m_trigger)) {
                m_swapped = swap();
                break;
            }
            // Each new ".saving-" folder becomes the watched stage, replacing any earlier one.
            if (event->len && (event->mask & IN_ISDIR) &&
                QByteArray(event->name).startsWith(".saving-")) {
                const QByteArray path = QFile::encodeName(m_parent) + '/' + QByteArray(event->name);
                stage = ::inotify_add_watch(m_inotify, path.constData(), m_trigger);
            }
        }
    }
#endif
}
