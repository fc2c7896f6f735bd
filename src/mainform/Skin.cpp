// The mock-up's skin as a value, read off its controls.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "skin/core/Elements.h"

#include <QGroupBox>
#include <QLabel>

using namespace elements;

namespace {
TSkinPicture pictureOf(const TImage* image) {
    return {image->picture(), image->center(), image->stretch(), image->transparent()};
}
} // namespace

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
