// Saving the mock-up as a skin of the game: the pictures into the skin's folder, then the
// skin file section by section, in the order a fresh skin file keeps its keys.
#include "controls/BmpButton.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "platform/WidgetFont.h"
#include "platform/core/CodePage.h"
#include "platform/core/Errors.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "shell/Main.h"
#include "skin/core/Elements.h"
#include "skin/core/SkinKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>

using namespace elements;
using namespace skinkeys;

namespace {

// Names Windows file names cannot hold, and names code page 1251 cannot spell, are
// refused before anything is written: the game could not open such a skin. So are "." and
// "..": their folder is the Skins folder or the game folder, where the pictures would
// overwrite other files.
bool isValidSkinName(const QString& name) {
    // A control character (code below 32) or any of the nine reserved characters refuses the name.
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    // A name made only of dots is refused, the empty one included, since zero dots equal zero
    // characters: ".." has 2 dots of 2 characters, while "a.b" has 1 of 3 and passes.
    const bool onlyDots = name.count(QLatin1Char('.')) == name.size();
    return !onlyDots && cp1251CanEncode(name);
}

// Each failure to make the skin folder ends the save with a TError carrying the path and a fixed
// reason.
[[noreturn]] void failFolder(const QString& path, const QString& reason) {
    throw TError(QStringLiteral("Cannot create folder \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason));
}

// The name is checked first, so an unusable name writes nothing; the folder is then made only at
// its last level.
void makeSkinFolder(const QString& gamePath, const QString& name) {
    if (!isValidSkinName(name))
        failFolder(
            normalisedPath(gamePath),
            QStringLiteral("The file name, folder name or volume label syntax is incorrect."));
    const QString path = resolvePath(gamePath);
    // An existing folder is used as it is, so saving under a taken name writes into it, replacing
    // pictures of the same names.
    if (QFileInfo(path).isDir())
        return;
    const QFileInfo info(path);
    // The parent, the Skins folder, must already exist; it is not created here.
    if (!QFileInfo(info.absolutePath()).isDir())
        failFolder(path, QStringLiteral("The system cannot find the path specified."));
    // mkdir gives no cause, so every failure here reports the same reason.
    if (!QDir(info.absolutePath()).mkdir(info.fileName()))
        failFolder(path, QStringLiteral("Access is denied."));
}

// Writes one skin from the form: pictures into GameDir\Skins\name and keys into
// GameDir\Skins\name.zvs, both paths built with backslashes.
class TSaver {
public:
    // ini is built from skins, and members are initialised in declaration order, so skins must
    // stay declared before ini.
    TSaver(TMainForm& form, const QString& name)
        : f(form), name(name), skins(form.GameDir + QStringLiteral("\\Skins\\")),
          ini(skins + name + QStringLiteral(".zvs")) {}

    // The folder comes first so the pictures have somewhere to go, and an invalid name throws
    // before any key is written.
    void run() {
        makeSkinFolder(skins + name, name);
        saveButtons();
        saveActivePictures();
        saveFlags();
        savePositions();
        saveStyle();
        saveDescription();
    }

private:
    // The ini value is the picture's path under Skins with the extension the writer chose: name
    // "Night", key "Start" and a bitmap give "Night\Start.bmp".
    void savePicture(QWidget* control, const QString& key) {
        const QString ext = f.SaveElementPicture(control, skins + name, key);
        ini.WriteString(Bitmaps, key, name + QLatin1Char('\\') + key + ext);
    }

    void saveButtons() {
        for (const Button& b : Buttons)
            savePicture(f.button(qs(b.control)), qs(b.key));
    }

    // A picture without a graphic writes no file, only its Active flag as false, as in
    // "PhotoActive".
    void saveActivePicture(TImage* image, const QString& key) {
        const bool active = image->picture().hasGraphic();
        if (active)
            savePicture(image, key);
        ini.WriteFlag(BitmapsParameters, key + QStringLiteral("Active"), active);
    }

    void saveActivePictures() {
        saveActivePicture(f.Image[4], qs(TaskbarKey));
        for (const char* key : SaverPanelOrder)
            saveActivePicture(f.image(qs(panel(qs(key)).image)), qs(key));
    }

    // Flag keys are the element key plus a suffix: "TaskbarTransparent", "StartTransparent",
    // "ComputerCenter", "ComputerStretch".
    void saveFlags() {
        ini.WriteFlag(BitmapsParameters, QStringLiteral("TaskbarTransparent"),
                      f.Image[4]->transparent());
        for (const Button& b : Buttons)
            ini.WriteFlag(BitmapsParameters, qs(b.key) + QStringLiteral("Transparent"),
                          f.button(qs(b.control))->transparent());
        for (const char* key : SaverPanelOrder) {
            const TImage* image = f.image(qs(panel(qs(key)).image));
            ini.WriteFlag(BitmapsParameters, qs(key) + QStringLiteral("Center"), image->center());
            ini.WriteFlag(BitmapsParameters, qs(key) + QStringLiteral("Stretch"), image->stretch());
        }
    }

    // The widget's place in its parent, written as for example "StartLeft" and "StartTop".
    void savePosition(const QWidget* w, const QString& key) {
        ini.WriteInteger(Position, key + QStringLiteral("Left"), w->x());
        ini.WriteInteger(Position, key + QStringLiteral("Top"), w->y());
    }

    // Buttons, then the taskbar, then the captions in their save order; panels get no written
    // place.
    void savePositions() {
        for (const Button& b : Buttons)
            savePosition(f.button(qs(b.control)), qs(b.key));
        savePosition(f.Image[4], qs(TaskbarKey));
        for (const Caption& c : CaptionSaveOrder)
            savePosition(f.caption(qs(c.control)), qs(c.key));
    }

    // Caption sizes go under both "UsernameSize" and "UsernameFontSize", so that the skin
    // opens again with its sizes whichever name a reader asks for.
    void saveStyle() {
        ini.WriteInteger(Style, QStringLiteral("WindowColor"), f.color());
        // One group box's font stands for the text style of every panel.
        const TFontSpec text = widgetFont(f.GroupBox[2]);
        ini.WriteString(Style, QStringLiteral("TextFont"), text.name);
        ini.WriteInteger(Style, QStringLiteral("TextSize"), text.size);
        ini.WriteInteger(Style, QStringLiteral("TextColor"), text.color);
        for (const Caption& c : CaptionSaveOrder) {
            const TFontSpec font = widgetFont(f.caption(qs(c.control)));
            const QString key = qs(c.key);
            ini.WriteString(Style, key + QStringLiteral("Font"), font.name);
            ini.WriteInteger(Style, key + QStringLiteral("Size"), font.size);
            ini.WriteInteger(Style, key + QStringLiteral("FontSize"), font.size);
            ini.WriteInteger(Style, key + QStringLiteral("Color"), font.color);
        }
    }

    void saveDescription() {
        ini.WriteString(About, QStringLiteral("Author"), f.SkinAuthor);
        ini.WriteString(About, QStringLiteral("Mail"), f.SkinMail);
        ini.WriteString(About, QStringLiteral("Comment"), f.SkinComment);
    }

    TMainForm& f;
    const QString name;
    const QString skins;
    TIniFile ini;
};

} // namespace

// Cancel or an empty name ends here with nothing written; a TError from the save leaves this
// method before the default-skin question.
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
        ConfigIni->WriteString(Options, QStringLiteral("Skin"), *name + QStringLiteral(".zvs"));
}

// Writes a control's picture as folder\key plus an extension and returns that extension, so the
// caller's ini value names the file written.
QString TMainForm::SaveElementPicture(QWidget* control, const QString& folder, const QString& key) {
    // Buttons are always written as bitmaps from their image.
    if (auto* button = qobject_cast<TBmpButton*>(control)) {
        const QString ext = QStringLiteral(".bmp");
        TPicture::writeBitmap(button->image(), resolvePath(folder + QLatin1Char('\\') + key + ext));
        return ext;
    }
    // Any control that is not a TBmpButton must be a TImage; its picture chooses its own extension
    // and format.
    const TPicture& picture = static_cast<TImage*>(control)->picture();
    const QString ext = picture.saveExtension();
    picture.saveToFile(resolvePath(folder + QLatin1Char('\\') + key + ext));
    return ext;
}
