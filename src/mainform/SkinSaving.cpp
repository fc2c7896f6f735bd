// Saving the mock-up as a skin of the game: the pictures into the skin's folder, then the
// skin file section by section, in the order a fresh skin file keeps its keys; all of it
// becomes visible at once.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "platform/WidgetFont.h"
#include "platform/core/BmpIcoCodec.h"
#include "platform/core/CodePage.h"
#include "platform/core/Errors.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/SafeFiles.h"
#include "skin/core/Elements.h"
#include "skin/core/SkinKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>

using namespace elements;
using namespace skinkeys;

namespace {

// Names Windows would change or cannot make, and names code page 1251 cannot spell, are
// refused before anything is written: the game could not open such a skin. Windows drops
// trailing dots and blanks from a folder name (so "." and ".." name the Skins folder or the
// game folder), and the skin file stores the name with its blanks, which a read trims.
bool isDeviceName(const QString& name) {
    QString base = name.section(QLatin1Char('.'), 0, 0).toUpper();
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (base == QLatin1String(device))
            return true;
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
           base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
}

bool isValidSkinName(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    const QChar blank(u' ');
    if (name.startsWith(blank) || name.endsWith(blank) || name.endsWith(QLatin1Char('.')))
        return false;
    return !isDeviceName(name) && cp1251CanEncode(name);
}

[[noreturn]] void failFolder(const QString& path, const QString& reason) {
    throw TError(QStringLiteral("Cannot create folder \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason));
}

[[noreturn]] void folderAccessDenied(const QString& path, const QString& = {}) {
    failFolder(path, QStringLiteral("Access is denied."));
}

// The real path of the skin's folder, checked before anything is written; it is made only
// when the save is committed. A folder that is a link out of the game folder is refused:
// the save would replace the files of whatever it leads to.
QString checkSkinFolder(const QString& gamePath, const QString& name, const TGameFolders& inside) {
    if (!isValidSkinName(name))
        failFolder(
            normalisedPath(gamePath),
            QStringLiteral("The file name, folder name or volume label syntax is incorrect."));
    // The skin file's name is the longest the save makes.
    if (fileNameTooLong(name + QStringLiteral(".zvs")))
        failFolder(normalisedPath(gamePath),
                   QStringLiteral("The filename or extension is too long."));
    const QString path = resolvePath(gamePath);
    if (!inside.holds(path))
        failFolder(path, outsideGameFoldersReason());
    const QFileInfo info(path);
    if (info.isDir())
        return path;
    if (!QFileInfo(info.absolutePath()).isDir())
        failFolder(path, QStringLiteral("The system cannot find the path specified."));
    if (info.exists())
        folderAccessDenied(path);
    return path;
}

// A picture as the saver writes it: the extension of its kind and the file's bytes.
struct TPictureFile {
    QString ext;
    QByteArray bytes;
};

TPictureFile pictureFile(QWidget* control) {
    if (auto* button = qobject_cast<TBmpButton*>(control))
        return {QStringLiteral(".bmp"), encodeBmp(button->image())};
    const TPicture& picture = static_cast<TImage*>(control)->picture();
    return {picture.saveExtension(), picture.fileBytes()};
}

// The whole save is one transaction: the pictures and the skin file's new text wait in a
// staging folder inside Skins and become visible together when every one is ready. A failure
// at any step leaves the skin, or its absence, as it was.
class TSaver {
public:
    TSaver(TMainForm& form, const QString& name)
        : f(form), name(name), inside(form.gameDir()),
          skins(form.gameDir() + QStringLiteral("\\Skins\\")),
          folder(checkSkinFolder(skins + name, name, inside)),
          ini(TIniFile(skins + name + QStringLiteral(".zvs"))),
          files(QFileInfo(folder).absolutePath(), inside) {}

    void run() {
        const bool newFolder = !QFileInfo(folder).isDir();
        if (!files.isValid()) {
            if (newFolder)
                folderAccessDenied(folder);
            throwUnableToWrite(ini.path());
        }
        if (newFolder)
            files.createFolder(folder, folderAccessDenied);
        saveButtons();
        saveActivePictures();
        saveFlags();
        savePositions();
        saveStyle();
        saveDescription();
        files.add(ini.path(), ini.bytes(),
                  [](const QString& path, const QString&) { throwUnableToWrite(path); });
        files.commit();
    }

private:
    void savePicture(QWidget* control, const QString& key) {
        const TPictureFile picture = pictureFile(control);
        files.add(resolvePath(skins + name + QLatin1Char('\\') + key + picture.ext), picture.bytes,
                  throwCannotCreateFile);
        ini.WriteString(Bitmaps, key, name + QLatin1Char('\\') + key + picture.ext);
    }

    void saveButtons() {
        for (const Button& b : Buttons)
            savePicture(f.button(b), qs(b.key));
    }

    void saveActivePicture(TImage* image, const QString& key) {
        const bool active = image->picture().hasGraphic();
        if (active)
            savePicture(image, key);
        ini.WriteFlag(BitmapsParameters, key + QStringLiteral("Active"), active);
    }

    void saveActivePictures() {
        saveActivePicture(f.taskbar(), qs(TaskbarKey));
        for (const char* key : SaverPanelOrder)
            saveActivePicture(f.picture(panel(qs(key))), qs(key));
    }

    void saveFlags() {
        ini.WriteFlag(BitmapsParameters, QStringLiteral("TaskbarTransparent"),
                      f.taskbar()->transparent());
        for (const Button& b : Buttons)
            ini.WriteFlag(BitmapsParameters, qs(b.key) + QStringLiteral("Transparent"),
                          f.button(b)->transparent());
        for (const char* key : SaverPanelOrder) {
            const TImage* image = f.picture(panel(qs(key)));
            ini.WriteFlag(BitmapsParameters, qs(key) + QStringLiteral("Center"), image->center());
            ini.WriteFlag(BitmapsParameters, qs(key) + QStringLiteral("Stretch"), image->stretch());
        }
    }

    void savePosition(const QWidget* w, const QString& key) {
        ini.WriteInteger(Position, key + QStringLiteral("Left"), w->x());
        ini.WriteInteger(Position, key + QStringLiteral("Top"), w->y());
    }

    void savePositions() {
        for (const Button& b : Buttons)
            savePosition(f.button(b), qs(b.key));
        savePosition(f.taskbar(), qs(TaskbarKey));
        for (const Caption& c : CaptionSaveOrder)
            savePosition(f.caption(c), qs(c.key));
    }

    // Caption sizes go under both "UsernameSize" and "UsernameFontSize", so that the skin
    // opens again with its sizes whichever name a reader asks for.
    void saveStyle() {
        ini.WriteInteger(Style, QStringLiteral("WindowColor"), f.color());
        const TFontSpec text = widgetFont(f.groupBoxes()[2]);
        ini.WriteString(Style, QStringLiteral("TextFont"), text.name);
        ini.WriteInteger(Style, QStringLiteral("TextSize"), text.size);
        ini.WriteInteger(Style, QStringLiteral("TextColor"), text.color);
        for (const Caption& c : CaptionSaveOrder) {
            const TFontSpec font = widgetFont(f.caption(c));
            const QString key = qs(c.key);
            ini.WriteString(Style, key + QStringLiteral("Font"), font.name);
            ini.WriteInteger(Style, key + QStringLiteral("Size"), font.size);
            ini.WriteInteger(Style, key + QStringLiteral("FontSize"), font.size);
            ini.WriteInteger(Style, key + QStringLiteral("Color"), font.color);
        }
    }

    void saveDescription() {
        // Blanks and quotes at either end are part of the text: they must come back.
        ini.WriteString(About, QStringLiteral("Author"), iniExactValue(f.authorInfo().author));
        ini.WriteString(About, QStringLiteral("Mail"), iniExactValue(f.authorInfo().mail));
        ini.WriteString(About, QStringLiteral("Comment"), iniExactValue(f.authorInfo().comment));
    }

    TMainForm& f;
    const QString name;
    // Where the save may write; while it lives, the old skin file is read only from there.
    const TGameFolders inside;
    const QString skins;
    const QString folder;
    TIniBatch ini;
    TFileTransaction files;
};

} // namespace

void TMainForm::N5Click() {
    const auto name = Modal().inputQuery(this, QStringLiteral("Название"),
                                         QStringLiteral("Введите название нового скина"),
                                         QStringLiteral("Новый скин"));
    if (!name || name->isEmpty())
        return;
    TSaver(*this, *name).run();
    if (Modal().messageBox(
            this,
            QStringLiteral(
                "Хотите установить сохраненный скин в качестве скина по умолчанию для игры?"),
            QStringLiteral("Сделать скином по умолчанию?"), TMsgIcon::Question,
            TMsgButtons::YesNo) == TMsgResult::Yes)
        m_configIni->WriteString(Options, QStringLiteral("Skin"), *name + QStringLiteral(".zvs"));
}
