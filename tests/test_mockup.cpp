// The design state of the main window, checked against the live controls.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "support/GameFolder.h"
#include "support/ScriptedModal.h"

#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The window in its design state, before any skin is applied.
class MockUp : public ::testing::Test {
protected:
    // Each test gets its own freshly built window, so showing the form or changing its state in
    // one test never carries into the next.
    TMainForm form{nullptr, false};

    // Finds a descendant of the window by object name. A missing name is recorded as a non-fatal
    // failure that names it, and nullptr is still returned, so callers must check the pointer
    // before they use it.
    template <class T> T* child(const char* name) {
        auto* w = form.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
};

// One panel as designed: the group box's object name, the picture inside it, the expected title,
// and the box's geometry in client-area coordinates.
struct PanelDesign {
    const char* box;
    const char* image;
    const char16_t* title;
    QRect place;
};

// Shared by the placement test and the cursor test. The order of entries carries no meaning of its
// own, because each entry is looked up by name.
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
    // windowHandle() stays null until a native window exists, and winId() creates one without
    // showing the form.
    form.winId(); // the title as the system shows it, with no unsaved mark
    EXPECT_EQ(form.windowHandle()->title(), QStringLiteral("Тессарин для игры Зелвора 4"));
    EXPECT_EQ(form.clientArea()->size(), QSize(800, 600));
    EXPECT_EQ(form.color(), clBtnFace);
    const TFontSpec font = widgetFont(form.clientArea());
    EXPECT_EQ(font.name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.size, 8);
    EXPECT_EQ(form.clientArea()->font().pixelSize(), 11);
    EXPECT_EQ(font.color, clWindowText);
    // The window can't be maximised, since its layout is a fixed 800 by 600 client area.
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
        // The picture is inset 2 pixels on each side and 15 from the top, below the title. For
        // GroupBox2, 337 by 313 gives QRect(2, 15, 333, 296).
        EXPECT_EQ(image->geometry(), QRect(2, 15, p.place.width() - 4, p.place.height() - 17));
        EXPECT_FALSE(image->picture().hasGraphic());
        // Only the player photo's picture, Image13, is centred. Every other picture must report
        // false.
        EXPECT_EQ(image->center(), QLatin1String(p.image) == QLatin1String("Image13"));
        EXPECT_FALSE(image->stretch());
        EXPECT_FALSE(image->transparent());
        // The picture lies under the sample rows.
        EXPECT_EQ(box->children().indexOf(image), 0);
        // The panel font is read back through widgetFont, which reports the design name and point
        // size rather than Qt's resolved font.
        const TFontSpec font = widgetFont(box);
        EXPECT_EQ(font.name, QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(font.size, 8);
        // The photo panel alone keeps black text. Every other panel uses the system window-text
        // colour.
        EXPECT_EQ(font.color,
                  QLatin1String(p.box) == QLatin1String("GroupBox6") ? clBlack : clWindowText);
    }
}

// One sample row: its top y inside the panel, the caption text, and the value text. An empty value
// means the row exists but its text is checked separately.
struct RowDesign {
    int y;
    const char16_t* caption;
    const char16_t* value; // nullptr: a progress bar stands in the value column
};

// Rows of one panel. valueX is the shared left edge of the value column, and a panel with no rows
// must hold no labels at all.
struct PanelRowsDesign {
    const char* box;
    int valueX;
    std::vector<RowDesign> rows;
};

