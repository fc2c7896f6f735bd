// Checking one skin file: every read follows the loader's rules (first section of a name,
// first key in it, flags on only at 1), but instead of stopping at the first failure the
// check goes on and reports each one with the line it comes from.
#include "cli/core/SkinCheck.h"

#include "cli/core/KnownKeys.h"
#include "cli/core/SkinFiles.h"
#include "platform/base/Errors.h"
#include "platform/base/Fonts.h"
#include "platform/files/FileNames.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFiles.h"
#include "platform/pictures/Picture.h"
#include "skin/core/Elements.h"
#include "skin/core/PictureCache.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinKeys.h"
#include "skin/core/SkinReader.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMap>
#include <QStringDecoder>
#include <optional>

using namespace elements;
using namespace skinkeys;
using namespace Qt::StringLiterals;
using Severity = TFinding::Severity;

// Counts the findings of the given severity.
int TSkinReport::count(Severity severity) const {
    return int(std::count_if(findings.cbegin(), findings.cend(),
                             [severity](const TFinding& f) { return f.severity == severity; }));
}

bool TFontFaces::installed(const QString& face) {
    // One TFontFaces is shared by all checker threads. The cache is keyed by lower-case name, and
    // the lock is held while a face is resolved, so each face is resolved once.
    QMutexLocker lock(&m_mutex);
    const QString name = face.toLower();
    const auto known = m_known.constFind(name);
    if (known != m_known.constEnd())
        return *known;
    // A face the system stands in for with a look-alike (Liberation Sans for Arial, the
    // substitutes registered for Windows faces) shows much as the author saw it.
    static const QString fallback = QFontInfo(QFont(u"Tessarin no such face"_s)).family().toLower();
    // A face counts as found if its family exists, if any registered substitute exists, or if font
    // matching picks a family other than the fallback.
    bool found = QFontDatabase::hasFamily(face);
    for (const QString& substitute : QFont::substitutes(face))
        found = found || QFontDatabase::hasFamily(substitute);
    found = found || QFontInfo(QFont(face)).family().toLower() != fallback;
    m_known.insert(name, found);
    return found;
}

namespace {

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// A leading separator or a drive letter: the game would not start from its own folder.
bool isAbsolute(const QString& path) {
    // For example, "\pics\a.bmp", "/a" and "C:a.bmp" count as absolute, while "pics/a.bmp" does
    // not.
    return path.startsWith(u'\\') || path.startsWith(u'/') ||
           (path.size() >= 2 && path[1] == u':' && path[0].isLetter());
}

// The real folders of the game `game` a skin's pictures may come from; none without a game.
QStringList gameFolders(const QString& game) {
    if (game.isEmpty())
        return {};
    // canonicalFilePath gives an empty string for a folder that does not exist.
    return {QFileInfo(game).canonicalFilePath(),
            QFileInfo(resolvePath(skinsFolderPath(game))).canonicalFilePath()};
}

struct Value {
    QString text;
    int line = 0;
};

// Reads the skin as the loader does (readSkin) and notes each thing found wrong on the way.
class TChecker : public TSkinReceiver {
public:
    // The unpacked field of the target decides whether the skin is treated as an archive's private
    // copy.
    TChecker(const TSkinTarget& target, TFontFaces& fonts)
        : m_gameDir(target.gameDir), m_archived(bool(target.unpacked)), m_game(target.game),
          m_pictures(target.pictures), m_fonts(fonts) {
        m_report.file = target.file;
    }

