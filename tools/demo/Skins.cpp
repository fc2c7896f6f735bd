// What the demo skins consist of: which panel gets which kind of picture, where the buttons,
// the taskbar and the caption texts go, the fonts, colours and descriptions.
#include "demo/DemoGame.h"

using namespace Qt::StringLiterals;

namespace demo {

// The order matches the maker table in buttonSymbol, so Start gets the star and News the
// newspaper. The list is built once and returned by reference.
const QStringList& buttonKeys() {
    static const QStringList keys = {u"Start"_s,   u"Home"_s,          u"Devices"_s, u"Install"_s,
                                     u"Testing"_s, u"Communication"_s, u"Work"_s,    u"Rest"_s,
                                     u"Bank"_s,    u"News"_s};
    return keys;
}

// This order lists the panels differently from the emblem and area tables.
const QStringList& panelKeysInSaveOrder() {
    static const QStringList keys = {u"Computer"_s,    u"Software"_s,  u"Internet"_s,
                                     u"User"_s,        u"Hacking"_s,   u"Pirate"_s,
                                     u"Development"_s, u"Cash"_s,      u"Photo"_s,
                                     u"Motherboard"_s, u"Processor"_s, u"Videocard"_s};
    return keys;
}

// A linear search; a key that is not in the table gives a default-constructed QSize, which is
// invalid.
QSize panelArea(const QString& panelKey) {
    static const QList<std::pair<QString, QSize>> areas = {
        {u"Computer"_s, {333, 296}}, {u"User"_s, {221, 152}},       {u"Hacking"_s, {221, 56}},
        {u"Pirate"_s, {221, 40}},    {u"Development"_s, {221, 88}}, {u"Cash"_s, {221, 56}},
        {u"Software"_s, {333, 216}}, {u"Internet"_s, {333, 72}},    {u"Motherboard"_s, {205, 56}},
        {u"Processor"_s, {205, 88}}, {u"Videocard"_s, {205, 72}},   {u"Photo"_s, {205, 232}}};
    for (const auto& [key, size] : areas)
        if (key == panelKey)
            return size;
    return {};
}

// Both JPEG modes share ".jpg" and both GIF kinds share ".gif". A value outside the enum gives an
// empty string.
QString extensionOf(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return u".bmp"_s;
    case PictureFormat::Jpeg:
    case PictureFormat::ProgressiveJpeg:
        return u".jpg"_s;
    case PictureFormat::Gif:
    case PictureFormat::AnimatedGif:
        return u".gif"_s;
    case PictureFormat::Icon:
        return u".ico"_s;
    case PictureFormat::Emf:
        return u".emf"_s;
    case PictureFormat::Wmf:
        return u".wmf"_s;
    }
    return {};
}

// Returns the first picture whose key matches. It returns nullptr when the skin lists no picture
// for that key, as with Photo in Sumerki.
const PanelPicture* SkinSpec::panel(const QString& key) const {
    for (const PanelPicture& picture : panels)
        if (picture.key == key)
            return &picture;
    return nullptr;
}

namespace {

using F = PictureFormat;

// Buttons in a row on the taskbar's groove, the caption texts on its sunken strip.
void placeOnTaskbar(SkinSpec& skin) {
    // Everything below is offset from this origin. The first button lands at (374, 566) and the
    // captions at x 380, 518 and 618, on y 545, with buttons 28 pixels apart.
    skin.taskbar = QPoint(364, 540);
    skin.firstButton = skin.taskbar + QPoint(10, 26);
    skin.buttonStep = 28;
    skin.username.position = skin.taskbar + QPoint(16, 5);
    skin.date.position = skin.taskbar + QPoint(154, 5);
    skin.version.position = skin.taskbar + QPoint(254, 5);
}

// Light glazed ceramic: every picture kind the editor reads appears once or more.
SkinSpec keramik() {
    SkinSpec s;
    s.name = u"Keramik"_s;
    s.theme = &keramikTheme();
    s.taskbarFormat = F::Bmp;
    s.taskbarTransparent = true;
    s.buttonsTransparent = true;
    // All twelve keys appear here in the order of panelKeysInSaveOrder.
    s.panels = {{u"Computer"_s, F::ProgressiveJpeg},
                {u"Software"_s, F::Emf, false, true},
                {u"Internet"_s, F::Gif},
                {u"User"_s, F::Bmp},
                {u"Hacking"_s, F::AnimatedGif},
                {u"Pirate"_s, F::Wmf, false, true},
                {u"Development"_s, F::Jpeg},
                {u"Cash"_s, F::Icon},
                {u"Photo"_s, F::ProgressiveJpeg, true},
                {u"Motherboard"_s, F::Bmp},
                {u"Processor"_s, F::Emf, true},
                {u"Videocard"_s, F::Jpeg}};
    // This must run before the caption assignments below, which copy the positions it sets back
    // into the rebuilt caption records.
    placeOnTaskbar(s);
    s.textFont = u"MS Sans Serif"_s;
    s.textSize = 8;
    s.textColor = QColor(82, 44, 24);
    s.username = {u"Arial"_s, 8, QColor(128, 48, 18), s.username.position};
    s.date = {u"Arial"_s, 8, QColor(72, 52, 40), s.date.position};
    s.version = {u"Arial"_s, 8, QColor(150, 96, 60), s.version.position};
    s.author = u"Мастерская Тессарина"_s;
    s.mail = u"keramik@example.org"_s;
    s.comment = u"Светлая глазурованная керамика: кремовые панели, терракотовая полоса "
                u"и бирюзовые кнопки. Всё нарисовано программой."_s;
    return s;
}

// Dark evening sky; the Photo panel is left without a picture.
SkinSpec sumerki() {
    SkinSpec s;
    s.name = u"Sumerki"_s;
    s.theme = &sumerkiTheme();
    s.taskbarFormat = F::Gif;
    s.taskbarTransparent = false;
    s.buttonsTransparent = true;
    // The same order as the save list, minus Photo: eleven panels.
    s.panels = {{u"Computer"_s, F::Jpeg},
                {u"Software"_s, F::ProgressiveJpeg},
                {u"Internet"_s, F::Bmp},
                {u"User"_s, F::Bmp},
                {u"Hacking"_s, F::AnimatedGif},
                {u"Pirate"_s, F::Gif},
                {u"Development"_s, F::Bmp},
                {u"Cash"_s, F::Jpeg, true},
                {u"Motherboard"_s, F::Emf, false, true},
                {u"Processor"_s, F::Bmp},
                {u"Videocard"_s, F::Icon}};
    placeOnTaskbar(s);
    s.textFont = u"Arial"_s;
    s.textSize = 8;
    s.textColor = QColor(214, 218, 245);
    s.username = {u"Arial"_s, 8, QColor(150, 230, 255), s.username.position};
    s.date = {u"Arial"_s, 8, QColor(222, 222, 240), s.date.position};
    s.version = {u"Arial"_s, 8, QColor(255, 190, 96), s.version.position};
    s.author = u"Мастерская Тессарина"_s;
    s.mail = u"sumerki@example.org"_s;
    s.comment = u"Тёмный вечерний скин: сумеречное небо со звёздами и мягко светящиеся "
                u"кнопки. Без фотографии игрока."_s;
    return s;
}

} // namespace

const QList<SkinSpec>& demoSkins() {
    // Built on the first call. Keramik comes first and Sumerki second.
    static const QList<SkinSpec> skins = {keramik(), sumerki()};
    return skins;
}

// This name matches the first skin's name plus the .zvs extension.
QString defaultSkinFile() {
    return u"Keramik.zvs"_s;
}

} // namespace demo
