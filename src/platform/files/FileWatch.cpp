#include "platform/files/FileWatch.h"

#include "platform/files/Inotify.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <QMultiHash>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#else
#include <QFileSystemWatcher>
#endif

namespace {

// The files a watch looks after, with how each was when last taken.
using TKnownFiles = QHash<QString, TFileStamp>;

// The folders of `files`: a file replaced by a rename, or deleted and written again, is
// seen only there.
QSet<QString> foldersOf(const TKnownFiles& files) {
    QSet<QString> folders;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        folders.insert(QFileInfo(it.key()).absolutePath());
    return folders;
}

} // namespace

#ifdef Q_OS_LINUX
namespace {

constexpr uint32_t FolderChanges = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR;

class TInotifyListener {
public:
    virtual void take(const inotify_event& notice) = 0;

protected:
    ~TInotifyListener() = default;
};

// One inotify instance serves every watch of the process, as GLib keeps one. Closing an
// instance makes the kernel wait until its marks are freed: that cost every closed window
// about 6 ms, and start-up a tenth of its CPU time in the benchmark, which closes its window
// each time. The instance is never closed: the system does that with the process.
class TInotify {
public:
    static TInotify& instance() {
        static TInotify shared;
        return shared;
    }

    // The watch of `folder`, shared with other listeners of the same folder; -1 when the
    // system refuses it.
    int watch(const QString& folder, TInotifyListener* listener) {
        if (m_fd < 0 || !listening())
            return -1;
        const int watch =
            ::inotify_add_watch(m_fd, nativeFileName(folder).constData(), FolderChanges);
        if (watch >= 0 && !m_listeners.contains(watch, listener))
            m_listeners.insert(watch, listener);
        return watch;
    }

    void unwatch(int watch, TInotifyListener* listener) {
        m_listeners.remove(watch, listener);
        if (!m_listeners.contains(watch))
            ::inotify_rm_watch(m_fd, watch);
    }

private:
    TInotify() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

    // Notices are read on the thread of the application object, and for as long as it lives.
    bool listening() {
        if (m_notifier)
            return true;
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return false;
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, application);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
            takeInotifyNotices(m_fd, [this](const inotify_event& notice) { pass(notice); });
        });
        return true;
    }

    void pass(const inotify_event& notice) {
        QList<TInotifyListener*> listeners =
            notice.mask & IN_Q_OVERFLOW ? m_listeners.values() : m_listeners.values(notice.wd);
        std::sort(listeners.begin(), listeners.end());
        listeners.erase(std::unique(listeners.begin(), listeners.end()), listeners.end());
        if (notice.mask & IN_IGNORED) // the system dropped the watch
            m_listeners.remove(notice.wd);
        for (TInotifyListener* listener : std::as_const(listeners))
            listener->take(notice);
    }

    int m_fd = -1;
    QPointer<QSocketNotifier> m_notifier;
    QMultiHash<int, TInotifyListener*> m_listeners; // watch -> its listeners
};

} // namespace

// Tells `touched` of a change to a watched file (its path) or to a watched folder itself
// (an empty path). One inotify watch per folder reports writes into its files too, where
// Qt's folder watch does not: a watch for every file cost start-up more than anything else
// it asks of the system. A folder that is not there (moved away, deleted) is waited for by
// a watch of the nearest folder above it that is, and watched again when it comes back.
class TFileWatch::TNotices : public TInotifyListener {
public:
    explicit TNotices(std::function<void(const QString&)> touched)
        : m_touched(std::move(touched)) {}
    ~TNotices() {
        QSet<int> watches(m_waits.keyBegin(), m_waits.keyEnd());
        for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
            watches.insert(it.key());
        for (const int watch : std::as_const(watches))
            TInotify::instance().unwatch(watch, this);
    }
    TNotices(const TNotices&) = delete;
    TNotices& operator=(const TNotices&) = delete;

    // The folders of `files`; the files themselves are seen through them.
    void watch(const TKnownFiles& files) {
        const QSet<QString> folders = foldersOf(files);
        for (auto it = m_watches.begin(); it != m_watches.end();) {
            if (folders.contains(it.key())) {
                ++it;
                continue;
            }
            const int watch = it.value();
            m_names[watch].removeAll(it.key());
            if (m_names[watch].isEmpty())
                m_names.remove(watch);
            it = m_watches.erase(it);
            release(watch);
        }
        const QMultiHash<int, QString> waited = std::exchange(m_waits, {});
        for (const QString& folder : folders) {
            if (m_watches.contains(folder))
                continue;
            const int watch = TInotify::instance().watch(folder, this);
            if (watch < 0) {
                waitFor(folder);
                continue;
            }
            m_watches.insert(folder, watch);
            // The system gives one watch for every name of a folder: each name is kept.
            if (!m_names[watch].contains(folder))
                m_names[watch].append(folder);
        }
        for (auto it = waited.keyBegin(); it != waited.keyEnd(); ++it)
            release(*it);
    }

