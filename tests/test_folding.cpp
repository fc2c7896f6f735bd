// Clicks go through the window, which picks the widget under the pointer.
#define QTEST_QPA_MOUSE_HANDLING

#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "support/ScriptedModal.h"

#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Click = void (TMainForm::*)();

// One box's expected place after the clicks: box is its number in groupBoxes(), 1 to 12, and top
// and height replace its y and height while x and width stay.
struct Change {
    int box;
    int top;
    int height;
};

// One scenario on a fresh form: setup shapes it, clicks are the handlers called in order, and
// refused asks for exactly one refusal message; boxes not named in changes must end where setup
// left them.
struct FoldCase {
    const char* name;
    std::function<void(TMainForm&)> setup;
    std::vector<Click> clicks;
    std::vector<Change> changes; // every other group box keeps its geometry
    bool refused;
};

// What a freshly started editor shows: Software folded, Internet right below it.
void afterStartUp(TMainForm& f) {
    // Cases that skip this start keep the limit the form was built with, which the case of limit 0
    // relies on.
    f.setUnfoldLimit(576);
    // Software (box 3) is folded to the 16 pixels every folded box has here, keeping its width,
    // and Internet (box 9) is moved up to 344, right under it.
    f.groupBoxes()[3]->resize(f.groupBoxes()[3]->width(), 16);
    f.groupBoxes()[9]->move(f.groupBoxes()[9]->x(), 344);
}

// Folds a box by hand at the given top, keeping its x and width; nothing below it moves.
void fold(TMainForm& f, int box, int top) {
    f.groupBoxes()[size_t(box)]->setGeometry(f.groupBoxes()[size_t(box)]->x(), top,
                                             f.groupBoxes()[size_t(box)]->width(), 16);
}

std::vector<QRect> boxes(const TMainForm& f) {
    std::vector<QRect> all;
    // Index 0 is not taken, so entry i - 1 holds box i, as Change.box expects.
    for (size_t i = 1; i <= 12; ++i)
        all.push_back(f.groupBoxes()[i]->geometry());
    return all;
}

const QString Refusal = QStringLiteral("Невозможно распахнуть рамку, так как она налазит на "
                                       "изображение панели задач или кнопку главного меню!");

TEST(Folding, ClicksFoldAndUnfoldTheirColumn) {
    // The Cash cases pin the boundary: box 8 opens 73 high, so from a top of 500 it ends at 573
    // and opens, while from 503 it ends at exactly 576 and is refused.
    const std::vector<FoldCase> cases = {
        {"Computer folds, Software and Internet follow",
         afterStartUp,
         {&TMainForm::GroupBox2Click},
         {{2, 0, 16}, {3, 23, 16}, {9, 47, 89}},
         false},
        {"Computer folds and unfolds again (432 < 576)",
         afterStartUp,
         {&TMainForm::GroupBox2Click, &TMainForm::GroupBox2Click},
         {{2, 0, 313}, {3, 320, 16}, {9, 344, 89}},
         false},
        {"Software refused (665)", afterStartUp, {&TMainForm::GroupBox3Click}, {}, true},
        {"Software refused with Internet folded (592)",
         [](TMainForm& f) {
             afterStartUp(f);
             fold(f, 9, 344);
         },
         {&TMainForm::GroupBox3Click},
         {{9, 344, 16}},
         true},
        // Nearer the limit, the height of the panel below decides.
        {"Software refused at 600 with Internet open (665)",
         [](TMainForm& f) {
             afterStartUp(f);
             f.setUnfoldLimit(600);
         },
         {&TMainForm::GroupBox3Click},
         {},
         true},
        {"Software unfolds at 600 with Internet folded (592)",
         [](TMainForm& f) {
             afterStartUp(f);
             f.setUnfoldLimit(600);
             fold(f, 9, 344);
         },
         {&TMainForm::GroupBox3Click},
         {{3, 320, 233}, {9, 561, 16}},
         false},
        {"Software unfolds below a folded Computer (368)",
         afterStartUp,
         {&TMainForm::GroupBox2Click, &TMainForm::GroupBox3Click},
         {{2, 0, 16}, {3, 23, 233}, {9, 264, 89}},
         false},
        {"Cash unfolds at 573",
         [](TMainForm& f) {
             f.setUnfoldLimit(576);
             fold(f, 8, 500);
         },
         {&TMainForm::GroupBox8Click},
         {{8, 500, 73}},
         false},
        {"Cash refused at exactly 576",
         [](TMainForm& f) {
             f.setUnfoldLimit(576);
             fold(f, 8, 503);
         },
         {&TMainForm::GroupBox8Click},
         {{8, 503, 16}},
         true},
        {"User folds the whole middle column up",
         afterStartUp,
         {&TMainForm::GroupBox1Click},
         {{1, 0, 16}, {5, 23, 73}, {4, 103, 57}, {7, 167, 105}, {8, 279, 73}},
         false},
        {"User unfolds it back",
         afterStartUp,
         {&TMainForm::GroupBox1Click, &TMainForm::GroupBox1Click},
         {},
         false},
        {"an open panel folds even below the limit",
         [](TMainForm& f) { f.setUnfoldLimit(100); },
         {&TMainForm::GroupBox10Click},
         {{10, 256, 16}, {11, 279, 105}, {12, 391, 89}},
         false},
        {"every unfold is refused while the limit is 0",
         [](TMainForm& f) { fold(f, 12, 448); },
         {&TMainForm::GroupBox12Click},
         {{12, 448, 16}},
         true},
        {"the last panel of a column moves nothing else",
         afterStartUp,
         {&TMainForm::GroupBox11Click},
         {{11, 336, 16}, {12, 359, 89}},
         false},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedModalGuard modal;
        TMainForm form{nullptr, false};
        c.setup(form);
        // Expected geometry is taken after setup and before any click, then only the changed boxes
        // are overwritten.
        std::vector<QRect> expected = boxes(form);
        for (const Change& change : c.changes) {
            QRect& r = expected[size_t(change.box - 1)];
            r = QRect(r.x(), change.top, r.width(), change.height);
        }
        // Clicks, refused or not, must leave the unfold limit as setup set it.
        const int limit = form.unfoldLimit();
        for (Click click : c.clicks)
            (form.*click)();
        EXPECT_EQ(boxes(form), expected);
        EXPECT_EQ(form.unfoldLimit(), limit);
        // An assertion, so a wrong count stops here before front() could be read from an empty
        // list.
        ASSERT_EQ(modal->calls().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            const auto& call = modal->calls().front();
            EXPECT_EQ(call.text, Refusal);
            EXPECT_EQ(call.caption, QStringLiteral("Помощь!"));
            EXPECT_EQ(call.icon, TMsgIcon::Error);
            EXPECT_EQ(call.buttons, TMsgButtons::Ok);
        }
    }
}