    // Entries are indexed before readSkin runs, so lineOf already works inside the receiver
    // callbacks. The cross-element checks then use what those callbacks stored. The stable sort
    // orders findings by line, keeps the order of findings on the same line and puts line-0
    // findings first.
    TSkinReport run() {
        std::optional<QByteArray> read = readSkin();
        if (!read)
            return m_report;
        QByteArray bytes = std::move(*read);
        if (!checkEncoding(bytes))
            return m_report;
        // checkEncoding may strip a byte-order mark, which is why the bytes are moved into a
        // mutable local.
        const TIniText text(bytes);
        index(text.entries());
        {
            // The folder scope lasts only for the read, which is when the pictures are loaded.
            const TGameFolders inside(m_gameDir, gameFolders(m_game)); // for the pictures
            ::readSkin(text, *this);
        }
        checkButtonHeights();
        checkPositions();
        checkFonts();
        checkCaptionSizes();
        std::stable_sort(m_report.findings.begin(), m_report.findings.end(),
                         [](const TFinding& a, const TFinding& b) { return a.line < b.line; });
        return m_report;
    }

    // The steps of the read.

    std::optional<QString> picturePath(TPictureSlot slot, const QString& key,
                                       const std::optional<QString>& text) override {
        // No text means the key is absent from [Bitmaps].
        if (!text) {
            missingPicture(slot, key);
            return std::nullopt;
        }
        const Value v{*text, lineOf(Bitmaps, key)};
        // An absolute path, or one leaving the game folder, is refused outright. A path that only
        // climbs out of Skins is still loaded, with a warning.
        if (isAbsolute(v.text) || leavesGameFolder(v.text)) {
            add(Severity::Error, v.line, Bitmaps, key,
                u"picture path %1 leads out of the game folder"_s.arg(quoted(v.text)));
            return std::nullopt;
        }
        if (pathClimbsOut(v.text))
            add(Severity::Warning, v.line, Bitmaps, key,
                u"picture path %1 leaves the Skins folder; the skin then relies on the game's "
                u"own files"_s.arg(quoted(v.text)));
        const QString path = resolvePath(skinsFilePath(m_gameDir, v.text));
        // Outside archives the path is returned whether or not the file exists. An archive's skin
        // uses its own copy only when the picture is really there.
        if (!m_archived || fileStatus(path).exists)
            return path;
        // What an archive does not bring, its import takes from the game.
        if (!m_game.isEmpty())
            return resolvePath(skinsFilePath(m_game, v.text));
        // The warning is given only when the key has a line in the file; either way no picture is
        // loaded.
        if (v.line > 0)
            add(Severity::Warning, v.line, Bitmaps, key,
                u"the archive does not bring picture %1; its import takes the game's own file, "
                u"which is checked with --game DIR"_s.arg(quoted(v.text)));
        return std::nullopt;
    }

    TPicture readPicture(const QString& path) override {
        // Without a cache every read goes to disk; otherwise the cache is handed the same reading
        // function.
        if (!m_pictures)
            return TPicture::fromFile(path);
        return m_pictures->picture(path, [&] { return TPicture::fromFile(path); });
    }

    QImage readStrip(const QString& path) override {
        if (!m_pictures)
            return TPicture::readBitmap(path);
        return m_pictures->strip(path, [&] { return TPicture::readBitmap(path); });
    }

    // The loader's own message where it would fail.
    void failed(TPictureSlot, const QString& key, const std::exception& error) override {
        // The key's line in [Bitmaps] is used, or 0 when the key is absent.
        add(Severity::Error, lineOf(Bitmaps, key), Bitmaps, key,
            u"%1 picture: "_s.arg(quoted(key)) + exceptionMessage(error));
    }

    // The taskbar size is kept for the position check. Without a picture it stays unset, and
    // checkPlace then treats the taskbar as 1 x 1.
    void taskbar(const TPicture* picture, bool) override {
        if (picture)
            m_taskbar = picture->size();
    }

    void panel(size_t index, const TPicture* picture, bool stretch, bool center) override {
        if (picture)
            checkPanelSize(Panels[index], *picture, stretch, center);
    }