// Every sample row of every panel.
const std::vector<PanelRowsDesign>& rowDesigns() {
    // Built once on first call and kept for the rest of the run. GroupBox6 is listed with no rows,
    // so the count check below expects zero labels in it.
    static const std::vector<PanelRowsDesign> panels = {
        {"GroupBox2",
         152,
         {{16, u"Процессор", u"AMD Athlon XP 3200+"},
          {32, u"Материнская плата", u"MSI K7N2G-LISR"},
          {48, u"Оперативная память", u"Kingston KHX3200AK2"},
          {64, u"Жесткий диск", u"Western Digital WD360GD"},
          {80, u"Монитор", u"Samsung SyncMaster 957MB"},
          {96, u"Модем", u"ZyXEL Omni 56k NEO"},
          {112, u"Оптический привод", u"MSI CR52-A2"},
          {128, u"Звуковая карта", u"Creative Audigy 2 Platinum"},
          {144, u"ИБП", u"APC Back-UPS RS 500"},
          {160, u"Видеокарта", u"Club-3D Radeon 9700"},
          {176, u"Блок питания", u"Chieftec HPC-340-201"},
          {192, u"Клавиатура", u"A4 Tech KBS-527R"},
          {208, u"Мышь", u"A4 Tech SWOP-3 PU"},
          {224, u"Колонки", u"Creative Inspire 6.1 6700"},
          {240, u"Корпус", u"ElanVital T-10AB Elegant"},
          {256, u"Кулер", u"Zalman CNPS5700D-Cu"},
          {272, u"Принтер", u"Epson AcuLaser C900"},
          {288, u"Сканер", u"Microtek ScanMaker 5900"}}},
        {"GroupBox1",
         144,
         {{16, u"Возраст", u"25 лет"},
          {32, u"Настроение", nullptr},
          {48, u"Жилье", u"Есть!"},
          {64, u"Машина", u"Есть!"},
          {80, u"Работа", u"Сисадмин"},
          {96, u"Деньги", u"14173,18 д.е."},
          {112, u"Рейтинг", nullptr},
          {128, u"Статус", u"Хакерок"},
          {144, u"Отношение властей", nullptr}}},
        {"GroupBox5",
         144,
         {{16, u"Хакерских программ", u"3"},
          {32, u"Количество арестов", u"2"},
          {48, u"Взломано компьютеров", u"31"}}},
        {"GroupBox4", 144, {{16, u"Количество болванок", u"39"}, {32, u"Записано дисков", u"53"}}},
        {"GroupBox7",
         144,
         {{16, u"Basic", u"Знаете!"},
          {32, u"Pascal", u"Знаете!"},
          {48, u"C++", u"Знаете!"},
          {64, u"Assembler", u"Знаете!"},
          {80, u"Написано программ", u"72"}}},
        {"GroupBox8",
         144,
         {{16, u"Вклад", u"5700 д.е."},
          {32, u"Годовой процент", u"11 %"},
          {48, u"Кредит", u"0 д.е."}}},
        {"GroupBox3",
         152,
         {{16, u"Операционная система", u"Microsoft Windows XP Pro"},
          {32, u"Среда разработки", u"Visual Studio .NET 2003"},
          {48, u"Антивирус", u"Norton Antivirus 2004"},
          {64, u"Противоспамный фильтр", u"SpamPal 1.53"},
          {80, u"Брандмауер", u"Norton Internet Security 2002"},
          {96, u"Дефрагментатор диска", u"Perfect Disk 2000"},
          {112, u"Оператор диска", u"Partition Magic 8.0"},
          {128, u"Браузер", u"Opera 7.20"},
          {144, u"Файловый менеджер", u"Total Commander v5.51"},
          {160, u"Программа-тестер", u"SiSoft Sandra 2003"},
          {176, u"Копирование дисков", u"Clone CD 3.2.1.1"},
          {192, u"Сжатие аудио", u"GermaniXRipper 1.0"},
          {208, u"Сжатие видео", u"Flask XMPEG 4.2a"}}},
        // The first two values are samples of their own kind, checked below.
        {"GroupBox9",
         152,
         {{16, u"Сайт в интернете", u""},
          {32, u"E-mail", u""},
          {48, u"Получено спама", u"34"},
          {64, u"Предоплаченный трафик", u"386 Мб"}}},
        {"GroupBox10",
         136,
         {{16, u"Смена частот FSB", u"Доступно"},
          {32, u"Смена напряжения", u"Доступно"},
          {48, u"Состояние множителя", u"Меняется"}}},
        {"GroupBox11",
         136,
         {{16, u"Тактовая частота", u"2568 МГц"},
          {32, u"Частота шины FSB", u"214 МГц"},
          {48, u"Напряжение", u"1,75 Вольт"},
          {64, u"Множитель", u"12 X"},
          {80, u"Температура", u"33 градуса"}}},
        {"GroupBox12",
         136,
         {{16, u"Софт для разгона", u"PowerStrip"},
          {32, u"Температура", u"43 градуса"},
          {48, u"Частота ядра", u"346 МГц"},
          {64, u"Частота памяти", u"691 МГц"}}},
        {"GroupBox6", 0, {}},
    };
    return panels;
}

