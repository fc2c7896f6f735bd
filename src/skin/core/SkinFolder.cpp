#include "skin/core/SkinFolder.h"

#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/Paths.h"

#include <algorithm>
#include <utility>

namespace {

// A name's place in a Russian reader's alphabet, which code points alone do not give: letter
// case does not count, and "ё" goes with "е" rather than after "я" (the two then differ only
// where nothing else does).
QString alphabeticalKey(const QString& name) {
    QString key = name.toCaseFolded();
    key.replace(u'ё', u'е');
    return key;
}

} // namespace

std::optional<std::vector<TSkinFile>> listSkinFiles(const QString& folder, QString* reason) {
    const std::optional<QStringList> names = folderEntryNames(folder, reason);
    if (!names)
        return std::nullopt;
    std::vector<std::pair<QString, TSkinFile>> sorted;
    for (const QString& file : *names) {
        // ".zvs" alone would give an entry without a name.
        if (file.size() > SkinExtension.size() &&
            file.endsWith(SkinExtension, Qt::CaseInsensitive)) {
            const QString name = displayFileName(file.chopped(SkinExtension.size()));
            const bool isFolder = fileStatus(folder + u'/' + file).folder;
            sorted.emplace_back(alphabeticalKey(name), TSkinFile{name, file, isFolder});
        }
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        if (order != 0)
            return order < 0;
        const int caseless = a.second.name.compare(b.second.name, Qt::CaseInsensitive);
        return caseless != 0 ? caseless < 0 : a.second.fileName < b.second.fileName;
    });
    std::vector<TSkinFile> files;
    files.reserve(sorted.size());
    for (auto& [key, file] : sorted)
        files.push_back(std::move(file));
    return files;
}

QString skinsFolderPath(const QString& gameDir) {
    return gameDir + QStringLiteral("\\Skins");
}

QString skinsFilePath(const QString& gameDir, const QString& relative) {
    return skinsFolderPath(gameDir) + u'\\' + relative;
}

bool leavesGameFolder(const QString& value) {
    return pathClimbsOut(QStringLiteral("Skins\\") + value);
}

QString skinsFilePath(const QString& gameDir, const QString& value, const QString& section,
                      const QString& key) {
    if (leavesGameFolder(value))
        throw TError(QStringLiteral("Path \"Skins\\%1\" of [%2] %3 leads out of the game folder")
                         .arg(value, section, key));
    return resolvePath(skinsFilePath(gameDir, value));
}

TSkinNameFault skinNameFault(const QString& name) {
    if (name.isEmpty() || !isPortableFileName(name))
        return TSkinNameFault::NotPortable;
    // The skin file's name is the longest a skin's files take.
    if (fileNameTooLong(name + SkinExtension))
        return TSkinNameFault::TooLong;
    return TSkinNameFault::None;
}
