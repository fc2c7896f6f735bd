// Reading a skin file. Every read and every failure happens in a fixed order: the step at
// which a broken skin stops loading is what the user sees.
#include "skin/core/SkinReader.h"

#include "platform/base/Text.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/pictures/PictureLimits.h"
#include "skin/core/Elements.h"
#include "skin/core/SkinKeys.h"

using namespace elements;
using namespace skinkeys;

namespace {

// Holds references to the skin text and the receiver, so it lives only for one readSkin call. A
// receiver that rethrows from failed stops the walk at that step, with every earlier step already
// reported.
class TReader {
public:
    TReader(const TIniText& skin, TSkinReceiver& receiver) : ini(skin), r(receiver) {}

    void run() {
        // Lives until run returns, so every picture read below falls within this one budget.
        const TPictureBudget budget;
        readTaskbar();
        readPanels();
        // Each button's Transparent switch is reported before any button picture is read.
        for (size_t i = 0; i < Buttons.size(); ++i)
            r.buttonTransparent(i, flag(qs(Buttons[i].key) + Transparent));
        readButtonPictures();
        // Every caption's font comes before any caption's place, both in CaptionLoadOrder rather
        // than table order.
        for (size_t i : CaptionLoadOrder)
            r.captionFont(i, captionFont(qs(Captions[i].key)));
        for (size_t i : CaptionLoadOrder)
            r.captionPlace(i, left(Captions[i].key), top(Captions[i].key));
        r.windowColor(ini.ReadInteger(Style, WindowColor, 0));
        r.panelFont({ini.ReadString(Style, TextFont, {}), ini.ReadInteger(Style, TextSize, 0),
                     ini.ReadInteger(Style, TextColor, 0)});
        for (size_t i = 0; i < Buttons.size(); ++i)
            r.buttonPlace(i, left(Buttons[i].key), top(Buttons[i].key));
        r.taskbarPlace(left(TaskbarKey), top(TaskbarKey));
        r.about({shortString(ini.ReadString(About, Author, {})),
                 shortString(ini.ReadString(About, Mail, {})),
                 shortString(ini.ReadString(About, Comment, {}))});
    }

private:
    bool flag(const QString& key) const { return ini.ReadFlag(BitmapsParameters, key); }
    // A missing key reads as 0, and the value then goes through placeable; for key "Start" the
    // name asked for is "StartLeft".
    int left(const char* key) const {
        return placeable(ini.ReadInteger(Position, qs(key) + Left, 0));
    }
    int top(const char* key) const {
        return placeable(ini.ReadInteger(Position, qs(key) + Top, 0));
    }

    // Reads the picture [Bitmaps] `key` names with the receiver's `read`; nothing when the
    // receiver leaves it unread or the step failed and the receiver goes on.
    template <class Picture>
    std::optional<Picture> picture(TPictureSlot slot, const QString& key, const QString& def,
                                   Picture (TSkinReceiver::*read)(const QString&)) {
        try {
            std::optional<QString> value = ini.find(Bitmaps, key);
            // The default stands in only when the key is absent, not when it is present with an
            // empty value. For the Photo panel with no "Photo" key, the receiver is asked about
            // "Default.jpg".
            if (!value && !def.isEmpty())
                value = def;
            const std::optional<QString> path = r.picturePath(slot, key, value);
            if (path)
                return (r.*read)(*path);
        } catch (const std::exception& e) {
            // Called inside the catch so that a `throw;` there rethrows e. If failed returns, the
            // element gets no receiver call at all.
            r.failed(slot, key, e);
        }
        return std::nullopt;
    }

    void readTaskbar() {
        const QString key = qs(TaskbarKey);
        // An element switched off is reported with a null picture, and neither its picture nor its
        // Transparent switch is read.
        if (!flag(key + Active)) {
            r.taskbar(nullptr, false);
            return;
        }
        if (const auto p = picture(TPictureSlot::Taskbar, key, {}, &TSkinReceiver::readPicture))
            r.taskbar(&*p, flag(key + Transparent));
    }

    void readPanels() {
        for (const char* k : LoaderPanelOrder) {
            const QString key = qs(k);
            const size_t index = panelIndex(k);
            if (!flag(key + Active)) {
                r.panel(index, nullptr, false, false);
                continue;
            }
            const QString def = key == QLatin1String("Photo") ? DefaultPhoto : QString();
            if (const auto p = picture(TPictureSlot::Panel, key, def, &TSkinReceiver::readPicture))
                r.panel(index, &*p, flag(key + Stretch), flag(key + Center));
        }
    }

    void readButtonPictures() {
        for (size_t i = 0; i < Buttons.size(); ++i)
            if (const auto strip = picture(TPictureSlot::Button, qs(Buttons[i].key), {},
                                           &TSkinReceiver::readStrip))
                r.buttonPicture(i, *strip);
    }

    TFontSpec captionFont(const QString& key) const {
        return {ini.ReadString(Style, key + Font, {}), captionSize(key),
                ini.ReadInteger(Style, key + Color, 0)};
    }

    // Sizes are read under "UsernameFontSize" and, where a skin lacks it, "UsernameSize":
    // the editor writes both, older skins only one of them.
    int captionSize(const QString& key) const {
        // Read as a string so that a present key can be told from a missing one:
        // "UsernameFontSize=abc" gives 0, and "UsernameSize" is not consulted.
        const QString fontSize = ini.ReadString(Style, key + FontSize, {});
        if (!fontSize.isEmpty())
            return parseInteger(fontSize).value_or(0);
        return ini.ReadInteger(Style, key + Size, 0);
    }

    const TIniText& ini;
    TSkinReceiver& r;
};

} // namespace

void readSkin(const TIniText& skin, TSkinReceiver& receiver) {
    TReader(skin, receiver).run();
}
