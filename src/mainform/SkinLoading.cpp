// Applying a skin file to the mock-up. Every read and every failure happens in a fixed
// order: the step at which a broken skin stops loading is what the user sees.
#include "mainform/SkinLoading.h"

#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/Placement.h"
#include "platform/WidgetFont.h"
#include "platform/core/Errors.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/PictureLimits.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/Text.h"
#include "skin/core/Elements.h"
#include "skin/core/SkinKeys.h"

#include <QGroupBox>
#include <QLabel>

using namespace elements;
using namespace skinkeys;

namespace {

class TLoader {
public:
    TLoader(TMainForm& form, const TIniText& skin) : f(form), ini(skin) {}

    void run() {
        loadTaskbar();
        loadPanels();
        loadButtonTransparency();
        loadButtonPictures();
        loadCaptionFonts();
        loadCaptionPositions();
        f.setColor(ini.ReadInteger(Style, QStringLiteral("WindowColor"), 0));
        loadPanelTextStyle();
        loadButtonPositions();
        loadTaskbarPosition();
        loadDescription();
        findButtonRowTop();
        foldPanelsReachingTheButtons();
        f.repaint();
    }

private:
    bool flag(const QString& key) const { return ini.ReadFlag(BitmapsParameters, key); }

    // A shared skin must not pull in a picture from elsewhere on the disk, which the next
    // save would copy into a skin the player may upload.
    QString picturePath(const QString& key, const QString& def = {}) const {
        return skinsFilePath(f.gameDir(), ini.ReadString(Bitmaps, key, def), Bitmaps, key);
    }

    void loadTaskbar() {
        TImage* taskbar = f.taskbar();
        if (flag(QStringLiteral("TaskBarActive"))) {
            taskbar->loadFromFile(picturePath(QStringLiteral("TaskBar")));
            taskbar->setTransparent(flag(QStringLiteral("TaskbarTransparent")));
        } else {
            taskbar->setStretch(false);
            taskbar->setCenter(false);
            taskbar->setPicture(TPicture::emptyBitmap());
        }
    }

    void loadPanels() {
        for (const char* key : LoaderPanelOrder) {
            const QString k = qs(key);
            TImage* picture = f.picture(panel(k));
            if (flag(k + QStringLiteral("Active"))) {
                picture->loadFromFile(picturePath(
                    k, k == QLatin1String("Photo") ? QStringLiteral("Default.jpg") : QString()));
                if (flag(k + QStringLiteral("Stretch"))) {
                    picture->setStretch(true);
                } else {
                    picture->setStretch(false);
                    picture->setCenter(flag(k + QStringLiteral("Center")));
                }
            } else {
                picture->setStretch(false);
                picture->setCenter(false);
                picture->setPicture(TPicture::emptyBitmap());
            }
        }
    }

    void loadButtonTransparency() {
        for (const Button& b : Buttons)
            f.button(b)->setTransparent(flag(qs(b.key) + QStringLiteral("Transparent")));
    }

    void loadButtonPictures() {
        for (const Button& b : Buttons)
            f.button(b)->loadImage(picturePath(qs(b.key)));
    }

    void loadCaptionFonts() {
        for (const Caption& c : CaptionFontOrder) {
            const QString key = qs(c.key);
            setWidgetFont(f.caption(c), {ini.ReadString(Style, key + QStringLiteral("Font"), {}),
                                         captionSize(key),
                                         ini.ReadInteger(Style, key + QStringLiteral("Color"), 0)});
        }
    }

    // Sizes are read under "UsernameFontSize" and, where a skin lacks it, "UsernameSize":
    // the editor writes both, older skins only one of them.
    int captionSize(const QString& key) const {
        const QString fontSize = ini.ReadString(Style, key + QStringLiteral("FontSize"), {});
        if (!fontSize.isEmpty())
            return parseInteger(fontSize).value_or(0);
        return ini.ReadInteger(Style, key + QStringLiteral("Size"), 0);
    }

    void loadCaptionPositions() {
        for (const Caption& c : CaptionFontOrder)
            moveFromKeys(f.caption(c), qs(c.key));
    }

    void moveFromKeys(QWidget* w, const QString& key) {
        w->move(placeable(ini.ReadInteger(Position, key + QStringLiteral("Left"), 0)), w->y());
        w->move(w->x(), placeable(ini.ReadInteger(Position, key + QStringLiteral("Top"), 0)));
    }

    void loadPanelTextStyle() {
        const TFontSpec text{ini.ReadString(Style, QStringLiteral("TextFont"), {}),
                             ini.ReadInteger(Style, QStringLiteral("TextSize"), 0),
                             ini.ReadInteger(Style, QStringLiteral("TextColor"), 0)};
        for (const char* box : GroupBoxFontOrder)
            setWidgetFont(f.groupBox(box), text);
    }

    void loadButtonPositions() {
        for (const Button& b : Buttons)
            moveFromKeys(f.button(b), qs(b.key));
    }

    void loadTaskbarPosition() { moveFromKeys(f.taskbar(), qs(TaskbarKey)); }

    void loadDescription() {
        TAuthorInfo info;
        info.author = shortString(ini.ReadString(About, QStringLiteral("Author"), {}));
        info.mail = shortString(ini.ReadString(About, QStringLiteral("Mail"), {}));
        info.comment = shortString(ini.ReadString(About, QStringLiteral("Comment"), {}));
        f.setAuthorInfo(info);
    }

    // The smallest Top of the ten buttons; from now on they follow the window colour.
    void findButtonRowTop() {
        const auto& buttons = f.buttons();
        int top = buttons[1]->y();
        for (size_t i = 1; i < buttons.size(); ++i) {
            TBmpButton* button = buttons[i];
            button->setParentColor(true);
            top = std::min(top, button->y());
        }
        f.setUnfoldLimit(top);
    }

    void foldPanelsReachingTheButtons() {
        QGroupBox* videocard = f.groupBoxes()[12];
        if (videocard->y() + videocard->height() >= f.unfoldLimit())
            videocard->resize(videocard->width(), FoldedHeight);
        QGroupBox* internet = f.groupBoxes()[9];
        if (internet->y() + internet->height() >= f.unfoldLimit()) {
            QGroupBox* software = f.groupBoxes()[3];
            software->resize(software->width(), FoldedHeight);
            // Right below the folded Software panel (344 at its design place), also when the
            // Computer panel above it is folded.
            internet->move(internet->x(), software->y() + 24);
        }
    }

    TMainForm& f;
    // The skin file as it was when the load began (see TIniText).
    const TIniText ini;
};

} // namespace

QString skinsFilePath(const QString& gameDir, const QString& value, const QString& section,
                      const QString& key) {
    const QString relative = QStringLiteral("Skins\\") + value;
    if (pathClimbsOut(relative))
        throw TError(QStringLiteral("Path \"%1\" of [%2] %3 leads out of the game folder")
                         .arg(relative, section, key));
    return resolvePath(gameDir + u'\\' + relative);
}

void LoadSkin(TMainForm& form, const QString& path) {
    const TGameFolders inside(form.gameDir()); // for the skin file and its pictures
    const TPictureBudget budget;
    TLoader(form, TIniText::readFile(path)).run();
}

void LoadSkin(TMainForm& form, const TIniText& skin) {
    const TGameFolders inside(form.gameDir()); // for its pictures
    const TPictureBudget budget;
    TLoader(form, skin).run();
}
