// The arrangement commands of the Extra menu: they line up the menu buttons and the taskbar
// image. They set only Left or Top; the window's size is taken as the fixed size of the
// game's screen, and nothing is kept inside it.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "skin/core/Elements.h"

#include <QAction>

using namespace elements;

namespace {

constexpr int WindowWidth = ScreenSize.width();
constexpr int WindowHeight = ScreenSize.height();
constexpr int WindowCentre = WindowWidth / 2;

struct Command {
    QAction* TMainActions::*item;
    void (TMainForm::*handler)();
    const char16_t* step; // the undo step's name
};

const Command Commands[] = {
    {&TMainActions::N24, &TMainForm::N24Click, u"выравнивание по левому краю"},
    {&TMainActions::N21, &TMainForm::N21Click, u"выравнивание по центру"},
    {&TMainActions::N23, &TMainForm::N23Click, u"выравнивание по правому краю"},
    {&TMainActions::N26, &TMainForm::N26Click, u"выравнивание по нижнему краю"},
    {&TMainActions::N31, &TMainForm::N31Click, u"выравнивание кнопок по левому краю"},
    {&TMainActions::N29, &TMainForm::N29Click, u"выравнивание кнопок по центру"},
    {&TMainActions::N30, &TMainForm::N30Click, u"выравнивание кнопок по правому краю"},
    {&TMainActions::N33, &TMainForm::N33Click, u"выстраивание кнопок по высоте"},
    {&TMainActions::N27, &TMainForm::N27Click, u"перемещение кнопок на панель задач"},
    {&TMainActions::N32, &TMainForm::N32Click, u"выравнивание кнопок по нижнему краю"},
    {&TMainActions::N35, &TMainForm::N35Click, u"выравнивание всего по центру"},
};

// The menu buttons in row order, Start first.
std::array<TBmpButton*, 10> row(const TMainForm& f) {
    std::array<TBmpButton*, 10> buttons{};
    for (size_t i = 0; i < Buttons.size(); ++i)
        buttons[i] = f.button(Buttons[i]);
    return buttons;
}

int totalWidth(const std::array<TBmpButton*, 10>& buttons) {
    int total = 0;
    for (const TBmpButton* button : buttons)
        total += button->width();
    return total;
}

// Places the buttons side by side from `x`; returns the right edge of the last one.
int packFrom(const std::array<TBmpButton*, 10>& buttons, int x) {
    for (TBmpButton* button : buttons) {
        button->move(x, button->y());
        x += button->width();
    }
    return x;
}

void setTops(const std::array<TBmpButton*, 10>& buttons, int top) {
    for (TBmpButton* button : buttons)
        button->move(button->x(), top);
}

void setLeft(QWidget* w, int left) {
    w->move(left, w->y());
}

} // namespace

void TMainForm::connectArrangement() {
    for (const Command& command : Commands)
        connectEdit(m_actions.*command.item, QString::fromUtf16(command.step), command.handler);
}

void TMainForm::N24Click() {
    setLeft(taskbar(), 0);
}

void TMainForm::N21Click() {
    setLeft(taskbar(), WindowCentre - taskbar()->width() / 2);
}

void TMainForm::N23Click() {
    setLeft(taskbar(), WindowWidth - taskbar()->width());
}

void TMainForm::N26Click() {
    taskbar()->move(taskbar()->x(), WindowHeight - taskbar()->height());
}

void TMainForm::N31Click() {
    packFrom(row(*this), 0);
}

void TMainForm::N29Click() {
    const auto buttons = row(*this);
    packFrom(buttons, WindowCentre - totalWidth(buttons) / 2);
}

void TMainForm::N30Click() {
    // Packed from the right edge leftwards, the row starts where its whole width ends at 800.
    const auto buttons = row(*this);
    packFrom(buttons, WindowWidth - totalWidth(buttons));
}

void TMainForm::N33Click() {
    setTops(row(*this), m_buttons[1]->y());
}

void TMainForm::N27Click() {
    setTops(row(*this), taskbar()->y());
}

void TMainForm::N32Click() {
    setTops(row(*this), WindowHeight - m_buttons[1]->height());
}

void TMainForm::N35Click() {
    const auto buttons = row(*this);
    const int total = totalWidth(buttons) + taskbar()->width();
    setLeft(taskbar(), packFrom(buttons, WindowCentre - total / 2));
}
