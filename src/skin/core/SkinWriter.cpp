/*
 * Turns a skin into picture files and skin-file keys through TWriter, which walks the catalogue's
 * tables in a fixed order: first the button strips, then the taskbar and panels, then the Bitmaps
 * parameters flags, positions, style and about. Each picture goes to the sink with its path
 * relative to Skins and its skin part, and that same path is written as its Bitmaps key. The
 * writer holds only references, so it lives for one writeSkin call.
 */
#include "skin/core/SkinWriter.h"

#include "platform/files/IniFile.h"
#include "platform/pictures/BmpIcoCodec.h"
#include "skin/core/Elements.h"
#include "skin/core/Skin.h"
#include "skin/core/SkinChange.h"
#include "skin/core/SkinKeys.h"

using namespace elements;
using namespace skinkeys;

namespace {

class TWriter {
public:
    TWriter(const TSkin& skin, const QString& name, TIniBatch& ini, const TSkinFileSink& addFile)
        : s(skin), name(name), ini(ini), addFile(addFile) {}

    void run() {
        // Buttons have no Active switch: every strip is written, always encoded as BMP.
        for (size_t i = 0; i < Buttons.size(); ++i)
            writePicture(qs(Buttons[i].key), QStringLiteral(".bmp"), encodeBmp(s.buttons[i].strip),
                         skinparts::button(i));
        writeActivePicture(s.taskbar, qs(TaskbarKey), skinparts::Taskbar);
        for (const char* key : SaverPanelOrder)
            writeActivePicture(s.panels[panelIndex(key)], qs(key),
                               skinparts::panel(panelIndex(key)));
        writeFlags();
        writePositions();
        writeStyle();
        writeAbout();
    }

private:
    void writePicture(const QString& key, const QString& ext, const QByteArray& bytes,
                      size_t part) {
        // For name "Keramik", key "Start" and ".bmp", this gives "Keramik\Start.bmp", with a
        // backslash whatever the platform.
        const QString relative = name + QLatin1Char('\\') + key + ext;
        addFile(relative, bytes, part);
        ini.WriteString(Bitmaps, key, relative);
    }

    // A picture without pixels (an element the skin had off) is written off again: as an
    // empty file it would be a broken 0 x 0 picture to the game.
    void writeActivePicture(const TSkinPicture& p, const QString& key, size_t part) {
        // Both checks must pass, since a picture can have a graphic yet no pixels.
        const bool active = p.picture.hasGraphic() && !p.picture.isEmpty();
        if (active)
            writePicture(key, p.picture.saveExtension(), p.picture.fileBytes(), part);
        // The Active flag is written either way, but an inactive element gets no Bitmaps key and
        // no file.
        ini.WriteFlag(BitmapsParameters, key + Active, active);
    }

    void writeFlags() {
        // The taskbar's Transparent switch is written even when the taskbar is off.
        ini.WriteFlag(BitmapsParameters, qs(TaskbarKey) + Transparent, s.taskbar.transparent);
        for (size_t i = 0; i < Buttons.size(); ++i)
            ini.WriteFlag(BitmapsParameters, qs(Buttons[i].key) + Transparent,
                          s.buttons[i].transparent);
        for (const char* key : SaverPanelOrder) {
            const TSkinPicture& p = s.panels[panelIndex(key)];
            // Center is written as the element holds it, even when Stretch is on.
            ini.WriteFlag(BitmapsParameters, qs(key) + Center, p.center);
            ini.WriteFlag(BitmapsParameters, qs(key) + Stretch, p.stretch);
        }
    }

    // Places are written as they stand, unlike the reader, which passes them through placeable.
    void writePosition(QPoint place, const QString& key) {
        ini.WriteInteger(Position, key + Left, place.x());
        ini.WriteInteger(Position, key + Top, place.y());
    }

    void writePositions() {
        for (size_t i = 0; i < Buttons.size(); ++i)
            writePosition(s.buttons[i].place, qs(Buttons[i].key));
        writePosition(s.taskbarPlace, qs(TaskbarKey));
        // Captions go in table order, while the reader uses CaptionLoadOrder.
        for (size_t i = 0; i < Captions.size(); ++i)
            writePosition(s.captions[i].place, qs(Captions[i].key));
    }

    // Caption sizes go under both "UsernameSize" and "UsernameFontSize", so that the skin
    // opens again with its sizes whichever name a reader asks for.
    void writeStyle() {
        ini.WriteInteger(Style, WindowColor, s.windowColor);
        ini.WriteString(Style, TextFont, s.panelFont.name);
        ini.WriteInteger(Style, TextSize, s.panelFont.size);
        ini.WriteInteger(Style, TextColor, s.panelFont.color);
        for (size_t i = 0; i < Captions.size(); ++i) {
            const TFontSpec& font = s.captions[i].font;
            const QString key = qs(Captions[i].key);
            ini.WriteString(Style, key + Font, font.name);
            ini.WriteInteger(Style, key + Size, font.size);
            ini.WriteInteger(Style, key + FontSize, font.size);
            ini.WriteInteger(Style, key + Color, font.color);
        }
    }

    void writeAbout() {
        // Blanks and quotes at either end are part of the text: they must come back.
        ini.WriteString(About, Author, iniExactValue(s.about.author));
        ini.WriteString(About, Mail, iniExactValue(s.about.mail));
        ini.WriteString(About, Comment, iniExactValue(s.about.comment));
    }

    const TSkin& s;
    // A reference to the caller's name, which must outlive run.
    const QString& name;
    TIniBatch& ini;
    const TSkinFileSink& addFile;
};

} // namespace

void writeSkin(const TSkin& skin, const QString& name, TIniBatch& ini,
               const TSkinFileSink& addFile) {
    TWriter(skin, name, ini, addFile).run();
}