    void take(const inotify_event& notice) override {
        if (notice.mask & IN_Q_OVERFLOW) {
            m_touched({});
            return;
        }
        const QString name = inotifyNoticeName(notice);
        if (notice.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
            // Gone or moved away: watched again by its path at the next look.
            const QStringList names = m_names.take(notice.wd);
            const bool waiting = m_waits.remove(notice.wd) > 0;
            for (const QString& folder : names)
                m_watches.remove(folder);
            if ((!names.isEmpty() || waiting) && !(notice.mask & IN_IGNORED))
                TInotify::instance().unwatch(notice.wd, this);
            if (!names.isEmpty() || waiting)
                m_touched({});
            return;
        }
        if (name.isEmpty())
            return;
        if (m_waits.contains(notice.wd, name))
            m_touched({}); // a folder waited for may be back
        const auto found = m_names.constFind(notice.wd);
        if (found != m_names.cend())
            for (const QString& folder : *found)
                m_touched(QDir(folder).filePath(name));
    }

private:
    // Watches the nearest folder above `folder` that exists, for the name that leads down.
    void waitFor(const QString& folder) {
        QString below = folder;
        for (QString up = QFileInfo(folder).absolutePath(); up != below;
             below = up, up = QFileInfo(up).absolutePath()) {
            const int watch = TInotify::instance().watch(up, this);
            if (watch >= 0) {
                m_waits.insert(watch, QFileInfo(below).fileName());
                return;
            }
        }
    }

    // Gives the system's watch back once nothing of ours uses it.
    void release(int watch) {
        if (!m_names.contains(watch) && !m_waits.contains(watch))
            TInotify::instance().unwatch(watch, this);
    }

    std::function<void(const QString&)> m_touched;
    QHash<QString, int> m_watches;    // folder -> watch
    QHash<int, QStringList> m_names;  // watch -> every name of its folder we watch
    QMultiHash<int, QString> m_waits; // watch of a folder above -> the name of one waited for
};
#else
// Qt's folder watch does not report writes into a file: the files are watched too.
class TFileWatch::TNotices {
public:
    explicit TNotices(std::function<void(const QString&)> touched) {
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, touched);
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged,
                         [touched] { touched({}); });
    }

    // The files that exist, and the folders of all.
    void watch(const TKnownFiles& files) {
        const QSet<QString> folders = foldersOf(files);
        QSet<QString> paths = folders;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (it.value().exists)
                paths.insert(it.key());
        // A folder that is not there is waited for in the nearest folder above it that is.
        for (const QString& folder : folders) {
            QString up = folder;
            while (!QFileInfo(up).isDir() && QFileInfo(up).absolutePath() != up)
                up = QFileInfo(up).absolutePath();
            paths.insert(up);
        }
        const QStringList watched = m_watcher.files() + m_watcher.directories();
        QStringList gone;
        for (const QString& path : watched)
            if (!paths.remove(path))
                gone << path;
        if (!gone.isEmpty())
            m_watcher.removePaths(gone);
        if (!paths.isEmpty())
            m_watcher.addPaths(QStringList(paths.cbegin(), paths.cend()));
    }

private:
    QFileSystemWatcher m_watcher;
};
#endif

TFileWatch::TFileWatch(Changed changed, Ready ready, std::chrono::milliseconds settle,
                       QObject* parent)
    : QObject(parent), m_changed(std::move(changed)), m_ready(std::move(ready)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    // Every event about a watched file starts the quiet period anew; what changed is decided
    // when it ends.
    m_notices = std::make_unique<TNotices>([this](const QString& path) {
        if (path.isEmpty() || m_known.contains(path))
            m_settle.start();
    });
    connect(&m_settle, &QTimer::timeout, this, [this] { settled(); });
}

TFileWatch::~TFileWatch() = default;

void TFileWatch::setFiles(const QStringList& files) {
    const QSet<QString> wanted(files.cbegin(), files.cend());
    for (auto it = m_known.begin(); it != m_known.end();)
        it = wanted.contains(it.key()) ? std::next(it) : m_known.erase(it);
    for (const QString& file : wanted)
        if (!m_known.contains(file))
            m_known.insert(file, fileStamp(file));
    watchAgain();
}

void TFileWatch::takeFolder(const QString& folder) {
    const QString inside = QDir::cleanPath(folder) + u'/';
    for (auto it = m_known.begin(); it != m_known.end(); ++it)
        if (it.key().startsWith(inside))
            it.value() = fileStamp(it.key());
    watchAgain();
}

// Brings the system's watches in line with the files: a file replaced by a rename lost its
// watch with the old file, and a file written again has none yet.
void TFileWatch::watchAgain() {
    m_notices->watch(m_known);
}

void TFileWatch::settled() {
    if (m_ready && !m_ready()) {
        m_settle.start();
        return;
    }
    QStringList changed;
    for (auto it = m_known.begin(); it != m_known.end(); ++it) {
        const TFileStamp now = fileStamp(it.key());
        if (now == it.value())
            continue;
        it.value() = now;
        // A deleted file leaves what was read from it; it counts again when it comes back.
        if (now.exists)
            changed << it.key();
    }
    watchAgain();
    for (const QString& file : std::as_const(changed))
        if (m_known.contains(file)) // a report before may have changed the watched files
            m_changed(file);
}
