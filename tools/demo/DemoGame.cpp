/*
 * Builds a demo game folder on disk: a small shell script where the game executable goes, a
 * Config.ini, Skins/Default.jpg and, for each demo skin, a .zvs skin file with a folder of
 * pictures. writeGameFolder calls writeSkin once per skin. writeSkin creates the picture folder,
 * deletes any older skin file, then fills one TIniBatch through writeBitmaps, writeSwitches,
 * writePositions, writeStyle and writeAbout in that order, which fixes the order of sections and
 * keys before the commit. Pictures go through writePanelPicture and writeTaskbar, which take
 * artwork from the theme and hand pixels or shapes to the encoders.
 */
#include "demo/DemoGame.h"
#include "platform/base/Errors.h"
#include "platform/files/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace demo {

// Red goes into the low byte, green into the next and blue above it: (255, 0, 0) gives 0x0000FF
// and (0, 0, 255) gives 0xFF0000. Alpha is dropped.
int colorValue(const QColor& color) {
    return color.red() | color.green() << 8 | color.blue() << 16;
}

namespace {

// Bitmaps mark see-through parts with KeyColor; formats with transparency use alpha.
QImage keyColorToAlpha(const QImage& image) {
    // Only the low 24 bits are compared, so a key-coloured pixel matches whatever its alpha.
    // Matches become fully transparent black, and every other pixel keeps its colour and alpha.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (KeyColor.rgb() & 0xFFFFFF))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return argb;
}

// Single-frame formats take only frames.first(), so frames must not be empty, and extra frames are
// ignored except for AnimatedGif.
QByteArray encoded(const QList<QImage>& frames, PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return bmpBytes(frames.first());
    case PictureFormat::Jpeg:
        return jpegBytes(frames.first(), JpegMode::Baseline);
    case PictureFormat::ProgressiveJpeg:
        return jpegBytes(frames.first(), JpegMode::Progressive);
    case PictureFormat::Gif:
        return gifBytes({frames.first()});
    case PictureFormat::AnimatedGif:
        return gifBytes(frames);
    case PictureFormat::Icon:
        return icoBytes(frames.first());
    case PictureFormat::Emf:
    case PictureFormat::Wmf:
        break;
    }
    // Emf, Wmf and any value outside the switch end here. writePanelPicture sends the metafile
    // kinds elsewhere before it calls encoded.
    throw TError(u"A metafile is drawn from shapes, not pixels"_s);
}

// The list of named colours is built on the first call and reused after that. The result is the
// entry with the smallest squared RGB distance, with alpha ignored. On a tie, min_element keeps
// the earlier entry in QColor::colorNames() order.
QColor nearestNamedColor(const QColor& color) {
    static const QList<QColor> named = [] {
        QList<QColor> colors;
        for (const QString& name : QColor::colorNames())
            colors.append(QColor::fromString(name));
        return colors;
    }();
    const auto distance = [&](const QColor& c) {
        const int r = c.red() - color.red(), g = c.green() - color.green(),
                  b = c.blue() - color.blue();
        return r * r + g * g + b * b;
    };
    return *std::min_element(named.begin(), named.end(), [&](const QColor& a, const QColor& b) {
        return distance(a) < distance(b);
    });
}

// The Windows metafile player we use (libwmf) draws every colour as an SVG colour name, so
// the WMF picture sticks to those colours and looks the same everywhere.
Drawing inNamedColors(Drawing drawing) {
    // An invalid colour marks a shape with no fill or no outline. It stays invalid, so
    // paintDrawing still skips it.
    for (Shape& shape : drawing) {
        if (shape.fill.isValid())
            shape.fill = nearestNamedColor(shape.fill);
        if (shape.pen.isValid())
            shape.pen = nearestNamedColor(shape.pen);
    }
    return drawing;
}

// Decides both whether KeyColor pixels become real transparency and whether panels get see-through
// corners. BMP, JPEG and the metafiles get neither.
bool carriesAlpha(PictureFormat format) {
    return format == PictureFormat::Gif || format == PictureFormat::AnimatedGif ||
           format == PictureFormat::Icon;
}

// mkpath also creates missing parent folders and succeeds when the folder already exists, so
// running again over an existing folder does not fail.
void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw TError(u"Cannot create folder \"%1\""_s.arg(QDir::toNativeSeparators(path)));
}

void writeTaskbar(const QString& path, const Theme& theme, PictureFormat format) {
    const QImage bar = taskbarImage(theme);
    // In BMP and JPEG the taskbar keeps its KeyColor corners as ordinary pixels. GIF and icon
    // output turn them into transparency.
    writeFile(path, encoded({carriesAlpha(format) ? keyColorToAlpha(bar) : bar}, format));
}

