// The arrangement commands of the Extra menu: they line up the menu buttons and the taskbar
// image. They set only Left or Top; the window's size is taken as the fixed 800 x 600 of the
// game's screen, and nothing is kept inside it.
#include "controls/BmpButton.h"
#include "platform/Image.h"
#include "mainform/MainForm.h"
#include "skin/core/Elements.h"

#include <QAction>

using namespace elements;

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr int WindowCentre = 400;

struct Command {
    const char* item;
    void (TMainForm::*handler)();
};

const Command Commands[] = {
    {"N24", &TMainForm::N24Click}, {"N21", &TMainForm::N21Click}, {"N23", &TMainForm::N23Click},
    {"N26", &TMainForm::N26Click}, {"N31", &TMainForm::N31Click}, {"N29", &TMainForm::N29Click},
    {"N30", &TMainForm::N30Click}, {"N33", &TMainForm::N33Click}, {"N27", &TMainForm::N27Click},
    {"N32", &TMainForm::N32Click}, {"N35", &TMainForm::N35Click},
};

// The menu buttons in row order, Start first.
std::array<TBmpButton*, 10> row(const TMainForm& f) {
    std::array<TBmpButton*, 10> buttons{};
    for (size_t i = 0; i < Buttons.size(); ++i)
        buttons[i] = f.button(qs(Buttons[i].control));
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
        connect(N.value(QLatin1String(command.item)), &QAction::triggered, this, command.handler);
}

void TMainForm::N24Click() {
    setLeft(Image[4], 0);
}

void TMainForm::N21Click() {
    setLeft(Image[4], WindowCentre - Image[4]->width() / 2);
}

void TMainForm::N23Click() {
    setLeft(Image[4], WindowWidth - Image[4]->width());
}

void TMainForm::N26Click() {
    Image[4]->move(Image[4]->x(), WindowHeight - Image[4]->height());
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
    setTops(row(*this), BmpButton[1]->y());
}

void TMainForm::N27Click() {
    setTops(row(*this), Image[4]->y());
}

void TMainForm::N32Click() {
    setTops(row(*this), WindowHeight - BmpButton[1]->height());
}

void TMainForm::N35Click() {
    const auto buttons = row(*this);
    const int total = totalWidth(buttons) + Image[4]->width();
    setLeft(Image[4], packFrom(buttons, WindowCentre - total / 2));
}
