/*
 * Fills the catalogue: twelve panels with their group box, picture, title, design rectangle and
 * value column, ten menu buttons with tooltip and place, and three captions, plus the separate
 * orders in which the loader, the saver and the panel font walk them. The lookups scan Panels by
 * key and throw std::out_of_range for a key it lacks, so a misspelt key fails at once.
 */
#include "skin/core/Elements.h"

#include <stdexcept>

namespace elements {

// Each entry gives key, group box, image, title, group box rectangle and value column x; the
// right-column panels share x 584 and width 209.
const std::array<Panel, 12> Panels = {{
    {"Computer", "GroupBox2", "Image1", u"Ваш компьютер", {8, 0, 337, 313}, 152},
    {"User", "GroupBox1", "Image2", u"Ваш статус", {352, 0, 225, 169}, 144},
    {"Hacking", "GroupBox5", "Image5", u"Хакерство", {352, 176, 225, 73}, 144},
    {"Pirate", "GroupBox4", "Image3", u"Пиратство", {352, 256, 225, 57}, 144},
    {"Development", "GroupBox7", "Image7", u"Программирование", {352, 320, 225, 105}, 144},
    {"Cash", "GroupBox8", "Image8", u"Банк", {352, 432, 225, 73}, 144},
    {"Software", "GroupBox3", "Image6", u"Установленные программы", {8, 320, 337, 233}, 152},
    {"Internet", "GroupBox9", "Image9", u"Интернет", {8, 559, 337, 89}, 152},
    {"Motherboard",
     "GroupBox10",
     "Image10",
     u"Данные по материнской плате",
     {584, 256, 209, 73},
     136},
    {"Processor", "GroupBox11", "Image11", u"Данные по процессору", {584, 336, 209, 105}, 136},
    {"Videocard", "GroupBox12", "Image12", u"Данные по видеокарте", {584, 448, 209, 89}, 136},
    {"Photo", "GroupBox6", "Image13", u"Фотография игрока", {584, 0, 209, 249}, 0},
}};

// The buttons sit in one row at y 576, 24 pixels apart from x 392 to 608.
const std::array<Button, 10> Buttons = {{
    {"Start", "BmpButton1", u"Главное меню игры.", {392, 576}},
    {"Home", "BmpButton10", u"Домохозяйство.", {416, 576}},
    {"Devices", "BmpButton2", u"Покупка деталей для компьютера.", {440, 576}},
    {"Install", "BmpButton3", u"Установка программного обеспечения.", {464, 576}},
    {"Testing", "BmpButton4", u"Тестирование компьютера.", {488, 576}},
    {"Communication", "BmpButton5", u"Интернет и все, что с ним связано.", {512, 576}},
    {"Work", "BmpButton6", u"Поиск и устройство на работу.", {536, 576}},
    {"Rest", "BmpButton7", u"Отдых и развлечения.", {560, 576}},
    {"Bank", "BmpButton8", u"Банковские операции.", {584, 576}},
    {"News", "BmpButton9", u"Новости со всего мира.", {608, 576}},
}};

// Both orders list all twelve panel keys once, each in its own sequence.
const std::array<const char*, 12> LoaderPanelOrder = {
    "Computer", "Hacking",  "Software",    "User",      "Pirate",    "Development",
    "Cash",     "Internet", "Motherboard", "Processor", "Videocard", "Photo"};

const std::array<const char*, 12> SaverPanelOrder = {
    "Computer",    "Software", "Internet", "User",        "Hacking",   "Pirate",
    "Development", "Cash",     "Photo",    "Motherboard", "Processor", "Videocard"};

const std::array<const char*, 12> GroupBoxFontOrder = {
    "GroupBox1", "GroupBox2", "GroupBox3", "GroupBox5",  "GroupBox6",  "GroupBox4",
    "GroupBox7", "GroupBox8", "GroupBox9", "GroupBox10", "GroupBox11", "GroupBox12"};

const std::array<Caption, 3> Captions = {{
    {"Username", "UsernameLabel"},
    {"Date", "DateLabel"},
    {"Version", "Label45"},
}};

// Version first, then Username, then Date.
const std::array<size_t, 3> CaptionLoadOrder = {2, 0, 1};

// A linear, case-sensitive scan; an unknown key throws std::out_of_range rather than returning any
// panel.
const Panel& panel(const QString& key) {
    for (const Panel& p : Panels)
        if (key == QLatin1String(p.key))
            return p;
    throw std::out_of_range("unknown panel key");
}

// The same scan over a C string key with qstrcmp, returning the index into Panels.
size_t panelIndex(const char* key) {
    for (size_t i = 0; i < Panels.size(); ++i)
        if (qstrcmp(Panels[i].key, key) == 0)
            return i;
    throw std::out_of_range("unknown panel key");
}

} // namespace elements
