#include "controls/BmpButton.h"
#include "platform/Image.h"
#include "mainform/MainForm.h"
#include "support/ScriptedModal.h"

#include <QGroupBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PictureMenu : public ::testing::Test {
protected:
    TScriptedModalGuard modal;
    TMainForm form{nullptr, false};
    QTemporaryDir dir;

    QAction* item(const char* name) { return form.N.value(QLatin1String(name)); }

    QString bmp(const char* name, QSize size, QColor color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(QLatin1String(name));
        image.save(path, "BMP");
        return path;
    }
};

struct ItemState {
    bool visible, enabled, checked;
};

struct PopupCase {
    const char* name;
    const char* element;
    std::function<void(TMainForm&)> setup;
    ItemState del, center, stretch, transparency;
    bool secondSeparator;
};

TEST_F(PictureMenu, ItemStatesFollowTheKindAndThePicture) {
    const auto withStrip = [](TMainForm& f, const char* name) {
        QImage strip(64, 16, QImage::Format_RGB32);
        strip.fill(Qt::blue);
        f.button(QLatin1String(name))->setImage(strip);
    };
    const std::vector<PopupCase> cases = {
        {"panel with picture",
         "Image1",
         [](TMainForm& f) {
             f.Image[1]->setPicture(TPicture::emptyBitmap());
             f.Image[1]->setCenter(true);
             f.Image[1]->setTransparent(true);
         },
         {true, true, false},
         {true, true, true},
         {true, true, false},
         {true, true, true},
         true},
        {"panel without picture",
         "Image1",
         [](TMainForm& f) {
             f.Image[1]->setCenter(true);
             f.Image[1]->setStretch(true);
             f.Image[1]->setTransparent(true);
         },
         {true, false, false},
         {true, false, false},
         {true, false, false},
         {true, false, false},
         true},
        {"taskbar with picture",
         "Image4",
         [](TMainForm& f) { f.Image[4]->setPicture(TPicture::emptyBitmap()); },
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
             withStrip(f, "BmpButton10");
             f.BmpButton[10]->setTransparent(true);
         },
         {true, true, false},
         {false, false, false},
         {false, false, false},
         {true, true, true},
         false},
        {"button without picture",
         "BmpButton10",
         [](TMainForm& f) { f.BmpButton[10]->setTransparent(true); },
         {true, false, false},
         {false, false, false},
         {false, false, false},
         {true, false, false},
         false},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMainForm fresh{nullptr, false};
        c.setup(fresh);
        fresh.Image1ContextPopup(fresh.findChild<QWidget*>(QLatin1String(c.element)));
        fresh.GroupImagePopup();
        const auto expect = [&](const char* name, ItemState s) {
            QAction* a = fresh.N.value(QLatin1String(name));
            EXPECT_EQ(a->isVisible(), s.visible) << name;
            if (s.visible) {
                EXPECT_EQ(a->isEnabled(), s.enabled) << name;
                EXPECT_EQ(a->isChecked(), s.checked) << name;
            }
        };
        expect("N8", {true, true, false});
        expect("N9", c.del);
        EXPECT_TRUE(fresh.N.value(QStringLiteral("N10"))->isVisible());
        expect("N11", c.center);
        expect("N12", c.stretch);
        EXPECT_EQ(fresh.N.value(QStringLiteral("N13"))->isVisible(), c.secondSeparator);
        expect("N14", c.transparency);
    }
}

TEST_F(PictureMenu, TogglesInvertTheSwitchAndTheCheckMark) {
    form.Image[2]->setPicture(TPicture::emptyBitmap());
    form.Image1ContextPopup(form.Image[2]);
    form.GroupImagePopup();
    form.N11Click();
    EXPECT_TRUE(form.Image[2]->center());
    EXPECT_TRUE(item("N11")->isChecked());
    form.N12Click();
    EXPECT_TRUE(form.Image[2]->stretch());
    form.N11Click();
    EXPECT_FALSE(form.Image[2]->center());
    EXPECT_FALSE(item("N11")->isChecked());
    EXPECT_TRUE(form.Image[2]->stretch()) << "independent switches";
    form.N14Click();
    EXPECT_TRUE(form.Image[2]->transparent());
    EXPECT_TRUE(item("N14")->isChecked());

    form.Image1ContextPopup(form.BmpButton[3]);
    form.N14Click();
    EXPECT_TRUE(form.BmpButton[3]->transparent());
}

