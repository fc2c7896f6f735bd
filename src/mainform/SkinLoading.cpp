// Applying a skin file to the mock-up. Every read and every failure happens in a fixed
// order: the step at which a broken skin stops loading is what the user sees.
#include "mainform/SkinLoading.h"

#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/WidgetFont.h"
#include "platform/files/IniFile.h"
#include "platform/files/SafeFiles.h"
#include "skin/core/Elements.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinKeys.h"
#include "skin/core/SkinReader.h"

#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QUndoStack>

using namespace elements;
using namespace skinkeys;

namespace {

// Applies each step of the read to the mock-up as it comes; a failure ends the load there.
class TLoader : public TSkinReceiver {
public:
    explicit TLoader(TMainForm& form) : f(form) {}

    void finish() {
        findButtonRowTop();
        foldPanelsReachingTheButtons();
        f.repaint();
    }

    // A shared skin must not pull in a picture from elsewhere on the disk, which the next
    // save would copy into a skin the player may upload.
    std::optional<QString> picturePath(TPictureSlot, const QString& key,
                                       const std::optional<QString>& value) override {
        return skinsFilePath(f.gameDir(), value.value_or(QString()), Bitmaps, key);
    }

    void failed(TPictureSlot, const QString&, const std::exception&) override { throw; }

    void taskbar(const TPicture* picture, bool transparent) override {
        TImage* taskbar = f.taskbar();
        if (picture) {
            taskbar->setPicture(*picture);
            taskbar->setTransparent(transparent);
        } else {
            taskbar->setStretch(false);
            taskbar->setCenter(false);
            taskbar->setPicture(TPicture::emptyBitmap());
        }
    }

    void panel(size_t index, const TPicture* picture, bool stretch, bool center) override {
        TImage* image = f.picture(Panels[index]);
        if (picture) {
            image->setPicture(*picture);
            if (stretch) {
                image->setStretch(true);
            } else {
                image->setStretch(false);
                image->setCenter(center);
            }
        } else {
            image->setStretch(false);
            image->setCenter(false);
            image->setPicture(TPicture::emptyBitmap());
        }
    }

    void buttonTransparent(size_t index, bool on) override { button(index)->setTransparent(on); }
    void buttonPicture(size_t index, const QImage& strip) override {
        button(index)->setImage(strip);
    }
    void captionFont(size_t index, const TFontSpec& font) override {
        setWidgetFont(caption(index), font);
    }
    void captionPlace(size_t index, int left, int top) override { move(caption(index), left, top); }
    void windowColor(TColor color) override { f.setColor(color); }
    void panelFont(const TFontSpec& font) override {
        for (const char* box : GroupBoxFontOrder)
            setWidgetFont(f.groupBox(box), font);
    }
    void buttonPlace(size_t index, int left, int top) override { move(button(index), left, top); }
    void taskbarPlace(int left, int top) override { move(f.taskbar(), left, top); }
    void about(const TSkinAbout& about) override { f.setAuthorInfo(about); }

private:
    TBmpButton* button(size_t index) const { return f.button(Buttons[index]); }
    QLabel* caption(size_t index) const { return f.caption(Captions[index]); }

    static void move(QWidget* w, int left, int top) {
        w->move(left, w->y());
        w->move(w->x(), top);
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
};

// Within the caller's TGameFolders scope.
void apply(TMainForm& form, const TIniText& skin) {
    TLoader loader(form);
    {
        // The texts are measured once, in the fonts the skin gives them.
        const TLabelLayoutHold labels;
        readSkin(skin, loader);
    }
    loader.finish();
}

// A load is one undo step, also when it stopped half-way; a whole one is the clean state.
void applyAsStep(TMainForm& form, const TIniText& skin) {
    {
        const TEditStep step(form, QStringLiteral("загрузку скина"));
        apply(form, skin);
    }
    form.undoStack()->setClean();
}

} // namespace

void LoadSkin(TMainForm& form, const QString& path) {
    const TGameFolders inside(form.gameDir()); // for the skin file and its pictures
    // The skin file as it was when the load began (see TIniText).
    applyAsStep(form, TIniText::readFile(path));
    // The skin is known by its file's name, the game path's last part.
    const QString file = path.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    form.setSkinName(file.endsWith(SkinExtension, Qt::CaseInsensitive)
                         ? file.chopped(SkinExtension.size())
                         : file);
}

void LoadSkin(TMainForm& form, const TIniText& skin) {
    const TGameFolders inside(form.gameDir()); // for its pictures
    applyAsStep(form, skin);
}
