#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

// File names as the system holds them. On Unix a name is any bytes, and Qt takes names for
// UTF-8: a name that is not (code page 1251, as Windows tools and archives leave them) is
// missing from its folder listings and cannot be opened through it. Such a name travels in a
// QString with each byte that is not part of valid UTF-8 as a lone surrogate U+DC80..U+DCFF;
// nativeFileName gives the same bytes back. Only the functions here and our own system calls
// understand these names; Qt's file classes do not.
QByteArray nativeFileName(const QString& path);
QString fileNameFromNative(QByteArrayView name);

// What a name is known by where letter case does not count, as the game's system matches
// names: equal keys for exactly the names QString::compare with Qt::CaseInsensitive finds
// equal.
QString caseKey(const QString& name);

// The path to show people: a component carried with bytes that are not UTF-8 is read as
// code page 1251.
QString displayFileName(const QString& path);

// The names in `folder` ("." and ".." left out) in the system's order; nothing, with the
// system's reason, when the folder cannot be read.
std::optional<QStringList> folderEntryNames(const QString& folder, QString* reason);

// What the system says of a path, links followed.
struct TFileStatus {
    bool exists = false;
    bool file = false; // a regular file
    bool folder = false;
    bool readable = false;      // as the system's access check answers
    bool ownerWritable = false; // the owner's write bit
    qint64 size = 0;
};
TFileStatus fileStatus(const QString& path);
// Whether anything is at the path, links followed: fileStatus(path).exists in one call.
bool pathExists(const QString& path);

// What tells whether a file was written since it was last looked at, links followed: one
// call to the system.
struct TFileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // of the contents
    qint64 changedNs = 0;  // of the contents or the file's own data (a rename, a chmod)
    bool operator==(const TFileStamp&) const = default;
};
TFileStamp fileStamp(const QString& path);

// The file a path names once links are followed: equal for two paths exactly when they name
// the same file, through symbolic or hard links too; empty when nothing is there.
QByteArray fileIdentity(const QString& path);

// The absolute path with every link resolved, in the names above; empty when nothing is there.
QString realFilePath(const QString& path);

// Whether `name` is one component that Windows keeps as spelled and code page 1251 can
// spell: no control character, none of \ / : * ? " < > |, no leading blank, no trailing blank
// or dot (Windows drops them, so "." and ".." would name the folder above), no device name
// (CON, NUL, COM1 ...). Skin names and the names of files a skin brings are held to it.
bool isPortableFileName(const QString& name);
