#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TZipArchive;
struct TSkin;

// The skins of an archive lie at its top or inside one wrapper folder, each as Name.zvs
// beside the folder of its pictures, as they lie in Skins. Several may come in one archive.

struct TArchivedSkin {
    QString name;  // the skin's name
    QString entry; // its skin file's entry ("Wrapper/Name.zvs")
    QString file;  // that file in Skins ("Name.zvs")
};

// Unpacks the skins' files of `archive` (everything at or below the skins' level) into
// `folder`/Skins, as a game folder holds them, and returns the skins. Throws TError when the
// archive holds no skin or an entry is refused (see TZipArchive).
std::vector<TArchivedSkin> unpackSkins(TZipArchive& archive, const QString& folder);

// Asked for each skin of the archive whose name the game's Skins already holds anything by:
// whether to replace it.
using TReplaceQuestion = std::function<bool(const QString& name)>;

// Told before each skin of an archive is checked how many are done of how many; answers
// whether to go on.
using TImportProgress = std::function<bool(int done, int total)>;

// Imports every skin of the archive `archivePath` into the game in `gameDir`. Each skin is
// first loaded from the archive by the loader's rules (a picture it names but does not bring
// is taken from the game), then the skin files and the pictures they name are written into
// Skins in one transaction, all of them or none. An archive brings only the skin files and
// what lies in the folders of its skins: a picture it holds elsewhere (in another skin's
// folder of the game, say) counts as not brought. A skin whose file or folder the game
// already has is replaced only when `replace` says so; a skin declined brings nothing, not
// even to the skins that name its files. Returns the names written. Throws TError naming the
// archive, and the skin or the entry, when anything is refused; the game is then unchanged.
// Each picture the skins name is decoded once, and all of them together fit the picture
// budget of one skin's load. When `progress` says to stop, nothing is written or returned.
QStringList importSkins(const QString& archivePath, const QString& gameDir,
                        const TReplaceQuestion& replace, const TImportProgress& progress = {});

// `skin` as the archive of the skin `name`: Name.zvs and the folder Name/ holding exactly
// the bytes a save of it into the game in `gameDir` would write.
QByteArray exportSkin(const TSkin& skin, const QString& gameDir, const QString& name);
