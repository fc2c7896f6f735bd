// The design state of the mock-up: the window, the twelve panels with their sample rows,
// the menu buttons, the taskbar image and the caption texts, at their design places.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/PanelPicture.h"
#include "platform/Cursors.h"
#include "platform/GroupBox.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/WidgetFont.h"
#include "skin/core/Elements.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

using namespace elements;

namespace {

// One sample line of a panel, in the group box's coordinates: the caption at x 8 and row y, then
// either a value text at the panel's value column or, when value is null, a progress bar from 0 to
// barMaximum showing barPosition.
struct SampleRow {
    int y;
    const char16_t* caption;
    const char16_t* value; // nullptr where a progress bar stands
    int barMaximum = 0;
    int barPosition = 0;
};

// The rows of one panel, found by comparing key with the catalogue panel's key string.
struct PanelRows {
    const char* key;
    std::vector<SampleRow> rows;
};

// Built on first use and kept for the program's life; each panel's rows step down 16 pixels from y
// 16.
const std::vector<PanelRows>& sampleRows() {
    static const std::vector<PanelRows> rows = {
        {"Computer",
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
        {"User",
         {{16, u"Возраст", u"25 лет"},
          {32, u"Настроение", nullptr, 175, 123},
          {48, u"Жилье", u"Есть!"},
          {64, u"Машина", u"Есть!"},
          {80, u"Работа", u"Сисадмин"},
          {96, u"Деньги", u"14173,18 д.е."},
          {112, u"Рейтинг", nullptr, 500, 289},
          {128, u"Статус", u"Хакерок"},
          {144, u"Отношение властей", nullptr, 100, 68}}},
        {"Hacking",
         {{16, u"Хакерских программ", u"3"},
          {32, u"Количество арестов", u"2"},
          {48, u"Взломано компьютеров", u"31"}}},
        {"Pirate", {{16, u"Количество болванок", u"39"}, {32, u"Записано дисков", u"53"}}},
        {"Development",
         {{16, u"Basic", u"Знаете!"},
          {32, u"Pascal", u"Знаете!"},
          {48, u"C++", u"Знаете!"},
          {64, u"Assembler", u"Знаете!"},
          {80, u"Написано программ", u"72"}}},
        {"Cash",
         {{16, u"Вклад", u"5700 д.е."},
          {32, u"Годовой процент", u"11 %"},
          {48, u"Кредит", u"0 д.е."}}},
        {"Software",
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
        {"Internet",
         {{16, u"Сайт в интернете", u"www.vasya-hacker.ru"},
          {32, u"E-mail", u"vasya@mail.ru"},
          {48, u"Получено спама", u"34"},
          {64, u"Предоплаченный трафик", u"386 Мб"}}},
        {"Motherboard",
         {{16, u"Смена частот FSB", u"Доступно"},
          {32, u"Смена напряжения", u"Доступно"},
          {48, u"Состояние множителя", u"Меняется"}}},
        {"Processor",
         {{16, u"Тактовая частота", u"2568 МГц"},
          {32, u"Частота шины FSB", u"214 МГц"},
          {48, u"Напряжение", u"1,75 Вольт"},
          {64, u"Множитель", u"12 X"},
          {80, u"Температура", u"33 градуса"}}},
        {"Videocard",
         {{16, u"Софт для разгона", u"PowerStrip"},
          {32, u"Температура", u"43 градуса"},
          {48, u"Частота ядра", u"346 МГц"},
          {64, u"Частота памяти", u"691 МГц"}}},
    };
    return rows;
}

QLabel* addText(QWidget* parent, const QString& text, int x, int y, const QString& name = {}) {
    return addLabel(parent, name, text, {x, y});
}

// A bar row is a "-" text, the bar and a "+" text. For the User panel's row at y 32, the minus
// sits at (144, 31), the bar at (152, 32), 57 by 13, with range 0..175 and value 123, and the plus
// at (212, 31). Both texts stand one pixel above the bar's top.
void addProgressRow(QWidget* box, const SampleRow& row, int index) {
    addText(box, QStringLiteral("-"), 144, row.y - 1);
    auto* bar = new QProgressBar(box);
    // index counts the bars of one panel from 1, so the User panel's three bars are named
    // ProgressBar1 to ProgressBar3.
    bar->setObjectName(QStringLiteral("ProgressBar%1").arg(index));
    bar->setGeometry(152, row.y, 57, 13);
    bar->setRange(0, row.barMaximum);
    bar->setValue(row.barPosition);
    bar->setTextVisible(false);
    addText(box, QStringLiteral("+"), 212, row.y - 1);
}

// Every entry of the list is checked, without stopping at the first match. A panel whose key
// matches none gets no rows, and two entries with the same key would both add theirs.
void addSampleRows(QGroupBox* box, const Panel& panel) {
    int bars = 0;
    for (const PanelRows& panelRows : sampleRows()) {
        if (qstrcmp(panelRows.key, panel.key) != 0)
            continue;
        for (const SampleRow& row : panelRows.rows) {
            addText(box, qs(row.caption), 8, row.y);
            if (row.value)
                addText(box, qs(row.value), panel.valueColumn, row.y);
            else
                addProgressRow(box, row, ++bars);
        }
    }
}

} // namespace

void TMainForm::buildPanel(int index) {
    // at() throws std::out_of_range for an index past the catalogue.
    const Panel& panel = Panels.at(size_t(index));
    auto* box = new TGroupBox(qs(panel.title), m_client);
    box->setObjectName(qs(panel.groupBox));
    box->setGeometry(panel.place);
    box->setFlat(false);
    // The box goes to the slot its name's number gives, so an entry named "GroupBox2" fills
    // m_groupBoxes[2], whatever its index in Panels.
    m_groupBoxes.at(componentNumber(panel.groupBox)) = box;

    // The picture fills the client area of the group box, under the sample rows.
    auto* picture = new TImage(box);
    // The picture is created before the sample rows, and Qt stacks later children of one parent
    // above earlier ones, so the rows' labels and bars draw over it.
    picture->setObjectName(qs(panel.image));
    fillGroupBoxClientArea(box, picture);
    setControlCursor(picture, crHandPoint);
    m_images.at(componentNumber(panel.image)) = picture;

    addSampleRows(box, panel);
}

void TMainForm::buildPanels() {
    for (int i = 0; i < int(Panels.size()); ++i)
        buildPanel(i);
    // The Photo panel has a black font of its own.
    setWidgetFont(m_groupBoxes[6], designFont(clBlack));
    // These indexes are component numbers, so these lines rely on the catalogue naming a GroupBox6
    // and an Image13, and on buildPanel having filled those slots first.
    m_images[13]->setCenter(true);
}

void TMainForm::buildCaptions() {
    // The taskbar image is built here with the captions; it takes slot 4, which taskbar() reads.
    auto* taskbar = new TImage(m_client);
    taskbar->setObjectName(qs(TaskbarImage));
    taskbar->setGeometry(TaskbarDesign);
    taskbar->setAutoSize(true);
    setControlCursor(taskbar, crSizeAll);
    m_images.at(componentNumber(TaskbarImage)) = taskbar;

    QLabel* username =
        addText(m_client, QStringLiteral("Ася"), 656, 544, QStringLiteral("UsernameLabel"));
    QLabel* date = addText(m_client, QStringLiteral("08:00 17.12.2003"), 675, 544,
                           QStringLiteral("DateLabel"));
    // The date and version texts take a black design font; the username keeps the font that
    // buildWindow gave the client area.
    setWidgetFont(date, designFont(clBlack));
    QLabel* version =
        addText(m_client, QStringLiteral("4.0.0"), 765, 548, QStringLiteral("Label45"));
    setWidgetFont(version, designFont(clBlack));
    // The order must match elements::Captions, which caption() relies on, and usernameLabel(),
    // dateLabel() and label45() read slots 0, 1 and 2.
    m_captions = {username, date, version};
    version->setToolTip(QStringLiteral("Номер текущей версии игры."));
}

void TMainForm::buildButtons() {
    // One button per catalogue entry, each stored in the slot its control name's number gives.
    for (const Button& spec : Buttons) {
        auto* button = new TBmpButton(m_client);
        button->setObjectName(qs(spec.control));
        button->setImageNum(4);
        button->setAutoSize(true);
        button->setGeometry(QRect(spec.place, QSize(16, 16)));
        button->setToolTip(qs(spec.tooltip));
        setControlCursor(button, crSizeAll);
        m_buttons.at(componentNumber(spec.control)) = button;
    }
}
