#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A temporary folder made the working directory for the lifetime of the object; the
// previous working directory comes back afterwards.
class TWorkingFolder {
public:
    TWorkingFolder();
    ~TWorkingFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// A working folder holding the demo game (the generator's output).
class TDemoGameFolder : public TWorkingFolder {
public:
    TDemoGameFolder();
};
