/*
 * Checks the main form's arrangement commands by triggering each menu action against a row of ten
 * buttons and the taskbar image, then comparing the resulting positions. The fixture resets every
 * button's image and scatters the buttons before each case, so each expected coordinate comes from
 * the command alone. The expected numbers imply an 800 x 600 client area. Every case also confirms
 * that the command leaves the unfold limit and the three caption labels unchanged.
 */
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Row order: Start, Home, Devices, ..., News.
constexpr int Row[] = {1, 10, 2, 3, 4, 5, 6, 7, 8, 9};

// A four-frame strip that sizes a button to `width` x `height`.
QImage strip(int width, int height) {
    // Four frames sit side by side, so the image is four times the button width. The fill gives
    // the pixels defined content.
    QImage image(4 * width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

struct Expect {
    int button; // BmpButton number, 0 for the taskbar image
    QPoint pos;
};

struct ArrangeCase {
    const char* name;
    // This pointer-to-member selects which action of form.actions() the case triggers.
    QAction* TMainActions::*item;
    std::vector<std::pair<int, QSize>> sizes; // buttons not listed are 16 x 16
    std::vector<Expect> expected;
};

class Arrangement : public ::testing::Test {
protected:
    // One form serves every case in a test, so state carries over from one case to the next.
    TMainForm form{nullptr, false};

    void setUpRow(const std::vector<std::pair<int, QSize>>& sizes) {
        // Every button is reset to 16 x 16 first, so sizes set by an earlier case cannot leak into
        // this one.
        for (int i = 1; i <= 10; ++i)
            form.buttons()[size_t(i)]->setImage(strip(16, 16));
        for (const auto& [button, size] : sizes)
            form.buttons()[size_t(button)]->setImage(strip(size.width(), size.height()));
        // Scattered, out of row order, so that no command can rely on where they were.
        for (int i = 1; i <= 10; ++i)
            form.buttons()[size_t(i)]->move(700 - 37 * i, 500 + i);
        // Starting the taskbar image at x = -50 makes any coordinate a command leaves alone stand
        // out from one it sets.
        form.images()[4]->setGeometry(-50, 560, 73, 33);
    }

    QWidget* element(int button) {
        return button ? static_cast<QWidget*>(form.buttons()[size_t(button)]) : form.images()[4];
    }
};

TEST_F(Arrangement, CommandsPlaceTheRowAndTheTaskbar) {
    // Worked numbers: ten 16-wide buttons total 160, so centring starts at 800/2 - 160/2 = 320. A
    // 161 total gives 400 - 80 = 320. The taskbar centres at 400 - 73/2 = 364. With the taskbar
    // the total is 233, giving 400 - 116 = 284, and the image follows button 9 at 428 + 16 = 444.
    // The bottom edge is 600 - 33 = 567.
    const std::vector<ArrangeCase> cases = {
        {"buttons centred",
         &TMainActions::N29,
         {},
         {{1, {320, 501}}, {10, {336, 510}}, {2, {352, 502}}, {9, {464, 509}}, {0, {-50, 560}}}},
        {"buttons from the left edge", &TMainActions::N31, {}, {{1, {0, 501}}, {9, {144, 509}}}},
        {"buttons against the right edge",
         &TMainActions::N30,
         {},
         {{9, {784, 509}}, {1, {640, 501}}}},
        {"right packing takes each button's own width",
         &TMainActions::N30,
         {{9, {30, 16}}, {8, {20, 16}}},
         {{9, {770, 509}}, {8, {750, 508}}, {7, {734, 507}}}},
        {"odd total is halved down",
         &TMainActions::N29,
         {{1, {17, 16}}},
         {{1, {320, 501}}, {10, {337, 510}}}},
        {"all centred with the taskbar",
         &TMainActions::N35,
         {},
         {{1, {284, 501}}, {9, {428, 509}}, {0, {444, 560}}}},
        {"taskbar to the left edge", &TMainActions::N24, {}, {{0, {0, 560}}, {1, {663, 501}}}},
        {"taskbar centred", &TMainActions::N21, {}, {{0, {364, 560}}}},
        {"taskbar to the right edge", &TMainActions::N23, {}, {{0, {727, 560}}}},
        {"taskbar to the bottom edge", &TMainActions::N26, {}, {{0, {-50, 567}}}},
        {"buttons to the Start button's height",
         &TMainActions::N33,
         {},
         {{1, {663, 501}}, {9, {367, 501}}, {10, {330, 501}}}},
        {"buttons onto the taskbar", &TMainActions::N27, {}, {{1, {663, 560}}, {9, {367, 560}}}},
        {"buttons to the bottom edge by the Start button's height",
         &TMainActions::N32,
         {{1, {16, 24}}, {9, {16, 40}}},
         {{1, {663, 576}}, {9, {367, 576}}, {0, {-50, 560}}}},
    };
    for (const ArrangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpRow(c.sizes);
        // A known limit is set before the trigger so the later check catches any command that
        // changes it.
        form.setUnfoldLimit(123);
        const QList<QPoint> captions = {form.usernameLabel()->pos(), form.dateLabel()->pos(),
                                        form.label45()->pos()};
        (form.actions().*c.item)->trigger();
        // Only the elements listed in the case are checked.
        for (const Expect& e : c.expected)
            EXPECT_EQ(element(e.button)->pos(), e.pos) << "element " << e.button;
        EXPECT_EQ(form.unfoldLimit(), 123);
        EXPECT_EQ(QList<QPoint>({form.usernameLabel()->pos(), form.dateLabel()->pos(),
                                 form.label45()->pos()}),
                  captions);
    }
}

// Whatever the widths, a packed row has no gap and no overlap, also beyond the window.
TEST_F(Arrangement, PackedRowsAreGapFreeWithoutBounds) {
    const TMainActions& a = form.actions();
    for (QAction* item : {a.N31, a.N29, a.N30, a.N35}) {
        SCOPED_TRACE(item->objectName().toStdString());
        std::vector<std::pair<int, QSize>> wide;
        // The widths run from 91 to 100 and sum to 955, which is wider than the 800-wide window.
        for (int i = 1; i <= 10; ++i)
            wide.push_back({i, {90 + i, 16}});
        setUpRow(wide);
        item->trigger();
        // Walking in Row order, each button must start exactly where its left neighbour ends.
        for (size_t i = 1; i < std::size(Row); ++i) {
            const TBmpButton* left = form.buttons()[size_t(Row[i - 1])];
            EXPECT_EQ(form.buttons()[size_t(Row[i])]->x(), left->x() + left->width());
        }
    }
    // This runs only after the last action, N35, which puts button 1 at 400 - (955 + 73)/2 = -114.
    EXPECT_LT(form.buttons()[1]->x(), 0) << "a row wider than the window starts left of it";
}

} // namespace
