// Skins in zip archives: found, checked by the loader's rules in a private folder, then
// written into the game through the save's transaction; and the current skin as an archive.
#include "skin/core/SkinArchive.h"

#include "platform/archive/ZipArchive.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFiles.h"
#include "platform/pictures/PictureLimits.h"
#include "skin/core/PictureCache.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinKeys.h"
#include "skin/core/SkinReader.h"
#include "skin/core/SkinWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

bool isSkinFile(const QString& name) {
    return name.endsWith(SkinExtension, Qt::CaseInsensitive) && name.size() > SkinExtension.size();
}

// Where the skins lie: "" at the top, "Wrapper/" inside the one folder everything is in.
QString skinsLevel(const TZipArchive& archive) {
    QString wrapper;
    for (const TZipEntry& e : archive.entries()) {
        if (!e.folder && !e.name.contains(u'/') && isSkinFile(e.name))
            return {};
        const QString first = e.name.section(u'/', 0, 0);
        if (wrapper.isNull())
            wrapper = first;
        else if (wrapper != first)
            wrapper = QString(u'/'); // no one folder
    }
    const QString prefix = wrapper + u'/';
    for (const TZipEntry& e : archive.entries())
        if (!e.folder && e.name.startsWith(prefix) && !e.name.mid(prefix.size()).contains(u'/') &&
            isSkinFile(e.name))
            return prefix;
    throw TError(QStringLiteral("В архиве \"%1\" нет скина: файл скина (Имя.zvs) должен лежать "
                                "в корне архива или в его единственной папке.")
                     .arg(archive.name()));
}

// The folders the files of an archive lie in, below its skins' level, each component kept
// once by caseKey: finding a path takes time in proportion to its length.
class TFolderTree {
public:
    static constexpr qsizetype Top = 0; // the skins' level, as Skins will hold it
    static constexpr qsizetype None = -1;

    qsizetype add(qsizetype parent, const QString& folded) {
        const auto found = m_children.constFind({parent, folded});
        if (found != m_children.cend())
            return *found;
        return *m_children.insert({parent, folded}, ++m_count);
    }
    qsizetype find(qsizetype parent, const QString& folded) const {
        return parent == None ? None : m_children.value({parent, folded}, None);
    }

private:
    qsizetype m_count = Top;
    QHash<std::pair<qsizetype, QString>, qsizetype> m_children;
};

// The files of an archive at or below its skins' level, read into memory, named as they
// will lie in Skins.
struct TBroughtFiles {
    std::vector<TArchivedSkin> skins;
    QStringList folders;
    QList<std::pair<QString, QByteArray>> files; // in the archive's order
    QHash<QString, qsizetype> byFoldedName;      // the index in `files`, by caseKey
    TFolderTree foldedFolders;                   // every folder the names lie in
    // The skins whose files the import may write, by caseKey: a skin's file and everything in
    // its folder belong to it, and nothing else the archive holds is written.
    QSet<QString> included;

    bool isIncluded(const QString& name) const {
        const qsizetype slash = name.indexOf(u'/');
        if (slash >= 0)
            return included.contains(caseKey(name.left(slash)));
        return isSkinFile(name) && included.contains(caseKey(name.chopped(SkinExtension.size())));
    }

    const QByteArray* bytesOf(const QString& name) const {
        const auto found = byFoldedName.constFind(caseKey(name));
        return found == byFoldedName.cend() || files[*found].first != name ? nullptr
                                                                           : &files[*found].second;
    }

    // The name of the file the [Bitmaps] `value` leads to, when the archive brings it for a
    // skin included; null otherwise. Found as the disk would find the file in Skins once everything
    // is unpacked: without regard to letter case, and with ".." leaving only a folder the archive
    // holds.
    QString find(const QString& value) const {
        // Below the game folder, by caseKey, with the folder each part is in the tree.
        QStringList parts{QStringLiteral("skins")};
        QList<qsizetype> folders{TFolderTree::Top};
        for (const QString& part : QString(value).replace(u'\\', u'/').split(u'/')) {
            if (part.isEmpty() || part == u".")
                continue;
            if (part != u"..") {
                const QString folded = caseKey(part);
                folders.append(parts.isEmpty()
                                   ? (folded == u"skins" ? TFolderTree::Top : TFolderTree::None)
                                   : foldedFolders.find(folders.constLast(), folded));
                parts.append(folded);
                continue;
            }
            if (parts.isEmpty())
                return {};
            if (parts.size() > 1 && folders.constLast() == TFolderTree::None)
                return {};
            parts.removeLast();
            folders.removeLast();
        }
        if (parts.size() < 2 || parts.front() != u"skins")
            return {};
        const auto found = byFoldedName.constFind(parts.mid(1).join(u'/'));
        if (found == byFoldedName.cend() || !isIncluded(files[*found].first))
            return {};
        return files[*found].first;
    }
};

