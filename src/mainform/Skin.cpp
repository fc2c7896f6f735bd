// The mock-up's skin as a value, read off its controls and put back on them.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "skin/core/Elements.h"

#include <QGroupBox>
#include <QLabel>

using namespace elements;

namespace {
// Copies the four picture settings, which setPicture puts back one by one.
TSkinPicture pictureOf(const TImage* image) {
    return {image->picture(), image->center(), image->stretch(), image->transparent()};
}

void setPicture(TImage* image, const TSkinPicture& picture) {
    image->setPicture(picture.picture);
    image->setCenter(picture.center);
    image->setStretch(picture.stretch);
    image->setTransparent(picture.transparent);
}
} // namespace

// Reads the mock-up into one value: each button's strip, transparency and place, the taskbar's
// picture and place, each panel picture, each caption's place and font, the panel font, the window
// colour and the author info. Entry i of each array belongs to entry i of Buttons, Panels or
// Captions, the same pairing applySkin uses.
TSkin TMainForm::skin() const {
    TSkin skin;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const TBmpButton* b = button(Buttons[i]);
        skin.buttons[i] = {b->image(), b->transparent(), b->pos()};
    }
    skin.taskbar = pictureOf(taskbar());
    skin.taskbarPlace = taskbar()->pos();
    for (size_t i = 0; i < Panels.size(); ++i)
        skin.panels[i] = pictureOf(picture(Panels[i]));
    for (size_t i = 0; i < Captions.size(); ++i) {
        const QLabel* label = caption(Captions[i]);
        skin.captions[i] = {label->pos(), widgetFont(label)};
    }
    // The panels share one text style; the Computer panel's stands for all.
    skin.panelFont = widgetFont(groupBox(panel(QStringLiteral("Computer"))));
    skin.windowColor = color();
    skin.about = m_authorInfo;
    return skin;
}

// Writes only the parts whose bit is set in `parts`; every other control keeps what it shows, so a
// partial apply mixes `skin` with the current mock-up.
void TMainForm::applySkin(const TSkin& skin, const TSkinParts& parts) {
    namespace part = skinparts;
    for (size_t i = 0; i < Buttons.size(); ++i)
        if (parts.test(part::button(i))) {
            const TSkinButton& from = skin.buttons[i];
            TBmpButton* b = button(Buttons[i]);
            b->setImage(from.strip);
            b->setTransparent(from.transparent);
            b->move(from.place);
        }
    // The taskbar's picture and its place are separate parts, so one can be applied without the
    // other.
    if (parts.test(part::Taskbar))
        setPicture(taskbar(), skin.taskbar);
    if (parts.test(part::TaskbarPlace))
        taskbar()->move(skin.taskbarPlace);
    for (size_t i = 0; i < Panels.size(); ++i)
        if (parts.test(part::panel(i)))
            setPicture(picture(Panels[i]), skin.panels[i]);
    for (size_t i = 0; i < Captions.size(); ++i)
        if (parts.test(part::caption(i))) {
            QLabel* label = caption(Captions[i]);
            label->move(skin.captions[i].place);
            setWidgetFont(label, skin.captions[i].font);
        }
    // Setting one font on every box in GroupBoxFontOrder keeps the boxes alike, which is what lets
    // skin() read the Computer panel's alone.
    if (parts.test(part::PanelFont))
        for (const char* box : GroupBoxFontOrder)
            setWidgetFont(groupBox(box), skin.panelFont);
    if (parts.test(part::WindowColor))
        setColor(skin.windowColor);
    // The author info lives only in this field, not on any control.
    if (parts.test(part::About))
        m_authorInfo = skin.about;
}
