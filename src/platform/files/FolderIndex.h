#pragma once

#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <optional>

// A folder's entries, for looking names up without regard to letter case.
//
// A large folder (a Skins folder of thousands of skins) is listed once in the process, and
// from then on kept up to date by the system's change notices, so that looking in it again
// costs nothing like listing it: each look takes in every notice that has arrived first. A
// folder replaced by another, or notices lost, are seen, and the folder is listed again. Small
// folders, and systems without such notices, are listed once for each TFolderEntries.
class TFolderEntries {
public:
    // Nothing, with the system's reason, when the folder cannot be read.
    static std::optional<TFolderEntries> of(const QString& folder, QString* reason);

    // The entries whose names equal `name` without regard to letter case, in no order.
    QStringList like(const QString& name) const;

private:
    friend class TLiveFolders;
    QMultiHash<QString, QString> m_listing; // by caseKey: a small folder's names
    QString m_liveFolder;                   // else the large folder kept live
};

// Folders of at least this many entries are kept live.
constexpr int LargeFolderEntries = 1000;
