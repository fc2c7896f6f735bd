/*
 * Exercises the picture context menu across three kinds of element: panel pictures, the taskbar
 * (Image4) and bitmap buttons. Each test first calls Image1ContextPopup to choose the element the
 * menu acts on, and optionally GroupImagePopup to set each item's visibility, enabled and checked
 * state. It then calls the click handlers directly or triggers the actions. Dialogs go through the
 * scripted modal, which records every call and replies with whatever the test queued beforehand.
 * Files to load are solid-colour BMPs written into a temporary directory.
 */
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/base/Errors.h"
#include "support/ScriptedModal.h"

#include <QGroupBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets its own form and its own temporary directory, and QTemporaryDir deletes that
// directory when the fixture is destroyed.
class PictureMenu : public ::testing::Test {
protected:
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};
    QTemporaryDir dir;

    // Fills an RGB32 image of the given size with one colour, writes it as a BMP under the
    // temporary directory and returns the path.
    QString bmp(const char* name, QSize size, QColor color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(QLatin1String(name));
        image.save(path, "BMP");
        return path;
    }
};

// These are the expected states of one action. Enabled and checked are compared only when visible
// is expected to be true; see the expect lambda.
struct ItemState {
    bool visible, enabled, checked;
};

// One row of the table holds the element's object name, a setup step run on a fresh form, and the
// expected states of delete (N9), centre (N11), stretch (N12) and transparency (N14). It also says
// whether the N13 separator shows.
struct PopupCase {
    const char* name;
    const char* element;
    std::function<void(TMainForm&)> setup;
    ItemState del, center, stretch, transparency;
    bool secondSeparator;
};

TEST_F(PictureMenu, ItemStatesFollowTheKindAndThePicture) {
    // Gives a button a 64 x 16 blue strip so that it counts as having a picture.
    const auto withStrip = [](TMainForm& f, size_t button) {
        QImage strip(64, 16, QImage::Format_RGB32);
        strip.fill(Qt::blue);
        f.buttons()[button]->setImage(strip);
    };
    const std::vector<PopupCase> cases = {
        {"panel with picture",
         "Image1",
         [](TMainForm& f) {
             // Centre and transparent are switched on and stretch is not, which is why the
             // expected check marks are true, false, true.
             f.images()[1]->setPicture(TPicture::emptyBitmap());
             f.images()[1]->setCenter(true);
             f.images()[1]->setTransparent(true);
         },
         {true, true, false},
         {true, true, true},
         {true, true, false},
         {true, true, true},
         true},
        {"panel without picture",
         "Image1",
         [](TMainForm& f) {
             // All three switches are on here, yet every item is expected disabled and unchecked,
             // because the panel has no picture.
             f.images()[1]->setCenter(true);
             f.images()[1]->setStretch(true);
             f.images()[1]->setTransparent(true);
         },
         {true, false, false},
         {true, false, false},
         {true, false, false},
         {true, false, false},
         true},
        {"taskbar with picture",
         "Image4",
         [](TMainForm& f) { f.images()[4]->setPicture(TPicture::emptyBitmap()); },
         {true, true, false},
         {false, false, false},
         {false, false, false},
         {true, true, false},
         false},
        {"taskbar without picture",
         "Image4",
         [](TMainForm&) {},
         {true, false, false},
         {false, false, false},
         {false, false, false},
         {true, false, false},
         false},
        {"button with picture",
         "BmpButton10",
         [&](TMainForm& f) {
             // For buttons only the transparency mark is expected; the centre and stretch items
             // are hidden for buttons and for the taskbar.
             withStrip(f, 10);
             f.buttons()[10]->setTransparent(true);
         },
         {true, true, false},
         {false, false, false},
         {false, false, false},
         {true, true, true},
         false},
        {"button without picture",
         "BmpButton10",
         [](TMainForm& f) { f.buttons()[10]->setTransparent(true); },
         {true, false, false},
         {false, false, false},
         {false, false, false},
         {true, false, false},
         false},
    };
    // A new form is built for each row so that one row's setup cannot carry over into the next.
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm fresh{nullptr, false};
        c.setup(fresh);
        // The element is found by object name, so each row's string must match a child's
        // objectName.
        fresh.Image1ContextPopup(fresh.findChild<QWidget*>(QLatin1String(c.element)));
        fresh.GroupImagePopup();
        const auto expect = [&](QAction* a, ItemState s) {
            const std::string name = a->objectName().toStdString();
            EXPECT_EQ(a->isVisible(), s.visible) << name;
            if (s.visible) {
                EXPECT_EQ(a->isEnabled(), s.enabled) << name;
                EXPECT_EQ(a->isChecked(), s.checked) << name;
            }
        };
        // Load (N8) and the N10 separator are expected visible in every row, with load enabled and
        // unchecked; only N13 varies with the kind of element.
        expect(fresh.actions().N8, {true, true, false});
        expect(fresh.actions().N9, c.del);
        EXPECT_TRUE(fresh.actions().N10->isVisible());
        expect(fresh.actions().N11, c.center);
        expect(fresh.actions().N12, c.stretch);
        EXPECT_EQ(fresh.actions().N13->isVisible(), c.secondSeparator);
        expect(fresh.actions().N14, c.transparency);
    }
}