TEST_F(PictureMenu, LoadUsesTheFilterOfTheKindAndCancelChangesNothing) {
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
        ASSERT_EQ(modal->calls().size(), 1u);
        EXPECT_EQ(modal->calls()[0].caption, QStringLiteral("Загрузка изображения..."));
        EXPECT_EQ(modal->calls()[0].extra, c.filter);
    }
    EXPECT_FALSE(form.Image[5]->picture().hasGraphic());
    EXPECT_FALSE(form.Image[4]->picture().hasGraphic());
    EXPECT_TRUE(form.BmpButton[1]->image().isNull());
}

TEST_F(PictureMenu, LoadedPicturesSizeTheTaskbarAndTheButtonButNotAPanel) {
    form.Image1ContextPopup(form.Image[4]);
    modal->answer(std::optional<QString>(bmp("bar.bmp", {120, 30}, Qt::green)));
    form.N8Click();
    EXPECT_EQ(form.Image[4]->size(), QSize(120, 30));

    form.Image1ContextPopup(form.Image[1]);
    modal->answer(std::optional<QString>(bmp("big.bmp", {500, 400}, Qt::green)));
    form.N8Click();
    EXPECT_EQ(form.Image[1]->size(), QSize(333, 296));
    EXPECT_EQ(form.Image[1]->picture().kind(), TPictureKind::Bitmap);

    form.Image1ContextPopup(form.BmpButton[2]);
    modal->answer(std::optional<QString>(bmp("strip.bmp", {96, 20}, Qt::green)));
    form.N8Click();
    EXPECT_EQ(form.BmpButton[2]->size(), QSize(24, 20));
}

TEST_F(PictureMenu, AFailedLoadKeepsTheOldPicture) {
    form.Image1ContextPopup(form.Image[1]);
    modal->answer(std::optional<QString>(bmp("good.bmp", {10, 10}, Qt::green)));
    form.N8Click();
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    QFile(bad).open(QIODevice::WriteOnly);
    modal->answer(std::optional<QString>(bad));
    EXPECT_THROW(form.N8Click(), std::exception);
    EXPECT_EQ(form.Image[1]->picture().size(), QSize(10, 10));
}

TEST_F(PictureMenu, DeleteAsksAndOnlyYesRemoves) {
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    form.BmpButton[4]->setImage(strip);
    form.Image[6]->setPicture(TPicture::emptyBitmap());
    form.Image1ContextPopup(form.Image[4]);
    modal->answer(std::optional<QString>(bmp("bar.bmp", {120, 30}, Qt::red)));
    form.N8Click();
    for (QWidget* element :
         {static_cast<QWidget*>(form.BmpButton[4]), static_cast<QWidget*>(form.Image[6]),
          static_cast<QWidget*>(form.Image[4])}) {
        const QSize size = element->size();
        form.Image1ContextPopup(element);
        modal->clearCalls();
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
    EXPECT_TRUE(form.BmpButton[4]->image().isNull());
    EXPECT_FALSE(form.Image[6]->picture().hasGraphic());
    EXPECT_FALSE(form.Image[4]->picture().hasGraphic());
    EXPECT_EQ(form.Image[4]->size(), QSize(120, 30));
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
        {"panel picture", form.Image[1], true},
        {"taskbar", form.Image[4], false},
        {"menu button", form.BmpButton[3], false},
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const Case& c : cases) {
        // Inside the element and clear of the sample rows that lie over a panel picture.
        const QPoint at = c.element->mapTo(&form, QPoint(1, 1));
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, at);
        EXPECT_TRUE(form.GroupImage->isVisible()) << c.name;
        EXPECT_EQ(form.ContextElement, c.element) << c.name;
        EXPECT_EQ(item("N11")->isVisible(), c.centreShown) << c.name;
        form.GroupImage->hide();
    }
}

TEST_F(PictureMenu, OnlyPictureElementsCarryTheMenu) {
    EXPECT_EQ(form.Image[1]->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.Image[4]->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.BmpButton[1]->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(form.GroupBox[2]->contextMenuPolicy(), Qt::CustomContextMenu);
    const auto labels = form.GroupBox[2]->findChildren<QWidget*>();
    for (QWidget* w : labels) {
        if (w != form.Image[1]) {
            EXPECT_NE(w->contextMenuPolicy(), Qt::CustomContextMenu);
        }
    }
}

} // namespace
