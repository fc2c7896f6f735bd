// Skins in zip archives: found, checked by the loader's rules in a private folder, then
// written into the game through the save's transaction; and the current skin as an archive.
#include "skin/core/SkinArchive.h"

#include "platform/core/Errors.h"
#include "platform/core/FileNames.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/ZipArchive.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinKeys.h"
#include "skin/core/SkinReader.h"
#include "skin/core/SkinWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QString SkinSuffix = QStringLiteral(".zvs");

bool isSkinFile(const QString& name) {
    return name.endsWith(SkinSuffix, Qt::CaseInsensitive) && name.size() > SkinSuffix.size();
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
    throw TError(QStringLiteral("Archive \"%1\" holds no skin (Name.zvs at its top or in one "
                                "folder)")
                     .arg(archive.name()));
}

// A skin being checked: pictures come from the archive's private copy, or, where the archive
// does not bring one, from the game, as they will once the skin is in place.
class TImportCheck : public TSkinReceiver {
public:
    TImportCheck(const QString& unpacked, const QString& gameDir)
        : m_unpacked(unpacked), m_gameDir(gameDir),
          m_skins(QDir(unpacked).filePath(QStringLiteral("Skins"))) {}

    std::optional<QString> picturePath(TPictureSlot, const QString& key,
                                       const std::optional<QString>& value) override {
        const QString v = value.value_or(QString());
        const QString brought = skinsFilePath(m_unpacked, v, skinkeys::Bitmaps, key);
        if (QFileInfo(brought).isFile()) {
            const QString relative = QDir(m_skins).relativeFilePath(brought);
            if (!files.contains(relative))
                files.append(relative);
            return brought;
        }
        return skinsFilePath(m_gameDir, v, skinkeys::Bitmaps, key);
    }

    void failed(TPictureSlot, const QString&, const std::exception&) override { throw; }

    QStringList files; // relative to Skins, '/' between components, in the order read

private:
    QString m_unpacked;
    QString m_gameDir;
    QString m_skins;
};

[[noreturn]] void failFolder(const QString& path, const QString& reason) {
    throw TError(QStringLiteral("Cannot create folder \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason));
}

QString gamePathIn(const QString& gameDir, const QString& relative) {
    return resolvePath(gameDir + QStringLiteral("\\Skins\\") +
                       QString(relative).replace(u'/', u'\\'));
}

} // namespace

std::vector<TArchivedSkin> unpackSkins(TZipArchive& archive, const QString& folder) {
    const QString level = skinsLevel(archive);
    const QDir skins(QDir(folder).filePath(QStringLiteral("Skins")));
    std::vector<TArchivedSkin> skinFiles;
    for (const TZipEntry& e : archive.entries()) {
        if (!e.name.startsWith(level))
            continue;
        const QString relative = e.name.mid(level.size());
        const QString path = skins.filePath(relative);
        if (e.folder) {
            skins.mkpath(relative);
            continue;
        }
        const QByteArray bytes = archive.read(e);
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size())
            throwCannotCreateFile(path, file.errorString());
        if (!relative.contains(u'/') && isSkinFile(relative))
            skinFiles.push_back({relative.chopped(SkinSuffix.size()), e.name, relative});
    }
    return skinFiles;
}

QStringList importSkins(const QString& archivePath, const QString& gameDir,
                        const TReplaceQuestion& replace) {
    TZipArchive archive = TZipArchive::openFile(archivePath);
    const QTemporaryDir unpacked;
    if (!unpacked.isValid())
        throw TError(QStringLiteral("Cannot unpack archive \"%1\": %2")
                         .arg(archive.name(), unpacked.errorString()));
    const std::vector<TArchivedSkin> skins = unpackSkins(archive, unpacked.path());
    const QString unpackedSkins = QDir(unpacked.path()).filePath(QStringLiteral("Skins"));

    // Every skin loads, or nothing is written.
    QHash<QString, QStringList> filesOf; // the skin file, then the pictures it brings
    {
        const TGameFolders inside(gameDir, {realFilePath(unpacked.path())});
        for (const TArchivedSkin& skin : skins) {
            TImportCheck check(unpacked.path(), gameDir);
            try {
                readSkin(TIniText::readFile(QDir(unpackedSkins).filePath(skin.file)), check);
            } catch (const TError& e) {
                // The private copy's paths mean nothing to the user; the archive's do.
                QString why = e.message();
                why.replace(QDir::toNativeSeparators(unpackedSkins + u'/'), QString());
                why.replace(unpackedSkins + u'/', QString());
                throw TError(QStringLiteral("Skin \"%1\" of archive \"%2\" cannot be loaded: %3")
                                 .arg(skin.name, archive.name(), why));
            }
            check.files.prepend(skin.file);
            filesOf.insert(skin.name, check.files);
        }
    }

    QStringList written;
    QStringList files;
    for (const TArchivedSkin& skin : skins) {
        if (QFileInfo::exists(gamePathIn(gameDir, skin.name + SkinSuffix)) && !replace(skin.name))
            continue;
        written.append(skin.name);
        for (const QString& file : std::as_const(filesOf[skin.name]))
            if (!files.contains(file))
                files.append(file);
    }
    if (written.isEmpty())
        return written;

    const TGameFolders inside(gameDir);
    const QString gameSkins = resolvePath(gameDir + QStringLiteral("\\Skins"));
    TFileTransaction transaction(gameSkins, inside);
    if (!transaction.isValid())
        failFolder(gameSkins, QStringLiteral("Access is denied."));
    const auto check = [](const TFileTransaction::Result& failure, bool folder) {
        if (!failure)
            return;
        if (folder)
            failFolder(failure->target, failure->reason);
        throwCannotCreateFile(failure->target, failure->reason);
    };
    QSet<QString> folders;
    for (const QString& file : std::as_const(files)) {
        const QString target = gamePathIn(gameDir, file);
        QStringList missing;
        for (QString up = QFileInfo(target).absolutePath();
             up != gameSkins && !QFileInfo(up).isDir(); up = QFileInfo(up).absolutePath())
            missing.prepend(up);
        for (const QString& folder : std::as_const(missing))
            if (!folders.contains(folder)) {
                folders.insert(folder);
                check(transaction.createFolder(folder), true);
            }
        QFile source(QDir(unpackedSkins).filePath(file));
        if (!source.open(QIODevice::ReadOnly))
            throwCannotOpenFile(source.fileName(), source.errorString());
        check(transaction.add(target, source.readAll()), false);
    }
    const TFileTransaction::Result failure = transaction.commit();
    check(failure, failure && folders.contains(failure->target));
    return written;
}

QByteArray exportSkin(const TSkin& skin, const QString& gameDir, const QString& name) {
    if (name.isEmpty() || !isPortableFileName(name))
        throw TError(QStringLiteral("\"%1\" is not a name the game can open a skin by").arg(name));
    const TGameFolders inside(gameDir);
    TIniBatch ini(TIniFile(gameDir + QStringLiteral("\\Skins\\") + name + SkinSuffix));
    QList<std::pair<QString, QByteArray>> pictures;
    writeSkin(skin, name, ini, [&](const QString& relative, const QByteArray& bytes) {
        pictures.append({QString(relative).replace(u'\\', u'/'), bytes});
    });
    TZipWriter zip;
    zip.addFile(name + SkinSuffix, ini.bytes());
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