TEST_F(PictureMenu, TogglesInvertTheSwitchAndTheCheckMark) {
    form.images()[2]->setPicture(TPicture::emptyBitmap());
    form.Image1ContextPopup(form.images()[2]);
    form.GroupImagePopup();
    // The first N11Click switches centre on and sets the check mark. The second click turns both
    // off while stretch stays on, which shows the two switches are independent.
    form.N11Click();
    EXPECT_TRUE(form.images()[2]->center());
    EXPECT_TRUE(form.actions().N11->isChecked());
    form.N12Click();
    EXPECT_TRUE(form.images()[2]->stretch());
    form.N11Click();
    EXPECT_FALSE(form.images()[2]->center());
    EXPECT_FALSE(form.actions().N11->isChecked());
    EXPECT_TRUE(form.images()[2]->stretch()) << "independent switches";
    form.N14Click();
    EXPECT_TRUE(form.images()[2]->transparent());
    EXPECT_TRUE(form.actions().N14->isChecked());

    // The context moves to button 3 without GroupImagePopup, and N14Click still acts on the new
    // element.
    form.Image1ContextPopup(form.buttons()[3]);
    form.N14Click();
    EXPECT_TRUE(form.buttons()[3]->transparent());
}

TEST_F(PictureMenu, LoadUsesTheFilterOfTheKindAndCancelChangesNothing) {
    // The filter is a list of description|pattern pairs. Panels and the taskbar share this full
    // list, while buttons are offered only the .bmp entry.
    const QString panelFilter = QStringLiteral(
        "Все графические файлы|*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|Точечные рисунки "
        "(*.bmp)|*.bmp|Формат JPEG (*.jpg)|*.jpg;*.jpeg|Формат GIF (*.gif)|*.gif|Значки "
        "(*.ico)|*.ico|Метафайлы Windows (*.emf;*.wmf)|*.emf;*.wmf");
    struct Case {
        const char* element;
        QString filter;
    };
    const Case cases[] = {{"Image5", panelFilter},
                          {"Image4", panelFilter},
                          {"BmpButton1", QStringLiteral("Точечные рисунки (*.bmp)|*.bmp")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        modal->clearCalls();
        form.Image1ContextPopup(form.findChild<QWidget*>(QLatin1String(c.element)));
        form.N8Click(); // cancelled: the script has no answer
        // The file chooser is the only dialog, and after it is cancelled nothing else is shown.
        ASSERT_EQ(modal->calls().size(), 1u);
        EXPECT_EQ(modal->calls()[0].caption, QStringLiteral("Загрузка изображения..."));
        EXPECT_EQ(modal->calls()[0].extra, c.filter);
    }
    // Since every choice was cancelled, no element gained a picture.
    EXPECT_FALSE(form.images()[5]->picture().hasGraphic());
    EXPECT_FALSE(form.images()[4]->picture().hasGraphic());
    EXPECT_TRUE(form.buttons()[1]->image().isNull());
}

TEST_F(PictureMenu, LoadedPicturesSizeTheTaskbarAndTheButtonButNotAPanel) {
    form.Image1ContextPopup(form.images()[4]);
    modal->answer(std::optional<QString>(bmp("bar.bmp", {120, 30}, Qt::green)));
    form.N8Click();
    // The taskbar takes the bitmap's size, 120 x 30.
    EXPECT_EQ(form.images()[4]->size(), QSize(120, 30));

    form.Image1ContextPopup(form.images()[1]);
    modal->answer(std::optional<QString>(bmp("big.bmp", {500, 400}, Qt::green)));
    form.N8Click();
    // The panel's size does not follow the 500 x 400 bitmap, and a .bmp file loads as the Bitmap
    // kind.
    EXPECT_EQ(form.images()[1]->size(), QSize(333, 296));
    EXPECT_EQ(form.images()[1]->picture().kind(), TPictureKind::Bitmap);

    form.Image1ContextPopup(form.buttons()[2]);
    modal->answer(std::optional<QString>(bmp("strip.bmp", {96, 20}, Qt::green)));
    form.N8Click();
    // A 96 x 20 strip gives a 24 x 20 button: the width is a quarter of the strip's width (96 / 4
    // = 24) and the height stays the strip's height.
    EXPECT_EQ(form.buttons()[2]->size(), QSize(24, 20));
}

TEST_F(PictureMenu, AFailedLoadKeepsTheOldPicture) {
    form.Image1ContextPopup(form.images()[1]);
    modal->answer(std::optional<QString>(bmp("good.bmp", {10, 10}, Qt::green)));
    form.N8Click();
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    // The file is created empty, so it cannot be decoded as an image.
    QFile(bad).open(QIODevice::WriteOnly);
    modal->answer(std::optional<QString>(bad));
    EXPECT_THROW(form.N8Click(), std::exception);
    // The failed load throws before anything is replaced, so the earlier 10 x 10 picture stays.
    EXPECT_EQ(form.images()[1]->picture().size(), QSize(10, 10));
}

// A failure chosen from the menu stops in the default error box: it must not run back
// through Qt's signal machinery into the event loop.
TEST_F(PictureMenu, AFailureChosenFromTheMenuShowsTheErrorBox) {
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    QFile(bad).open(QIODevice::WriteOnly);
    form.Image1ContextPopup(form.images()[1]);
    modal->answer(std::optional<QString>(bad));
    QString expected;
    try {
        form.N8Click();
    } catch (const std::exception& e) {
        // The message of the direct call's exception becomes the text expected in the error box
        // later.
        expected = exceptionMessage(e);
    }
    ASSERT_FALSE(expected.isEmpty());

    modal->clearCalls();
    modal->answer(std::optional<QString>(bad));
    // Through the action's trigger the same failure must not escape as an exception; it has to end
    // in a message box instead.
    EXPECT_NO_THROW(form.actions().N8->trigger());
    ASSERT_EQ(modal->calls().size(), 2u); // the file chooser, then the error box
    const TScriptedModal::Call& box = modal->calls().back();
    EXPECT_EQ(box.kind, QStringLiteral("message"));
    EXPECT_EQ(box.text, expected);
    // The box uses the application title as its caption, the error icon and a single OK button.
    EXPECT_EQ(box.caption, TApplication::title());
    EXPECT_EQ(box.icon, TMsgIcon::Error);
    EXPECT_EQ(box.buttons, TMsgButtons::Ok);
}

TEST_F(PictureMenu, DeleteAsksAndOnlyYesRemoves) {
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    // A button with a strip, a panel with an empty bitmap and a taskbar loaded from a 120 x 30
    // file together cover every kind of element.
    form.buttons()[4]->setImage(strip);
    form.images()[6]->setPicture(TPicture::emptyBitmap());
    form.Image1ContextPopup(form.images()[4]);
    modal->answer(std::optional<QString>(bmp("bar.bmp", {120, 30}, Qt::red)));
    form.N8Click();
    for (QWidget* element :
         {static_cast<QWidget*>(form.buttons()[4]), static_cast<QWidget*>(form.images()[6]),
          static_cast<QWidget*>(form.images()[4])}) {
        const QSize size = element->size();
        form.Image1ContextPopup(element);
        modal->clearCalls();
        // No leaves the picture in place. Yes, queued next, removes it on the second N9Click.
        modal->answer(TMsgResult::No);
        form.N9Click();
        ASSERT_EQ(modal->calls().size(), 1u);
        EXPECT_EQ(modal->calls()[0].caption, QStringLiteral("Удалить изображение?"));
        EXPECT_EQ(modal->calls()[0].text,
                  QStringLiteral("Вы действительно хотите удалить выбранное изображение?"));
        EXPECT_EQ(modal->calls()[0].icon, TMsgIcon::Question);
        modal->answer(TMsgResult::Yes);
        form.N9Click();
        EXPECT_EQ(element->size(), size) << "the size stays";
    }
    EXPECT_TRUE(form.buttons()[4]->image().isNull());
    EXPECT_FALSE(form.images()[6]->picture().hasGraphic());
    EXPECT_FALSE(form.images()[4]->picture().hasGraphic());
    // After deletion the taskbar keeps the 120 x 30 size it took from the loaded file.
    EXPECT_EQ(form.images()[4]->size(), QSize(120, 30));
}

// A right-click through the shown window opens the picture menu on the element under the
// pointer, set up for it.
TEST_F(PictureMenu, ARightClickOpensTheMenuForTheElementUnderThePointer) {
    struct Case {
        const char* name;
        QWidget* element;
        bool centreShown;
    };
    const std::vector<Case> cases = {
        {"panel picture", form.images()[1], true},
        {"taskbar", form.images()[4], false},
        {"menu button", form.buttons()[3], false},
    };
    form.show();
    // The click is sent through the window handle, so the window must be exposed first for the hit
    // test to find the element.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const Case& c : cases) {
        // Inside the element and clear of the sample rows that lie over a panel picture.
        const QPoint at = c.element->mapTo(&form, QPoint(1, 1));
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, at);
        EXPECT_TRUE(form.groupImage()->isVisible()) << c.name;
        EXPECT_EQ(form.contextElement(), c.element) << c.name;
        EXPECT_EQ(form.actions().N11->isVisible(), c.centreShown) << c.name;
        // The menu is closed before the next case clicks another element.
        form.groupImage()->hide();
    }
}

// Only picture elements use the custom context menu policy; the group box and its other children
// do not.
TEST_F(PictureMenu, OnlyPictureElementsCarryTheMenu) {
    EXPECT_EQ(form.images()[1]->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.images()[4]->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.buttons()[1]->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(form.groupBoxes()[2]->contextMenuPolicy(), Qt::CustomContextMenu);
    // Despite the name, this holds every descendant widget of group box 2, and images[1] is
    // skipped because it is a picture.
    const auto labels = form.groupBoxes()[2]->findChildren<QWidget*>();
    for (QWidget* w : labels) {
        if (w != form.images()[1]) {
            EXPECT_NE(w->contextMenuPolicy(), Qt::CustomContextMenu);
        }
    }
}

} // namespace
