#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <thread>

// Another program racing a save or an import: the moment the writer touches its staging
// folder in `parent` as `trigger` says (inotify's mask: a file made, closed or moved there),
// the folder `parent/name` and a link to `outside` trade places in one rename
// (RENAME_EXCHANGE), so that from then on the name leads to `outside`. The link waits in
// `parent/..`, on the same disk. The destructor stops watching and trades them back.
// Linux only; elsewhere, and where the system refuses, available() is false.
class TLinkSwapper {
public:
    TLinkSwapper(const QString& parent, const QString& name, const QString& outside,
                 unsigned trigger);
    ~TLinkSwapper();
    TLinkSwapper(const TLinkSwapper&) = delete;
    TLinkSwapper& operator=(const TLinkSwapper&) = delete;

    bool available() const { return m_inotify >= 0; }
    // Whether the two traded places while the writer worked.
    bool swapped() const { return m_swapped; }

private:
    void watch();
    bool swap() const;

    QString m_parent;
    QString m_folder;
    QString m_link;
    unsigned m_trigger;
    int m_inotify = -1;
    int m_stop = -1; // an eventfd that ends the watch
    std::atomic<bool> m_swapped = false;
    std::thread m_thread;
};

// The moments a race test lets the swapper strike: a file made in the staging folder, closed
// there, or moved in or out of it.
struct TSwapMoment {
    const char* when;
    unsigned trigger;
};
extern const std::array<TSwapMoment, 3> swapMoments;
