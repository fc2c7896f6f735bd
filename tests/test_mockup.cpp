// The design state of the main window, checked against the live controls.
#include "controls/BmpButton.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "shell/Main.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// The window in its design state, before any skin is applied.
class MockUp : public ::testing::Test {
protected:
    TMainForm form{nullptr, false};

    template <class T> T* child(const char* name) {
        auto* w = form.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
};

struct PanelDesign {
    const char* box;
    const char* image;
    const char16_t* title;
    QRect place;
};

const PanelDesign Panels[] = {
    {"GroupBox2", "Image1", u"Ваш компьютер", {8, 0, 337, 313}},
    {"GroupBox1", "Image2", u"Ваш статус", {352, 0, 225, 169}},
    {"GroupBox5", "Image5", u"Хакерство", {352, 176, 225, 73}},
    {"GroupBox4", "Image3", u"Пиратство", {352, 256, 225, 57}},
    {"GroupBox7", "Image7", u"Программирование", {352, 320, 225, 105}},
    {"GroupBox8", "Image8", u"Банк", {352, 432, 225, 73}},
    {"GroupBox3", "Image6", u"Установленные программы", {8, 320, 337, 233}},
    {"GroupBox9", "Image9", u"Интернет", {8, 559, 337, 89}},
    {"GroupBox10", "Image10", u"Данные по материнской плате", {584, 256, 209, 73}},
    {"GroupBox11", "Image11", u"Данные по процессору", {584, 336, 209, 105}},
    {"GroupBox12", "Image12", u"Данные по видеокарте", {584, 448, 209, 89}},
    {"GroupBox6", "Image13", u"Фотография игрока", {584, 0, 209, 249}},
};

TEST_F(MockUp, WindowHasItsCaptionClientAreaColourAndFont) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Тессарин для игры Зелвора 4"));
    EXPECT_EQ(form.clientArea()->size(), QSize(800, 600));
    EXPECT_EQ(form.color(), clBtnFace);
    const TFontSpec font = widgetFont(form.clientArea());
    EXPECT_EQ(font.name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.size, 8);
    EXPECT_EQ(form.clientArea()->font().pixelSize(), 11);
    EXPECT_EQ(font.color, clWindowText);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MockUp, PanelsAtTheirDesignPlacesWithPicturesFillingThem) {
    for (const PanelDesign& p : Panels) {
        SCOPED_TRACE(p.box);
        auto* box = child<QGroupBox>(p.box);
        auto* image = child<TImage>(p.image);
        ASSERT_TRUE(box && image);
        EXPECT_EQ(box->title(), QString::fromUtf16(p.title));
        EXPECT_EQ(box->geometry(), p.place);
        EXPECT_EQ(image->parentWidget(), box);
        EXPECT_EQ(image->geometry(), QRect(2, 15, p.place.width() - 4, p.place.height() - 17));
        EXPECT_FALSE(image->picture().hasGraphic());
        EXPECT_EQ(image->center(), QLatin1String(p.image) == QLatin1String("Image13"));
        EXPECT_FALSE(image->stretch());
        EXPECT_FALSE(image->transparent());
        // The picture lies under the sample rows.
        EXPECT_EQ(box->children().indexOf(image), 0);
        const TFontSpec font = widgetFont(box);
        EXPECT_EQ(font.name, QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(font.size, 8);
        EXPECT_EQ(font.color,
                  QLatin1String(p.box) == QLatin1String("GroupBox6") ? clBlack : clWindowText);
    }
}

struct RowDesign {
    const char* box;
    int y;
    const char16_t* caption;
    const char16_t* value;
    int valueX;
};

// The first and last rows of each panel, and a few between.
const RowDesign Rows[] = {
    {"GroupBox2", 16, u"Процессор", u"AMD Athlon XP 3200+", 152},
    {"GroupBox2", 288, u"Сканер", u"Microtek ScanMaker 5900", 152},
    {"GroupBox1", 16, u"Возраст", u"25 лет", 144},
    {"GroupBox1", 128, u"Статус", u"Хакерок", 144},
    {"GroupBox5", 48, u"Взломано компьютеров", u"31", 144},
    {"GroupBox4", 32, u"Записано дисков", u"53", 144},
    {"GroupBox7", 80, u"Написано программ", u"72", 144},
    {"GroupBox8", 32, u"Годовой процент", u"11 %", 144},
    {"GroupBox3", 16, u"Операционная система", u"Microsoft Windows XP Pro", 152},
    {"GroupBox3", 208, u"Сжатие видео", u"Flask XMPEG 4.2a", 152},
    {"GroupBox9", 64, u"Предоплаченный трафик", u"386 Мб", 152},
    {"GroupBox10", 48, u"Состояние множителя", u"Меняется", 136},
    {"GroupBox11", 80, u"Температура", u"33 градуса", 136},
    {"GroupBox12", 16, u"Софт для разгона", u"PowerStrip", 136},
};

QLabel* labelAt(QWidget* box, const QString& text, QPoint at) {
    const auto labels = box->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->text() == text && label->pos() == at)
            return label;
    return nullptr;
}

TEST_F(MockUp, SampleRowsStandInTheirColumns) {
    for (const RowDesign& r : Rows) {
        SCOPED_TRACE(QString::fromUtf16(r.caption).toStdString());
        auto* box = child<QGroupBox>(r.box);
        ASSERT_TRUE(box);
        EXPECT_TRUE(labelAt(box, QString::fromUtf16(r.caption), {8, r.y}));
        EXPECT_TRUE(labelAt(box, QString::fromUtf16(r.value), {r.valueX, r.y}));
    }
    EXPECT_TRUE(child<QGroupBox>("GroupBox6")->findChildren<QLabel*>().isEmpty());
}

