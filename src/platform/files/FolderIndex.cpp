#include "platform/files/FolderIndex.h"

#include "platform/files/FileNames.h"
#include "platform/files/Inotify.h"

#include <QHash>
#include <mutex>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QMultiHash<QString, QString> byCase(const QStringList& names) {
    QMultiHash<QString, QString> entries;
    entries.reserve(names.size());
    for (const QString& name : names)
        entries.insert(caseKey(name), name);
    return entries;
}

} // namespace

#ifdef Q_OS_LINUX

namespace {
constexpr uint32_t WatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
} // namespace

// The large folders listed so far, each kept by an inotify watch of its own.
class TLiveFolders {
public:
    static TLiveFolders& instance() {
        static TLiveFolders folders;
        return folders;
    }

    ~TLiveFolders() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    std::optional<TFolderEntries> entries(const QString& folder, QString* reason) {
        const std::lock_guard lock(m_mutex);
        if (kept(folder))
            return live(folder);
        return listAndKeep(folder, reason);
    }

    QStringList like(const QString& folder, const QString& name) {
        const std::lock_guard lock(m_mutex);
        if (const Folder* found = kept(folder))
            return found->entries.values(caseKey(name));
        QString reason;
        // Forgotten since: listed again, and answered from that listing when it is small now.
        const std::optional<TFolderEntries> entries = listAndKeep(folder, &reason);
        if (!entries)
            return {};
        const QMultiHash<QString, QString>& names =
            entries->m_liveFolder.isNull() ? entries->m_listing
                                           : m_folders[m_watches.value(folder)].entries;
        return names.values(caseKey(name));
    }

private:
    struct Folder {
        dev_t device = 0;
        ino_t inode = 0;
        QMultiHash<QString, QString> entries; // by caseKey
    };

    static TFolderEntries live(const QString& folder) {
        TFolderEntries entries;
        entries.m_liveFolder = folder;
        return entries;
    }

    // The folder as kept, with every notice so far taken in; null when it is not kept, or no
    // longer the folder its name leads to.
    const Folder* kept(const QString& folder) {
        takeNotices();
        const int watch = m_watches.value(folder, -1);
        if (watch < 0)
            return nullptr;
        const Folder& found = m_folders[watch];
        struct stat info {};
        if (::stat(nativeFileName(folder).constData(), &info) == 0 && info.st_dev == found.device &&
            info.st_ino == found.inode)
            return &found;
        forget(watch);
        return nullptr;
    }

    // The watch comes first: whatever changes after it is noticed, whatever changed before is
    // in the listing, and a change seen both ways is taken in twice to the same effect.
    std::optional<TFolderEntries> listAndKeep(const QString& folder, QString* reason) {
        if (m_fd == -1 && (m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) < 0)
            m_fd = -2; // refused, perhaps by the limit of instances: list each time
        const QByteArray path = nativeFileName(folder.isEmpty() ? QStringLiteral(".") : folder);
        const int watch =
            m_fd >= 0 ? ::inotify_add_watch(m_fd, path.constData(), WatchedChanges) : -1;
        if (watch >= 0 && m_folders.contains(watch)) { // the same folder by another name
            m_watches.insert(folder, watch);
            return live(folder);
        }
        const std::optional<QStringList> names = folderEntryNames(folder, reason);
        struct stat info {};
        if (watch < 0 || !names || names->size() < LargeFolderEntries ||
            ::stat(path.constData(), &info) != 0) {
            if (watch >= 0)
                ::inotify_rm_watch(m_fd, watch);
            if (!names)
                return std::nullopt;
            TFolderEntries listed;
            listed.m_listing = byCase(*names);
            return listed;
        }
        Folder& kept = m_folders[watch];
        kept.device = info.st_dev;
        kept.inode = info.st_ino;
        kept.entries = byCase(*names);
        m_watches.insert(folder, watch);
        return live(folder);
    }

    void forget(int watch) {
        if (m_folders.remove(watch))
            ::inotify_rm_watch(m_fd, watch);
        m_watches.removeIf([watch](QHash<QString, int>::iterator it) { return *it == watch; });
    }

    void takeNotices() {
        takeInotifyNotices(m_fd, [this](const inotify_event& notice) { take(notice); });
    }

    void take(const inotify_event& notice) {
        if (notice.mask & IN_Q_OVERFLOW) { // notices were lost: every folder is listed again
            while (!m_folders.isEmpty())
                forget(m_folders.cbegin().key());
            return;
        }
        const auto found = m_folders.find(notice.wd);
        if (found == m_folders.end())
            return;
        if (notice.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
            forget(notice.wd);
            return;
        }
        const QString entry = inotifyNoticeName(notice);
        if (entry.isEmpty())
            return;
        const QString key = caseKey(entry);
        if (notice.mask & (IN_CREATE | IN_MOVED_TO)) {
            if (!found->entries.contains(key, entry))
                found->entries.insert(key, entry);
        } else if (notice.mask & (IN_DELETE | IN_MOVED_FROM)) {
            found->entries.remove(key, entry);
        }
    }

    std::mutex m_mutex;
    int m_fd = -1; // -1 before the first use, -2 when the system refused
    QHash<int, Folder> m_folders;
    QHash<QString, int> m_watches; // the watch of each folder as it was named
};

std::optional<TFolderEntries> TFolderEntries::of(const QString& folder, QString* reason) {
    return TLiveFolders::instance().entries(folder, reason);
}

QStringList TFolderEntries::like(const QString& name) const {
    if (!m_liveFolder.isNull())
        return TLiveFolders::instance().like(m_liveFolder, name);
    return m_listing.values(caseKey(name));
}

#else

std::optional<TFolderEntries> TFolderEntries::of(const QString& folder, QString* reason) {
    const std::optional<QStringList> names = folderEntryNames(folder, reason);
    if (!names)
        return std::nullopt;
    TFolderEntries listed;
    listed.m_listing = byCase(*names);
    return listed;
}

QStringList TFolderEntries::like(const QString& name) const {
    return m_listing.values(caseKey(name));
}

#endif