TBroughtFiles readBrought(TZipArchive& archive) {
    const QString level = skinsLevel(archive);
    TBroughtFiles brought;
    for (const TZipEntry& e : archive.entries()) {
        if (!e.name.startsWith(level) || e.name.size() == level.size())
            continue;
        const QString relative = e.name.mid(level.size());
        if (e.folder) {
            brought.folders.append(relative);
            continue;
        }
        const QString folded = caseKey(relative);
        const QStringList parts = folded.split(u'/');
        qsizetype folder = TFolderTree::Top;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            folder = brought.foldedFolders.add(folder, parts[i]);
        brought.byFoldedName.insert(folded, brought.files.size());
        brought.files.append({relative, archive.read(e)});
        if (!relative.contains(u'/') && isSkinFile(relative)) {
            brought.skins.push_back({relative.chopped(SkinExtension.size()), e.name, relative});
            brought.included.insert(caseKey(brought.skins.back().name));
        }
    }
    return brought;
}

// A skin being checked: pictures come from the archive's files in memory, or, where the
// archive does not bring one, from the game, as they will once the skin is in place.
class TImportCheck : public TSkinReceiver {
public:
    TImportCheck(const TBroughtFiles& brought, const QString& gameDir, TPictureCache& pictures)
        : m_brought(brought), m_gameDir(gameDir), m_pictures(pictures) {}

    std::optional<QString> picturePath(TPictureSlot, const QString& key,
                                       const std::optional<QString>& value) override {
        const QString v = value.value_or(QString());
        // A path that climbs out of the game folder finds nothing brought, and is refused here.
        const QString name = m_brought.find(v);
        if (name.isNull())
            return skinsFilePath(m_gameDir, v, skinkeys::Bitmaps, key);
        if (!files.contains(name))
            files.append(name);
        return name; // the archive's own name of the file, which messages show
    }

    TPicture readPicture(const QString& path) override {
        return m_pictures.picture(path, [&] {
            const QByteArray* bytes = m_brought.bytesOf(path);
            return bytes ? TPicture::fromBytes(*bytes, path) : TPicture::fromFile(path);
        });
    }

    QImage readStrip(const QString& path) override {
        return m_pictures.strip(path, [&] {
            const QByteArray* bytes = m_brought.bytesOf(path);
            return bytes ? TPicture::readBitmap(*bytes, path) : TPicture::readBitmap(path);
        });
    }

    void failed(TPictureSlot, const QString&, const std::exception&) override { throw; }

    QStringList files; // relative to Skins, '/' between components, in the order read

private:
    const TBroughtFiles& m_brought;
    QString m_gameDir;
    TPictureCache& m_pictures;
};

QString gamePathIn(const QString& gameDir, const QString& relative, const TPathResolver& resolver) {
    return resolver.resolve(skinsFilePath(gameDir, QString(relative).replace(u'/', u'\\')));
}

// Loads each of `skins` from the archive by the loader's rules, each picture decoded once
// through `pictures`; returns the files each would write: its skin file, then the pictures the
// archive brings for it. Throws on the first skin that does not load; returns nothing when
// `progress` says to stop.
std::optional<QHash<QString, QStringList>>
checkSkins(const TBroughtFiles& brought, const std::vector<TArchivedSkin>& skins,
           const QString& gameDir, const QString& archiveName, TPictureCache& pictures,
           const TImportProgress& progress) {
    QHash<QString, QStringList> filesOf;
    const TGameFolders inside(gameDir);
    int done = 0;
    for (const TArchivedSkin& skin : skins) {
        if (progress && !progress(done++, int(skins.size())))
            return std::nullopt;
        TImportCheck check(brought, gameDir, pictures);
        try {
            readSkin(TIniText::fromFileBytes(*brought.bytesOf(skin.file), skin.file), check);
        } catch (const TError& e) {
            // The load's own failure follows in its words, as the editor's load gives it.
            throw TError(QStringLiteral("Скин \"%1\" из архива \"%2\" не загружается: %3")
                             .arg(skin.name, archiveName, e.message()));
        }
        check.files.prepend(skin.file);
        filesOf.insert(skin.name, check.files);
    }
    return filesOf;
}

// Whether Skins holds anything by the skin's name: its file, or its folder without the file,
// or anything else by either name, a link leading nowhere too.
bool nameTaken(const QString& gameDir, const QString& name, const TPathResolver& resolver) {
    for (const QString& path : {name, name + SkinExtension}) {
        const QFileInfo info(gamePathIn(gameDir, path, resolver));
        if (info.exists() || info.isSymLink())
            return true;
    }
    return false;
}

} // namespace