// The pictures and keys in the order the editor's save writes them, so the file reads
// exactly like a freshly saved skin.
void writeBitmaps(TIniBatch& ini, const QString& folder, const SkinSpec& skin) {
    // Picture paths are stored relative to the Skins folder and joined with a backslash: skin "X"
    // and file "Start.bmp" give "X\Start.bmp".
    const auto relative = [&](const QString& file) { return skin.name + u'\\' + file; };
    for (int i = 0; i < ButtonCount; ++i) {
        const QString file = buttonKeys()[i] + u".bmp"_s;
        // Menu buttons are always BMP, whatever formats the skin uses elsewhere.
        writeFile(folder + u'/' + file, bmpBytes(buttonStrip(*skin.theme, i)));
        ini.WriteString(u"Bitmaps"_s, buttonKeys()[i], relative(file));
    }
    const QString taskbar = u"Taskbar"_s + extensionOf(skin.taskbarFormat);
    writeTaskbar(folder + u'/' + taskbar, *skin.theme, skin.taskbarFormat);
    ini.WriteString(u"Bitmaps"_s, u"Taskbar"_s, relative(taskbar));
    // The taskbar is always written as active. Each panel gets its own Active flag below.
    ini.WriteFlag(u"Bitmaps parameters"_s, u"TaskbarActive"_s, true);
    for (const QString& key : panelKeysInSaveOrder()) {
        const PanelPicture* panel = skin.panel(key);
        // An inactive panel gets no picture and no Bitmaps key, only an Active flag set to false.
        if (panel) {
            const QString file = key + extensionOf(panel->format);
            writePanelPicture(folder + u'/' + file, *skin.theme, key, panelArea(key),
                              panel->format);
            ini.WriteString(u"Bitmaps"_s, key, relative(file));
        }
        ini.WriteFlag(u"Bitmaps parameters"_s, key + u"Active"_s, panel != nullptr);
    }
}

void writeSwitches(TIniBatch& ini, const SkinSpec& skin) {
    const QString section = u"Bitmaps parameters"_s;
    ini.WriteFlag(section, u"TaskbarTransparent"_s, skin.taskbarTransparent);
    for (const QString& key : buttonKeys())
        ini.WriteFlag(section, key + u"Transparent"_s, skin.buttonsTransparent);
    for (const QString& key : panelKeysInSaveOrder()) {
        const PanelPicture* panel = skin.panel(key);
        // An inactive panel writes false for both flags, so every panel key appears in every skin
        // file.
        ini.WriteFlag(section, key + u"Center"_s, panel && panel->center);
        ini.WriteFlag(section, key + u"Stretch"_s, panel && panel->stretch);
    }
}

void writePositions(TIniBatch& ini, const SkinSpec& skin) {
    const QString section = u"Position"_s;
    const auto place = [&](const QString& key, QPoint at) {
        ini.WriteInteger(section, key + u"Left"_s, at.x());
        ini.WriteInteger(section, key + u"Top"_s, at.y());
    };
    // Buttons sit in one row, each buttonStep pixels right of the one before. For example,
    // firstButton (10, 570) with step 28 puts button 3 at (94, 570).
    for (int i = 0; i < ButtonCount; ++i)
        place(buttonKeys()[i], skin.firstButton + QPoint(i * skin.buttonStep, 0));
    place(u"Taskbar"_s, skin.taskbar);
    place(u"Username"_s, skin.username.position);
    place(u"Date"_s, skin.date.position);
    place(u"Version"_s, skin.version.position);
}

void writeStyle(TIniBatch& ini, const SkinSpec& skin) {
    const QString section = u"Style"_s;
    // Colours are stored as 0x00BBGGRR integers from colorValue.
    ini.WriteInteger(section, u"WindowColor"_s, colorValue(skin.theme->window));
    ini.WriteString(section, u"TextFont"_s, skin.textFont);
    ini.WriteInteger(section, u"TextSize"_s, skin.textSize);
    ini.WriteInteger(section, u"TextColor"_s, colorValue(skin.textColor));
    const auto caption = [&](const QString& key, const CaptionStyle& style) {
        ini.WriteString(section, key + u"Font"_s, style.font);
        // The editor writes the Size keys and reads the FontSize keys: write both.
        ini.WriteInteger(section, key + u"Size"_s, style.size);
        ini.WriteInteger(section, key + u"FontSize"_s, style.size);
        ini.WriteInteger(section, key + u"Color"_s, colorValue(style.color));
    };
    caption(u"Username"_s, skin.username);
    caption(u"Date"_s, skin.date);
    caption(u"Version"_s, skin.version);
}

void writeAbout(TIniBatch& ini, const SkinSpec& skin) {
    ini.WriteString(u"About"_s, u"Author"_s, skin.author);
    ini.WriteString(u"About"_s, u"Mail"_s, skin.mail);
    ini.WriteString(u"About"_s, u"Comment"_s, skin.comment);
}

