#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TPictureCache;

// A skin file to work on and the game folder its picture paths start from.
struct TSkinTarget {
    QString file;    // as the user named it, or the folder's path joined with its name
    QString gameDir; // the folder above Skins
    // A skin of an archive is checked in a private copy (`unpacked`, the game folder); what
    // is reported names it as "Skins.zip:Name.zvs".
    QString shown;
    std::shared_ptr<const QTemporaryDir> unpacked;
    // The game an archive's skin is checked for (--game): what the archive does not bring
    // comes from there, as its import takes it. Empty: such a picture is only noted.
    QString game;
    // The skins of one archive share the pictures they name, each decoded once.
    std::shared_ptr<TPictureCache> pictures;

    QString name() const { return shown.isEmpty() ? file : shown; }
    // `text` with every path into the private copy of an archive's skin named by the
    // archive instead ("Skins.zip:Pack/Start.bmp").
    QString named(QString text) const;
};

// The skin files of `path`: the file itself, a folder's "*.zvs" files (any letter case)
// in the order the skin chooser lists them, or the skins of a zip archive (".zip", any
// letter case), checked against what the archive brings and, with `game`, the game it would
// be imported into; an archive that is refused gives no skins and why in `unreadable`. The game
// folder is `game` when given, otherwise the folder above the skin's own folder, which must then be
// named Skins. Throws TError with the reason when `path` or `game` cannot be used; a folder that
// cannot be read gives no skins and the system's reason in `unreadable`.
QList<TSkinTarget> skinTargets(const QString& path, const QString& game, QString* unreadable);

// Whether `path` is a folder of skins or an archive rather than one skin file.
bool isSkinFolder(const QString& path);
bool isSkinArchive(const QString& path);

// The bytes of the skin file of `skin`, read once. A skin may be named anywhere, but a link
// must not lead it out of both the folder it is named in and the game folder. Throws TError
// "cannot read the skin file: <why>".
QByteArray readSkinFile(const TSkinTarget& skin);
