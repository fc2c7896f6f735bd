#pragma once

#include "demo/Artwork.h"
#include "demo/Encoders.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace demo {

// The menu-button keys in row order (Start, Home, Devices, ..., News).
const QStringList& buttonKeys();
// The panel keys in the order a save writes them: Computer, Software, Internet, User,
// Hacking, Pirate, Development, Cash, Photo, Motherboard, Processor, Videocard.
const QStringList& panelKeysInSaveOrder();
// The picture area of a panel on the game's screen (Computer: 333 x 296, ...).
QSize panelArea(const QString& panelKey);

enum class PictureFormat { Bmp, Jpeg, ProgressiveJpeg, Gif, AnimatedGif, Icon, Emf, Wmf };
// ".bmp", ".jpg", ".gif", ".ico", ".emf" or ".wmf".
QString extensionOf(PictureFormat format);

struct PanelPicture {
    QString key;
    PictureFormat format = PictureFormat::Bmp;
    bool center = false;
    bool stretch = false;
};

struct CaptionStyle {
    QString font;
    int size = 8;
    QColor color;
    QPoint position;
};

struct SkinSpec {
    QString name;
    const Theme* theme = nullptr;
    PictureFormat taskbarFormat = PictureFormat::Bmp;
    bool taskbarTransparent = false;
    bool buttonsTransparent = false;
    QList<PanelPicture> panels; // the active panels; the others are written inactive
    QPoint firstButton;         // the Start button; the others follow to the right
    int buttonStep = 28;
    QPoint taskbar;
    QString textFont;
    int textSize = 8;
    QColor textColor;
    CaptionStyle username, date, version;
    QString author, mail, comment;

    const PanelPicture* panel(const QString& key) const; // null when inactive
};

// Keramik (the game's default) and Sumerki.
const QList<SkinSpec>& demoSkins();
// The skin file Config.ini names: "Keramik.zvs".
QString defaultSkinFile();

// The colour value of skin files, 0x00BBGGRR.
int colorValue(const QColor& color);

// Writes the picture of panel `key` (Photo: the player's portrait) in `format` to `path`.
// Formats that carry transparency get round see-through corners.
void writePanelPicture(const QString& path, const Theme& theme, const QString& key, QSize size,
                       PictureFormat format);
// Writes `skinsDir`/<name>.zvs with its keys in the order of a fresh save, and the pictures
// into `skinsDir`/<name>/. An older skin file of that name is replaced.
void writeSkin(const QString& skinsDir, const SkinSpec& skin);

// Writes a complete stand-in game folder at `dir` (created when missing): the game
// executable, Config.ini naming the default skin, and Skins/ with Default.jpg and the demo
// skins. Running it again over the folder gives the same files. Throws TError on failure.
void writeGameFolder(const QString& dir);

} // namespace demo
