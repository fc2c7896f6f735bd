#pragma once

#include "platform/files/FileNames.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

// Watches files that other programs may rewrite, and reports each one that changed once it
// has stayed unchanged for a moment, so a file is read after its writer is done. A file
// replaced by a rename, or deleted and written again, stays watched: on Linux their folders
// are watched, one watch each, and elsewhere the files and their folders; a file is judged
// by what it is now, not by which events came.
class TFileWatch : public QObject {
public:
    using Changed = std::function<void(const QString& file)>;
    using Ready = std::function<bool()>;

    // `changed` is called for a file that exists and differs from what it was when it was
    // last taken. While `ready` says no, reports wait for another quiet moment.
    TFileWatch(Changed changed, Ready ready,
               std::chrono::milliseconds settle = std::chrono::milliseconds(300),
               QObject* parent = nullptr);

    // Watches exactly `files` (real paths). A file not watched before is taken as it is now.
    void setFiles(const QStringList& files);
    QStringList files() const { return m_known.keys(); }
    // Takes the files in `folder` (a real path) as they are now: changes made so far, such
    // as our own writes there, are not reported.
    void takeFolder(const QString& folder);

    ~TFileWatch() override;

private:
    class TNotices;
    void settled();
    void watchAgain();

    Changed m_changed;
    Ready m_ready;
    std::unique_ptr<TNotices> m_notices;
    QTimer m_settle;
    QHash<QString, TFileStamp> m_known;
};
