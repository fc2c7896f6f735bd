#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// Zip archives are hostile input from the internet: entries are read into memory only, never
// extracted by the library, and the limits count the bytes actually inflated, not the sizes
// the archive claims.
namespace ziplimits {
constexpr qint64 MaxEntries = 2000;
// The game's paths are Windows paths, which end at 260 characters.
constexpr qsizetype MaxNameChars = 260;
constexpr qint64 MaxEntryBytes = 16 * 1024 * 1024;
constexpr qint64 MaxTotalBytes = 64 * 1024 * 1024;
// The archive file itself: everything it may inflate to, stored, plus its headers.
constexpr qint64 MaxArchiveBytes = MaxTotalBytes + 16 * 1024 * 1024;
} // namespace ziplimits

struct TZipEntry {
    // Decoded (UTF-8 when the archive flags it, else code page 866, or 1251 where 866 gives
    // no words), with '/' between components and no trailing '/'.
    QString name;
    bool folder = false;
    quint64 index = 0; // libzip's
};

// An archive whose every entry has passed the checks: no absolute name, drive letter or ".."
// component ('/' and '\' both separate), no link or device, every component a portable file
// name (isPortableFileName), at most MaxNameChars characters, no two names and no two folders
// they lie in that differ only in letter case, no name both a file and a folder, nothing
// encrypted, at most MaxEntries entries. The leftovers of other systems ("__MACOSX/",
// ".DS_Store", "Thumbs.db") are left out of entries(). A failed check throws TError naming
// the archive and the entry.
class TZipArchive {
public:
    // Reads the file `path` through openReadFile, so that the current TGameFolders and the
    // size limit hold.
    static TZipArchive openFile(const QString& path);
    // An archive in memory; `name` is how messages call it.
    TZipArchive(QByteArray bytes, const QString& name);
    ~TZipArchive();
    TZipArchive(TZipArchive&&) noexcept;
    TZipArchive& operator=(TZipArchive&&) noexcept;

    const QString& name() const;
    const std::vector<TZipEntry>& entries() const;

    // The entry's inflated bytes, held in no more memory than they take. Throws TError when
    // it inflates to more than MaxEntryBytes, when all entries read so far come to more than
    // MaxTotalBytes, or when it is damaged.
    QByteArray read(const TZipEntry& entry);

private:
    struct State;
    std::unique_ptr<State> m;
};

// Builds an archive in memory. Names are UTF-8 and flagged so; '/' separates.
class TZipWriter {
public:
    TZipWriter();
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    void addFolder(const QString& name);
    void addFile(const QString& name, const QByteArray& bytes);
    // The archive's bytes. Throws TError when libzip fails.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> m;
};