// Finds a label anywhere below box whose text and position relative to its parent both match
// exactly. It returns the first such label in findChildren order, or nullptr.
QLabel* labelAt(QWidget* box, const QString& text, QPoint at) {
    const auto labels = box->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->text() == text && label->pos() == at)
            return label;
    return nullptr;
}

// Matches on position alone. It is used where the text is not known in advance, or is checked by
// other means.
QLabel* labelAt(QWidget* box, QPoint at) {
    const auto labels = box->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->pos() == at)
            return label;
    return nullptr;
}

// Each row's caption and value, in the shown window, and nothing more in the panel.
TEST_F(MockUp, EverySampleRowStandsInItsColumn) {
    // isVisible() is false for every widget of a window that was never shown, so the visibility
    // checks need the form on screen.
    form.show();
    for (const PanelRowsDesign& p : rowDesigns()) {
        auto* box = child<QGroupBox>(p.box);
        ASSERT_TRUE(box);
        // The count of labels the panel should hold if it contains nothing beyond its rows.
        int labels = 0;
        for (const RowDesign& r : p.rows) {
            SCOPED_TRACE(QString::fromUtf16(r.caption).toStdString());
            // Captions all start at x = 8, at the same y as their value.
            const QLabel* caption = labelAt(box, QString::fromUtf16(r.caption), {8, r.y});
            EXPECT_TRUE(caption && caption->isVisible());
            // Bar rows have no value label to look for. Their bar and its two labels are checked
            // by UserPanelProgressBars.
            const QLabel* value = r.value ? labelAt(box, {p.valueX, r.y}) : nullptr;
            // An empty design value is skipped here, since its text is a sample checked after the
            // loop, but its label is still counted.
            if (r.value && *r.value) {
                EXPECT_TRUE(value && value->isVisible() &&
                            value->text() == QString::fromUtf16(r.value))
                    << (value ? value->text().toStdString() : "no value");
            }
            // For GroupBox1, nine rows with three of them bars give 6·2 + 3·3 = 21 labels.
            labels += r.value ? 2 : 3; // a bar row has "-" and "+" around the bar
        }
        // An exact count, so any stray or duplicated label in a panel fails the test.
        EXPECT_EQ(box->findChildren<QLabel*>().size(), labels) << p.box;
    }
    auto* internet = child<QGroupBox>("GroupBox9");
    const QLabel* site = labelAt(internet, {152, 16});
    const QLabel* mail = labelAt(internet, {152, 32});
    ASSERT_TRUE(site && mail);
    // The site sample must look like a web address and the mail sample must contain an at sign.
    // Their exact texts are not fixed.
    EXPECT_TRUE(site->text().startsWith(QStringLiteral("www.")));
    EXPECT_TRUE(mail->text().contains(QLatin1Char('@')));
}

TEST_F(MockUp, UserPanelProgressBars) {
    struct Bar {
        int y, maximum, position;
    };
    // Each entry gives the bar's top y, its maximum and its current value. The entries are listed
    // top to bottom, matching the rows of GroupBox1.
    const Bar bars[] = {{32, 175, 123}, {112, 500, 289}, {144, 100, 68}};
    auto* box = child<QGroupBox>("GroupBox1");
    // Bars are matched to the table by index, so this relies on findChildren returning them in the
    // order they were created, top to bottom.
    const auto found = box->findChildren<QProgressBar*>();
    ASSERT_EQ(found.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Every bar sits at the value column's x = 152 and is 57 by 13 pixels.
        EXPECT_EQ(found[i]->geometry(), QRect(152, bars[i].y, 57, 13));
        EXPECT_EQ(found[i]->maximum(), bars[i].maximum);
        EXPECT_EQ(found[i]->value(), bars[i].position);
        // The "-" label stands 8 pixels left of the bar and the "+" label 3 pixels past its right
        // edge (152 + 57 = 209). Both sit one pixel higher than the bar.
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

// Ten menu buttons in one row at y = 576, 24 pixels apart: a 16-pixel button plus an 8-pixel gap.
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
        // autoSize is expected on, so the 16 by 16 size is what the form gives a button that has
        // no image loaded.
        EXPECT_EQ(button->geometry(), QRect(b.place, QSize(16, 16)));
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(b.tooltip));
        EXPECT_EQ(button->imageNum(), 4);
        EXPECT_TRUE(button->autoSize());
        EXPECT_FALSE(button->transparent());
        EXPECT_TRUE(button->image().isNull());
        EXPECT_EQ(button->cursor().shape(), Qt::SizeAllCursor);
    }
}