// The heights a widget takes, one by one.
class THeights : public QObject {
public:
    // Filters the widget's events from construction; Qt drops the filter when this object is
    // destroyed.
    explicit THeights(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<int> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            seen.push_back(static_cast<QResizeEvent*>(event)->size().height());
        return false;
    }
};

// Real clicks: only the title line and the frame of a panel reach it; its picture, its
// rows and the Photo panel do nothing. Two quick clicks are two clicks, though the window
// delivers the second as a double-click.
TEST(Folding, OnlyTheTitleLineAndFrameTakeTheClick) {
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};
    afterStartUp(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QGroupBox* computer = form.groupBoxes()[2];
    QLabel* row = computer->findChildren<QLabel*>().front();

    // computerHeight is Computer's height after each click, 313 open and 16 folded; the rows run
    // in order on one form, so each starts from the height the row before left.
    const struct {
        const char* name;
        QWidget* target;
        QPoint at;
        int computerHeight;
        bool twiceQuickly = false;
    } clicks[] = {
        {"picture", form.images()[1], {100, 100}, 313},
        {"sample row", row, {2, 2}, 313},
        {"title line", computer, {60, 5}, 16},
        {"title line again", computer, {60, 5}, 313},
        {"title line twice quickly", computer, {60, 5}, 313, true},
        {"picture twice quickly", form.images()[1], {100, 100}, 313, true},
        {"left frame", computer, {0, 200}, 16},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        // A fresh recorder each row, so seen holds only this row's resizes.
        const THeights heights(computer);
        if (click.twiceQuickly)
            QTest::mouseDClick(click.target, Qt::LeftButton, {}, click.at);
        else
            QTest::mouseClick(click.target, Qt::LeftButton, {}, click.at);
        EXPECT_EQ(computer->height(), click.computerHeight);
        // For a double click on the title line the final 313 would also match no click at all, so
        // the recorded heights must show a fold to 16 and an unfold to 313.
        if (click.twiceQuickly && click.target == computer) {
            EXPECT_EQ(heights.seen, (std::vector<int>{16, 313})) << "folded and unfolded";
        }
    }
    // Computer is folded by the left frame click just before; a right button click on its title
    // line must leave it so.
    QTest::mouseClick(computer, Qt::RightButton, {}, {60, 5});
    EXPECT_EQ(computer->height(), 16) << "only the left button clicks";

    // Box 6 is the Photo panel; a left click on its title line must leave all twelve boxes where
    // they were.
    const std::vector<QRect> before = boxes(form);
    QTest::mouseClick(form.groupBoxes()[6], Qt::LeftButton, {}, {60, 5});
    EXPECT_EQ(boxes(form), before) << "the Photo panel never folds";
}

} // namespace