void writeGameExecutable(const QString& path) {
    // Writes a short shell script and marks it executable for owner, group and others. The result
    // of setPermissions is not checked.
    writeFile(path, QByteArrayLiteral(
                        "#!/bin/sh\n"
                        "# Stand-in for the game executable in the Tessarin demo game folder.\n"
                        "echo \"Zelvora 4 demo stand-in: no game here, only a folder to edit "
                        "skins in.\"\n"));
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup |
                                    QFile::ExeOther);
}

// The game's own settings, which the editor must leave alone; it only sets Options/Skin.
void writeConfig(const QString& path) {
    // The whole fixed text, with CRLF line ends, replaces any earlier Config.ini before the Skin
    // key is added.
    writeFile(path, QByteArrayLiteral("; Zelvora 4 settings (demo folder)\r\n"
                                      "[Options]\r\n"
                                      "; 0 = off, 1 = on\r\n"
                                      "Music=1\r\n"
                                      "Sounds=1\r\n"
                                      "Language=ru\r\n"
                                      "\r\n"
                                      "[Screen]\r\n"
                                      "; The main screen is always 800 x 600\r\n"
                                      "Windowed=1\r\n"
                                      "ColorDepth=32\r\n"
                                      "\r\n"
                                      "[Game]\r\n"
                                      "Difficulty=2\r\n"
                                      "AutoSave=1\r\n"
                                      "LastPlayer=Hacker\r\n"));
    // The Skin key is set through the ini class after the text is written. The file then holds
    // both the fixed settings and the default skin name.
    TIniFile(path).WriteString(u"Options"_s, u"Skin"_s, defaultSkinFile());
}

} // namespace

void writePanelPicture(const QString& path, const Theme& theme, const QString& key, QSize size,
                       PictureFormat format) {
    // EMF keeps the theme colours exactly. WMF colours are first moved to the nearest named
    // colours.
    if (format == PictureFormat::Emf) {
        writeFile(path, emfBytes(size, panelDrawing(theme, key, size)));
        return;
    }
    if (format == PictureFormat::Wmf) {
        writeFile(path, wmfBytes(size, inNamedColors(panelDrawing(theme, key, size))));
        return;
    }
    // round does two jobs: it asks panelImage for transparent corners, and it skips the opaque
    // backing below.
    const bool round = carriesAlpha(format);
    QList<QImage> frames;
    // The photo is stretched to the panel area with its aspect ratio ignored, so its proportions
    // follow the area.
    if (key == u"Photo"_s)
        frames = {photoImage(theme).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    else
        frames = {panelImage(theme, key, size, 0, round)};
    // An animated GIF gets a second frame: the panel drawn at phase 1.
    if (format == PictureFormat::AnimatedGif)
        frames.append(panelImage(theme, key, size, 1, round));
    if (!round) {
        // Formats without transparency get the window colour behind the picture.
        for (QImage& frame : frames) {
            // Painting the frame over a window-coloured RGB32 image blends any partly transparent
            // pixels onto the window colour. The result is fully opaque.
            QImage opaque(frame.size(), QImage::Format_RGB32);
            opaque.fill(theme.window);
            QPainter(&opaque).drawImage(0, 0, frame);
            frame = opaque;
        }
    }
    writeFile(path, encoded(frames, format));
}

void writeSkin(const QString& skinsDir, const SkinSpec& skin) {
    // The picture folder and the .zvs file sit side by side in skinsDir and share the skin name.
    const QString folder = skinsDir + u'/' + skin.name;
    makeFolder(folder);
    const QString skinFile = skinsDir + u'/' + skin.name + u".zvs"_s;
    // A fresh file, so that its keys come in the order of a first save.
    if (QFileInfo::exists(skinFile) && !QFile::remove(skinFile))
        throw TError(u"Cannot replace file \"%1\""_s.arg(QDir::toNativeSeparators(skinFile)));
    // Every key write goes into this batch, and it is committed only after all sections are added.
    // The call order below is therefore the order of sections and keys in the file.
    TIniBatch ini{TIniFile(skinFile)};
    writeBitmaps(ini, folder, skin);
    writeSwitches(ini, skin);
    writePositions(ini, skin);
    writeStyle(ini, skin);
    writeAbout(ini, skin);
    ini.commit();
}

void writeGameFolder(const QString& dir) {
    // mkpath on Skins also creates dir itself when it is missing.
    const QString skinsDir = dir + u"/Skins"_s;
    makeFolder(skinsDir);
    writeGameExecutable(dir + u"/Zelvora4.exe"_s);
    writeConfig(dir + u"/Config.ini"_s);
    // Default.jpg is always a baseline JPEG of the neutral photo.
    writeFile(skinsDir + u"/Default.jpg"_s, jpegBytes(defaultPhotoImage(), JpegMode::Baseline));
    for (const SkinSpec& skin : demoSkins())
        writeSkin(skinsDir, skin);
}

} // namespace demo