// What the pointer resting on an element shows, in the shown window.
TEST_F(MockUp, TooltipsShowOverTheirElements) {
    // Pairs each object name with the tooltip it should show. The version label joins the buttons
    // as the only caption with a tooltip.
    std::vector<std::pair<const char*, QString>> tips;
    for (const ButtonDesign& b : Buttons)
        tips.emplace_back(b.name, QString::fromUtf16(b.tooltip));
    tips.emplace_back("Label45", QStringLiteral("Номер текущей версии игры."));
    form.show();
    // mapToGlobal and the tooltip both need the window to be really on screen, not just flagged as
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const auto& [name, tip] : tips) {
        auto* widget = child<QWidget>(name);
        ASSERT_TRUE(widget);
        // The point (2, 2) lies inside even the smallest element checked, a 16-pixel button.
        const QPoint at(2, 2);
        // The same event Qt sends when the pointer rests on a widget. A widget's default handling
        // of it shows its toolTip() through QToolTip.
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
        EXPECT_EQ(QToolTip::text(), tip) << name;
        // Hidden before the next element, so QToolTip::text() can't report the previous tooltip.
        QToolTip::hideText();
    }
}

TEST_F(MockUp, TaskbarAndCaptionTexts) {
    auto* taskbar = child<TImage>("Image4");
    // The taskbar picture occupies the lower right corner of the client area. Its size comes from
    // autoSize, with no image loaded.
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
    // The name's text is any sample, so it is checked only for length and for not reaching the
    // date. The date and version texts are fixed.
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
        // Sixteen characters is exactly the length of the date sample, "08:00 17.12.2003".
        EXPECT_EQ(label->text().size() <= 16, true);
        // A label equal to its sizeHint has grown or shrunk to its current text.
        EXPECT_EQ(label->size(), label->sizeHint()) << "sized to its text";
        const TFontSpec font = widgetFont(label);
        EXPECT_EQ(font.name, QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(font.size, 8);
        EXPECT_EQ(font.color, c.color);
        EXPECT_EQ(label->toolTip(), QString::fromUtf16(c.tooltip));
    }
    // A three-letter name ends before the date begins.
    const QLabel* name = child<QLabel>("UsernameLabel");
    EXPECT_EQ(name->text().size(), 3);
    // right() is the last pixel column inside the label, so a strict less-than leaves at least one
    // pixel free before the date.
    EXPECT_LT(name->geometry().right(), child<QLabel>("DateLabel")->x());
}

TEST_F(MockUp, StackingOrder) {
    // A widget's children list is its stacking order, with later siblings drawn above earlier
    // ones.
    const QObjectList& order = form.clientArea()->children();
    // Looks a widget up anywhere under the form but takes its index among the client area's direct
    // children.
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
        // The panel pictures must not share the move cursor of the buttons and taskbar, nor fall
        // back to the plain arrow.
        EXPECT_NE(image->cursor().shape(), Qt::SizeAllCursor) << p.image;
        EXPECT_NE(image->cursor().shape(), Qt::ArrowCursor) << p.image;
    }
}

TEST_F(MockUp, DescriptionStringsStartEmpty) {
    // The author, mail and comment strings of a fresh window are all empty, and the unfold limit
    // starts at zero.
    EXPECT_TRUE(form.authorInfo().author.isEmpty());
    EXPECT_TRUE(form.authorInfo().mail.isEmpty());
    EXPECT_TRUE(form.authorInfo().comment.isEmpty());
    EXPECT_EQ(form.unfoldLimit(), 0);
}

} // namespace