    void buttonPicture(size_t index, const QImage& image) override {
        const QString key = qs(Buttons[index].key);
        const int line = lineOf(Bitmaps, key);
        // Null here is treated as an empty file.
        if (image.isNull()) {
            // A file of length 0: the editor takes it, but the button has nothing to show.
            add(Severity::Warning, line, Bitmaps, key,
                u"%1 picture is empty, so the button does not show"_s.arg(quoted(key)));
            return;
        }
        // The size is recorded before the width test, so the height and position checks still use
        // a button with a bad width.
        m_buttons[index] = {image.size(), line};
        // The picture holds four frames side by side: 240 pixels gives 60 per frame, while 242 is
        // an error.
        if (image.width() % 4 != 0)
            add(Severity::Error, line, Bitmaps, key,
                u"%1 picture is %2 pixels wide, which is not four equal frames"_s.arg(quoted(key))
                    .arg(image.width()));
    }

    // Caption fonts, places and the panel font are only stored here; the checks that use them run
    // after the read.
    void captionFont(size_t index, const TFontSpec& font) override {
        m_captionFaces[index] = font.name;
    }
    void captionPlace(size_t index, int left, int top) override {
        m_captionPlaces[index] = {left, top};
    }
    void panelFont(const TFontSpec& font) override { m_panelFace = font.name; }
    void buttonPlace(size_t index, int left, int top) override {
        m_buttonPlaces[index] = {left, top};
    }
    void taskbarPlace(int left, int top) override { m_taskbarPlace = {left, top}; }

private:
    void add(Severity severity, int line, const QString& section, const QString& key,
             const QString& text) {
        m_report.findings.append({severity, line, section, key, text});
    }

    std::optional<QByteArray> readSkin() {
        try {
            // A TError from reading becomes a line-0 error and stops this skin's check. Other
            // exceptions pass on to checkSkin.
            return readSkinFile({m_report.file, m_gameDir, {}, {}, {}, {}});
        } catch (const TError& e) {
            add(Severity::Error, 0, {}, {}, e.message());
            return std::nullopt;
        }
    }

