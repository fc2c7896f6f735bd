/*
 * Reads the mock-up back into a TSkin value: button images, flags and places, the taskbar and
 * panel pictures, caption places and fonts, one panel font, the window colour and the author
 * details. The catalogue arrays name the controls, so each slot of the skin's arrays matches the
 * same catalogue index.
 */
#include "skin/CurrentSkin.h"

#include "controls/BmpButton.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "shell/Main.h"
#include "skin/core/Elements.h"

#include <QGroupBox>
#include <QLabel>

using namespace elements;

namespace {
TSkinPicture pictureOf(const TImage* image) {
    return {image->picture(), image->center(), image->stretch(), image->transparent()};
}
} // namespace

TSkin currentSkin(const TMainForm& form) {
    TSkin skin;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const TBmpButton* button = form.button(qs(Buttons[i].control));
        skin.buttons[i] = {button->image(), button->transparent(), button->pos()};
    }
    // Image[4] is read as the taskbar, and its place is stored beside its picture.
    skin.taskbar = pictureOf(form.Image[4]);
    skin.taskbarPlace = form.Image[4]->pos();
    for (size_t i = 0; i < Panels.size(); ++i)
        skin.panels[i] = pictureOf(form.image(qs(Panels[i].image)));
    for (size_t i = 0; i < Captions.size(); ++i) {
        const QLabel* label = form.caption(qs(Captions[i].control));
        skin.captions[i] = {label->pos(), widgetFont(label)};
    }
    // The panels share one text style; the Computer panel's stands for all.
    skin.panelFont = widgetFont(form.groupBox(qs(panel(QStringLiteral("Computer")).groupBox)));
    skin.windowColor = form.color();
    skin.about = {form.SkinAuthor, form.SkinMail, form.SkinComment};
    return skin;
}