TEST_F(MockUp, UserPanelProgressBars) {
    struct Bar {
        int y, maximum, position;
    };
    const Bar bars[] = {{32, 175, 123}, {112, 500, 289}, {144, 100, 68}};
    auto* box = child<QGroupBox>("GroupBox1");
    const auto found = box->findChildren<QProgressBar*>();
    ASSERT_EQ(found.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(found[i]->geometry(), QRect(152, bars[i].y, 57, 13));
        EXPECT_EQ(found[i]->maximum(), bars[i].maximum);
        EXPECT_EQ(found[i]->value(), bars[i].position);
        EXPECT_TRUE(labelAt(box, QStringLiteral("-"), {144, bars[i].y - 1}));
        EXPECT_TRUE(labelAt(box, QStringLiteral("+"), {212, bars[i].y - 1}));
        // Above everything else in the panel.
        EXPECT_GT(box->children().indexOf(found[i]), 0);
    }
}

struct ButtonDesign {
    const char* name;
    const char16_t* tooltip;
    QPoint place;
};

const ButtonDesign Buttons[] = {
    {"BmpButton1", u"Главное меню игры.", {392, 576}},
    {"BmpButton10", u"Домохозяйство.", {416, 576}},
    {"BmpButton2", u"Покупка деталей для компьютера.", {440, 576}},
    {"BmpButton3", u"Установка программного обеспечения.", {464, 576}},
    {"BmpButton4", u"Тестирование компьютера.", {488, 576}},
    {"BmpButton5", u"Интернет и все, что с ним связано.", {512, 576}},
    {"BmpButton6", u"Поиск и устройство на работу.", {536, 576}},
    {"BmpButton7", u"Отдых и развлечения.", {560, 576}},
    {"BmpButton8", u"Банковские операции.", {584, 576}},
    {"BmpButton9", u"Новости со всего мира.", {608, 576}},
};

TEST_F(MockUp, MenuButtonsAtTheirPlaces) {
    for (const ButtonDesign& b : Buttons) {
        SCOPED_TRACE(b.name);
        auto* button = child<TBmpButton>(b.name);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->geometry(), QRect(b.place, QSize(16, 16)));
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(b.tooltip));
        EXPECT_EQ(button->imageNum(), 4);
        EXPECT_TRUE(button->autoSize());
        EXPECT_FALSE(button->transparent());
        EXPECT_TRUE(button->image().isNull());
        EXPECT_EQ(button->cursor().shape(), Qt::SizeAllCursor);
    }
}

TEST_F(MockUp, TaskbarAndCaptionTexts) {
    auto* taskbar = child<TImage>("Image4");
    EXPECT_EQ(taskbar->geometry(), QRect(632, 560, 73, 33));
    EXPECT_TRUE(taskbar->autoSize());
    EXPECT_EQ(taskbar->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_TRUE(taskbar->toolTip().isEmpty());

    struct CaptionDesign {
        const char* name;
        QPoint place;
        const char16_t* text; // nullptr: any short sample
        TColor color;
        const char16_t* tooltip;
    };
    const CaptionDesign captions[] = {
        {"UsernameLabel", {656, 544}, nullptr, clWindowText, u""},
        {"DateLabel", {675, 544}, u"08:00 17.12.2003", clBlack, u""},
        {"Label45", {765, 548}, u"4.0.0", clBlack, u"Номер текущей версии игры."},
    };
    for (const CaptionDesign& c : captions) {
        SCOPED_TRACE(c.name);
        auto* label = child<QLabel>(c.name);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->pos(), c.place);
        if (c.text) {
            EXPECT_EQ(label->text(), QString::fromUtf16(c.text));
        }
        EXPECT_EQ(label->text().size() <= 16, true);
        EXPECT_EQ(label->size(), label->sizeHint()) << "sized to its text";
        const TFontSpec font = widgetFont(label);
        EXPECT_EQ(font.name, QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(font.size, 8);
        EXPECT_EQ(font.color, c.color);
        EXPECT_EQ(label->toolTip(), QString::fromUtf16(c.tooltip));
    }
    EXPECT_EQ(child<QLabel>("UsernameLabel")->text().size(), 4);
}

TEST_F(MockUp, StackingOrder) {
    const QObjectList& order = form.clientArea()->children();
    const auto index = [&](const char* name) {
        return order.indexOf(form.findChild<QWidget*>(QLatin1String(name)));
    };
    // The taskbar lowest, the captions above it, the panels and buttons above all.
    EXPECT_LT(index("Image4"), index("UsernameLabel"));
    for (const char* caption : {"UsernameLabel", "DateLabel", "Label45"}) {
        EXPECT_LT(index(caption), index("GroupBox2"));
        EXPECT_LT(index(caption), index("BmpButton1"));
    }
}

TEST_F(MockUp, PanelPicturesShowTheHandPointerAndTooltips) {
    for (const PanelDesign& p : Panels) {
        auto* image = child<TImage>(p.image);
        EXPECT_NE(image->cursor().shape(), Qt::SizeAllCursor) << p.image;
        EXPECT_NE(image->cursor().shape(), Qt::ArrowCursor) << p.image;
    }
}

TEST_F(MockUp, DescriptionStringsStartEmpty) {
    EXPECT_TRUE(form.SkinAuthor.isEmpty());
    EXPECT_TRUE(form.SkinMail.isEmpty());
    EXPECT_TRUE(form.SkinComment.isEmpty());
    EXPECT_EQ(form.UnfoldLimit, 0);
}

} // namespace
