#include "platform/core/FileWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

TFileWatch::TFileWatch(Changed changed, Ready ready, std::chrono::milliseconds settle,
                       QObject* parent)
    : QObject(parent), m_changed(std::move(changed)), m_ready(std::move(ready)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    // Every event starts the quiet period anew; what changed is decided when it ends.
    const auto restart = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, restart);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, restart);
    connect(&m_settle, &QTimer::timeout, this, [this] { settled(); });
}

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
    QSet<QString> paths;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        if (it.value().exists)
            paths.insert(it.key());
        paths.insert(QFileInfo(it.key()).absolutePath());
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
