/*
 * Builds test archives from a game's skins. One function copies a skin under a new name, rewriting
 * its folder prefix inside the .zvs bytes. The other packs named files into a zip with the
 * program's own writer.
 */
#include "support/SkinArchives.h"

#include "platform/archive/ZipArchive.h"
#include "platform/base/CodePage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

TArchiveFiles renamedSkinFiles(const QString& game, const QString& from, const QString& to) {
    const QDir skins(QDir(game).filePath(QStringLiteral("Skins")));
    const auto read = [](const QString& path) {
        QFile file(path);
        // A file that cannot be opened yields empty bytes rather than an error.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    TArchiveFiles files;
    QByteArray skin = read(skins.filePath(from + QStringLiteral(".zvs")));
    // Every occurrence of the folder name plus backslash is replaced in CP1251 form. For example,
    // "Keramik\" becomes "Blue\" for to = "Blue".
    skin.replace(toCp1251(from + u'\\'), toCp1251(to + u'\\'));
    files.emplace_back(to + QStringLiteral(".zvs"), skin);
    QDirIterator it(skins.filePath(from), QDir::Files);
    QStringList pictures;
    while (it.hasNext())
        pictures.append(it.next());
    // Sorting makes the archive order independent of directory listing order.
    pictures.sort();
    for (const QString& picture : std::as_const(pictures))
        files.emplace_back(to + u'/' + QFileInfo(picture).fileName(), read(picture));
    return files;
}

QByteArray zipOf(const TArchiveFiles& files) {
    TZipWriter zip;
    for (const auto& [name, bytes] : files)
        zip.addFile(name, bytes);
    return zip.finish();
}