    // Skin files are code page 1251. Returns false when the text cannot be read at all.
    bool checkEncoding(QByteArray& bytes) {
        // A UTF-16 mark in either byte order stops the check, because the text cannot be read as
        // INI at all.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            add(Severity::Error, 1, {}, {},
                u"the file is UTF-16 text; the game reads only code page 1251"_s);
            return false;
        }
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            add(Severity::Error, 1, {}, {},
                u"the file starts with a UTF-8 byte-order mark, which hides its first section "
                u"from the game; save it as code page 1251 text"_s);
            // The rest is checked as the author meant it.
            bytes.remove(0, 3);
            return true;
        }
        // Without a mark, the file is UTF-8 only if all of it decodes as UTF-8 and it holds at
        // least one non-ASCII byte.
        const int line = firstUtf8Line(bytes);
        if (line > 0)
            add(Severity::Error, line, {}, {},
                u"the file is UTF-8 text; the game reads code page 1251, so its letters show "
                u"garbled"_s);
        return true;
    }

    // The line of the first character beyond ASCII when the whole file is valid UTF-8
    // (code page 1251 letters almost never are), else 0.
    static int firstUtf8Line(const QByteArray& bytes) {
        // The index of the first byte with its top bit set; a file that is all ASCII returns 0 and
        // gives no finding.
        const qsizetype high =
            std::find_if(bytes.cbegin(), bytes.cend(), [](char c) { return c & 0x80; }) -
            bytes.cbegin();
        if (high == bytes.size())
            return 0;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(bytes);
        // Bytes that are not valid UTF-8 are taken as code page 1251, which is correct for the
        // game.
        if (utf8.hasError())
            return 0;
        int line = 1;
        for (qsizetype i = 0; i < high; ++i) {
            if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= high || bytes[i + 1] != '\n')))
                ++line;
        }
        return line;
    }

    // What the loader would read, with line numbers; and what it would never read.
    void index(const QList<TIniText::Entry>& entries) {
        // Holds the line of each section's first header, so a repeat can point back to it.
        QMap<QString, int> sectionLines; // lower-case name: line of its first header
        QString section;                 // the section being read, as the format spells it
        // Outside means before any header; Read means the first header of a known section; Ignored
        // covers repeated or unknown sections, whose keys are skipped without findings.
        enum class Where { Outside, Read, Ignored } where = Where::Outside;
        for (const TIniText::Entry& e : entries) {
            if (e.section) {
                const QString lower = e.name.toLower();
                section = knownkeys::knownSection(e.name);
                // A repeat is caught before the name is checked against the known sections, so a
                // repeated unknown section gets only the "given again" warning. Its map entry
                // keeps the first line.
                if (sectionLines.contains(lower)) {
                    add(Severity::Warning, e.number, e.name, {},
                        u"section [%1] is given again; only the first one, at line %2, is read"_s
                            .arg(e.name, QString::number(sectionLines.value(lower))));
                    where = Where::Ignored;
                } else if (section.isEmpty()) {
                    add(Severity::Warning, e.number, e.name, {},
                        u"unknown section [%1]; its keys are never read"_s.arg(e.name));
                    sectionLines.insert(lower, e.number);
                    where = Where::Ignored;
                } else {
                    sectionLines.insert(lower, e.number);
                    where = Where::Read;
                }
            } else if (where == Where::Outside) {
                add(Severity::Warning, e.number, {}, e.name,
                    u"key %1 comes before any section and is never read"_s.arg(quoted(e.name)));
            } else if (where == Where::Read) {
                // Only keys of a section being read are indexed, with the format's spelling of
                // that section.
                indexKey(section, e);
            }
        }
    }

    void indexKey(const QString& section, const TIniText::Entry& e) {
        const std::optional<QString> key = knownkeys::knownKey(section, e.name);
        if (!key) {
            add(Severity::Warning, e.number, section, e.name, unknownKeyText(section, e.name));
            return;
        }
        // The id is the section as the format spells it, then "/" and the lower-case key. Keys
        // differing only in case therefore collide, and the later one is reported.
        const QString id = section + u'/' + key->toLower();
        const auto first = m_values.constFind(id);
        if (first != m_values.constEnd()) {
            add(Severity::Warning, e.number, section, *key,
                u"key %1 is given twice; the first one, at line %2, counts"_s.arg(
                    quoted(e.name), QString::number(first->line)));
            return;
        }
        // Only the first occurrence is stored, so later reads of the key find the line the loader
        // honours.
        m_values.insert(id, {e.value, e.number});
    }

    static QString unknownKeyText(const QString& section, const QString& key) {
        QString text = u"unknown key %1 in [%2]"_s.arg(quoted(key), section);
        // Naming another section that knows the key is preferred over a typo suggestion; when
        // neither applies, the bare text is returned.
        if (const auto other = knownkeys::sectionOfKey(key))
            return text + u"; it belongs in [%1]"_s.arg(*other);
        if (const auto near = knownkeys::nearestKey(section, key))
            return text + u"; did you mean %1?"_s.arg(quoted(*near));
        return text;
    }

    std::optional<Value> value(const QString& section, const QString& key) const {
        // The section must be spelled as in the index, because only the key is lower-cased here.
        const auto found = m_values.constFind(section + u'/' + key.toLower());
        if (found == m_values.constEnd())
            return std::nullopt;
        return *found;
    }
    int lineOf(const QString& section, const QString& key) const {
        const auto v = value(section, key);
        // 0 when the key was never indexed.
        return v ? v->line : 0;
    }

    void missingPicture(TPictureSlot slot, const QString& key) {
        if (slot == TPictureSlot::Button) {
            add(Severity::Error, 0, Bitmaps, key,
                u"[Bitmaps] has no %1 picture; every menu button needs one"_s.arg(quoted(key)));
            return;
        }
        const QString active = key + Active;
        // Other slots are reported at the line of their Active flag, whose name is the key
        // followed by the Active suffix, because that flag is what asked for the picture.
        add(Severity::Error, lineOf(BitmapsParameters, active), Bitmaps, key,
            u"%1 is on but [Bitmaps] has no %2 picture"_s.arg(quoted(active), quoted(key)));
    }

    void checkPanelSize(const Panel& p, const TPicture& picture, bool stretch, bool center) {
        const QString key = qs(p.key);
        // The area is the panel's place minus its frame. An exact match is silent; any other size
        // gets a warning saying how it is drawn, and stretch outranks centre.
        const QSize area = p.place.size() - PanelFrame;
        const QSize size = picture.size();
        if (size == area)
            return;
        const QString how = stretch  ? u"stretched to fill it"_s
                            : center ? u"centred in it"_s
                                     : u"drawn from its top-left corner"_s;
        add(Severity::Warning, lineOf(Bitmaps, key), Bitmaps, key,
            u"%1 picture is %2 x %3 pixels, its area %4 x %5 (%6)"_s.arg(quoted(key))
                .arg(size.width())
                .arg(size.height())
                .arg(area.width())
                .arg(area.height())
                .arg(how));
    }

    void checkButtonHeights() {
        // Maps each button height to how many buttons have it; buttons whose pictures did not load
        // are left out.
        QMap<int, int> heights; // height: how many buttons have it
        for (const auto& button : m_buttons)
            if (button)
                ++heights[button->size.height()];
        // Fewer than two distinct heights means every loaded button agrees.
        if (heights.size() < 2)
            return;
        // The most common height wins. Ties go to the smallest height, because the map ascends and
        // only a strictly larger count replaces it. For example, 30, 30, 32, 32 and 40 make 30
        // usual, and the 32 and 40 buttons are warned.
        int usual = heights.firstKey();
        for (auto it = heights.cbegin(); it != heights.cend(); ++it)
            if (it.value() > heights.value(usual))
                usual = it.key();
        for (size_t i = 0; i < Buttons.size(); ++i) {
            const auto& button = m_buttons[i];
            if (!button || button->size.height() == usual)
                continue;
            add(Severity::Warning, button->line, Bitmaps, qs(Buttons[i].key),
                u"%1 picture is %2 pixels high, the other buttons %3"_s
                    .arg(quoted(qs(Buttons[i].key)))
                    .arg(button->size.height())
                    .arg(usual));
        }
    }

    void checkPositions() {
        for (size_t i = 0; i < Buttons.size(); ++i) {
            const auto& button = m_buttons[i];
            // Buttons are placed by one frame: a 240 x 40 strip counts as 60 x 40. A button with
            // no picture gets an invalid size, which checkPlace treats as 1 x 1.
            const QSize size =
                button ? QSize(button->size.width() / 4, button->size.height()) : QSize();
            checkPlace(qs(Buttons[i].key), m_buttonPlaces[i], size);
        }
        // Captions have no known size here, so only their top-left point is tested.
        checkPlace(qs(TaskbarKey), m_taskbarPlace, m_taskbar.value_or(QSize()));
        for (size_t i = 0; i < Captions.size(); ++i)
            checkPlace(qs(Captions[i].key), m_captionPlaces[i], {});
    }

    // An element whose place (and size, where known) reaches outside the screen. Edges are
    // reckoned in 64 bits: a place may lie anywhere an integer reaches.
    void checkPlace(const QString& key, QPoint place, QSize size) {
        // Widening to 64 bits keeps a left near the integer limit plus a width from overflowing.
        const qint64 left = place.x();
        const qint64 top = place.y();
        const qint64 right = left + std::max(size.width(), 1);  // past the last column
        const qint64 bottom = top + std::max(size.height(), 1); // past the last row
        // With a screen 800 wide, a left of 760 and a width of 60 give a right of 820, which is
        // across. Horizontal overflow names the Left key; otherwise the Top key is named.
        const bool across = left < 0 || right > ScreenSize.width();
        if (!across && top >= 0 && bottom <= ScreenSize.height())
            return;
        const QString wrong = key + (across ? Left : Top);
        QString text = u"%1 at %2, %3"_s.arg(quoted(key)).arg(left).arg(top);
        // The size is shown only when it is known; unknown sizes are invalid.
        if (size.isValid())
            text += u" (%1 x %2)"_s.arg(size.width()).arg(size.height());
        add(Severity::Warning, lineOf(Position, wrong), Position, wrong,
            text + u" lies outside the %1 x %2 screen"_s.arg(ScreenSize.width())
                       .arg(ScreenSize.height()));
    }

    void checkFonts() {
        // The panel's face is checked under the text font key; each caption's face is checked
        // under its key followed by the Font suffix.
        checkFont(TextFont, m_panelFace);
        for (size_t i = 0; i < Captions.size(); ++i)
            checkFont(qs(Captions[i].key) + Font, m_captionFaces[i]);
    }

    void checkFont(const QString& key, const QString& name) {
        // An empty name means the skin gave no font, which is not a problem.
        if (name.isEmpty())
            return;
        // The face name is extracted before it is looked up among the installed fonts.
        const QString face = fontFaceName(name);
        if (!m_fonts.installed(face))
            add(Severity::Warning, lineOf(Style, key), Style, key,
                u"font %1 is not installed on this machine"_s.arg(quoted(face)));
    }

    // The game may read caption sizes only under the newer name.
    void checkCaptionSizes() {
        for (const Caption& c : Captions) {
            // A warning is given only when the older name is present and the newer one is missing;
            // it points at the older key's line.
            const QString older = qs(c.key) + Size;
            const QString newer = qs(c.key) + FontSize;
            const auto v = value(Style, older);
            if (v && !value(Style, newer))
                add(Severity::Warning, v->line, Style, older,
                    u"caption size is given only as %1; add %2 with the same value"_s.arg(
                        quoted(older), quoted(newer)));
        }
    }

    // Only the sizes of the pictures count once they have loaded.
    struct LoadedButton {
        QSize size;
        int line = 0;
    };

    QString m_gameDir;
    bool m_archived; // a skin of an archive, in its private copy
    QString m_game;  // the game an archive's skin is checked for
    std::shared_ptr<TPictureCache> m_pictures;
    TFontFaces& m_fonts;
    TSkinReport m_report;
    // Filled by index before the read; value and lineOf look things up here.
    QHash<QString, Value> m_values; // "Section/lower-case key"
    // Indexed like Buttons; an entry stays empty until that button's picture loads with a non-null
    // image.
    std::array<std::optional<LoadedButton>, 10> m_buttons;
    std::optional<QSize> m_taskbar;
    // Each place stays at (0, 0) until the reader reports one.
    std::array<QPoint, 10> m_buttonPlaces;
    QPoint m_taskbarPlace;
    std::array<QPoint, 3> m_captionPlaces;
    std::array<QString, 3> m_captionFaces;
    QString m_panelFace;
};

} // namespace

namespace {

// A report holding a single line-0 error for a check that could not run.
TSkinReport failedCheck(const TSkinTarget& target, const QString& why) {
    TSkinReport report;
    report.file = target.file;
    report.findings.append({Severity::Error, 0, {}, {}, why});
    return report;
}

} // namespace

TSkinReport checkSkin(const QString& file, const QString& gameDir, TFontFaces& fonts) {
    // The same check, without any archive, game or picture cache.
    return checkSkin(TSkinTarget{file, gameDir, {}, {}, {}, {}}, fonts);
}

TSkinReport checkSkin(const TSkinTarget& target, TFontFaces& fonts) {
    // Every exception is turned into a report. In checkSkins this runs on worker threads, where an
    // escaping exception would end the process.
    try {
        return TChecker(target, fonts).run();
    } catch (const std::exception& e) {
        return failedCheck(target, exceptionMessage(e));
    } catch (...) {
        // Anything else leaving a checker thread would end the whole run.
        return failedCheck(target, u"Unknown error"_s);
    }
}