std::vector<TArchivedSkin> unpackSkins(TZipArchive& archive, const QString& folder) {
    const TBroughtFiles brought = readBrought(archive);
    const QDir skins(normalisedPath(skinsFolderPath(folder)));
    for (const QString& relative : brought.folders)
        skins.mkpath(relative);
    for (const auto& [relative, bytes] : brought.files) {
        const QString path = skins.filePath(relative);
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size())
            throwCannotCreateFile(path, file.errorString());
    }
    return brought.skins;
}

QStringList importSkins(const QString& archivePath, const QString& gameDir,
                        const TReplaceQuestion& replace, const TImportProgress& progress) {
    TZipArchive archive = TZipArchive::openFile(archivePath);
    TBroughtFiles brought = readBrought(archive);

    // Every skin loads, or nothing is written. A picture many skins name is decoded once,
    // and all of them together fit the budget of one skin's load.
    std::optional<TPictureBudget> whole(std::in_place);
    TPictureCache pictures(MaxSkinPictureBytes);
    std::optional<QHash<QString, QStringList>> checked =
        checkSkins(brought, brought.skins, gameDir, archive.name(), pictures, progress);
    if (!checked)
        return {};
    QHash<QString, QStringList> filesOf = std::move(*checked);

    std::vector<TArchivedSkin> chosen;
    {
        const TPathResolver existing;
        for (const TArchivedSkin& skin : brought.skins) {
            if (nameTaken(gameDir, skin.name, existing) && !replace(skin.name))
                brought.included.remove(caseKey(skin.name));
            else
                chosen.push_back(skin);
        }
    }
    // What the player declined is never written: a skin that named a file of a declined skin
    // takes that file from the game instead, and must load so.
    std::vector<TArchivedSkin> naming;
    for (const TArchivedSkin& skin : chosen)
        if (!std::all_of(filesOf[skin.name].cbegin(), filesOf[skin.name].cend(),
                         [&](const QString& file) { return brought.isIncluded(file); }))
            naming.push_back(skin);
    filesOf.insert(*checkSkins(brought, naming, gameDir, archive.name(), pictures, {}));
    whole.reset();

    QStringList written;
    QStringList files;
    QSet<QString> taken;
    for (const TArchivedSkin& skin : chosen) {
        written.append(skin.name);
        for (const QString& file : std::as_const(filesOf[skin.name]))
            if (!taken.contains(file)) {
                taken.insert(file);
                files.append(file);
            }
    }
    if (written.isEmpty())
        return written;

    const TGameFolders inside(gameDir);
    const QString gameSkins = resolvePath(skinsFolderPath(gameDir));
    TFileTransaction transaction(gameSkins, inside);
    if (!transaction.isValid())
        throwCannotCreateFolder(gameSkins, QStringLiteral("Access is denied."));
    const auto check = [](const TFileTransaction::Result& failure, bool folder) {
        if (!failure)
            return;
        if (folder)
            throwCannotCreateFolder(failure->target, failure->reason);
        throwCannotCreateFile(failure->target, failure->reason);
    };
    QSet<QString> folders;
    const TPathResolver resolver; // nothing in the game changes while the files are staged
    for (const QString& file : std::as_const(files)) {
        const QString target = gamePathIn(gameDir, file, resolver);
        QStringList missing;
        for (QString up = QFileInfo(target).absolutePath();
             up != gameSkins && !folders.contains(up) && !QFileInfo(up).isDir();
             up = QFileInfo(up).absolutePath())
            missing.prepend(up);
        for (const QString& folder : std::as_const(missing))
            if (!folders.contains(folder)) {
                folders.insert(folder);
                check(transaction.createFolder(folder), true);
            }
        check(transaction.add(target, *brought.bytesOf(file)), false);
    }
    const TFileTransaction::Result failure = transaction.commit();
    check(failure, failure && folders.contains(failure->target));
    return written;
}

QByteArray exportSkin(const TSkin& skin, const QString& gameDir, const QString& name) {
    if (skinNameFault(name) != TSkinNameFault::None)
        throw TError(
            QStringLiteral("Скин нельзя назвать \"%1\": игра не откроет скин с таким именем.")
                .arg(name));
    const TGameFolders inside(gameDir);
    TIniBatch ini(TIniFile(skinsFilePath(gameDir, name + SkinExtension)));
    QList<std::pair<QString, QByteArray>> pictures;
    writeSkin(skin, name, ini, [&](const QString& relative, const QByteArray& bytes, size_t) {
        pictures.append({QString(relative).replace(u'\\', u'/'), bytes});
    });
    TZipWriter zip;
    zip.addFile(name + SkinExtension, ini.bytes());
    QSet<QString> folders;
    for (const auto& [path, bytes] : std::as_const(pictures)) {
        const QStringList parts = path.split(u'/');
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString folder = parts.mid(0, i).join(u'/');
            if (!folders.contains(folder)) {
                folders.insert(folder);
                zip.addFolder(folder);
            }
        }
        zip.addFile(path, bytes);
    }
    return zip.finish();
}
