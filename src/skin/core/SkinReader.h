#pragma once

#include "platform/base/Fonts.h"
#include "skin/core/Skin.h"

#include <QString>
#include <exception>
#include <optional>

class TIniText;

// Which kind of element a picture belongs to.
enum class TPictureSlot { Taskbar, Panel, Button };

// What a reader of a skin does with each step. The editor applies each to the mock-up as
// it comes, so that a failure stops the load with the earlier steps applied; the checker
// collects what it needs and goes on past failures. Indexes are those of the catalogue's
// tables (Buttons, Panels, Captions).
class TSkinReceiver {
public:
    virtual ~TSkinReceiver() = default;

    // The real path of the picture [Bitmaps] `key` names (`value`; nothing when the skin
    // names none), or nothing to leave it unread. Throwing fails the step.
    virtual std::optional<QString> picturePath(TPictureSlot slot, const QString& key,
                                               const std::optional<QString>& value) = 0;
    // The step of [Bitmaps] `key` failed with `error`. Called while the error is being
    // handled: `throw;` ends the reading with it.
    virtual void failed(TPictureSlot slot, const QString& key, const std::exception& error) = 0;
    // Reads the picture at the path picturePath gave, from the disk unless a receiver keeps
    // its files elsewhere.
    virtual TPicture readPicture(const QString& path) { return TPicture::fromFile(path); }
    virtual QImage readStrip(const QString& path) { return TPicture::readBitmap(path); }

    // `picture` is null when the element is off. A panel's `center` is the skin's switch;
    // with `stretch` on it does not count.
    virtual void taskbar(const TPicture* /*picture*/, bool /*transparent*/) {}
    virtual void panel(size_t /*index*/, const TPicture* /*picture*/, bool /*stretch*/,
                       bool /*center*/) {}
    virtual void buttonTransparent(size_t /*index*/, bool /*on*/) {}
    virtual void buttonPicture(size_t /*index*/, const QImage& /*strip*/) {}
    virtual void captionFont(size_t /*index*/, const TFontSpec& /*font*/) {}
    // Places as the skin gives them, brought within what an element can take (placeable).
    virtual void captionPlace(size_t /*index*/, int /*left*/, int /*top*/) {}
    virtual void windowColor(TColor /*color*/) {}
    virtual void panelFont(const TFontSpec& /*font*/) {}
    virtual void buttonPlace(size_t /*index*/, int /*left*/, int /*top*/) {}
    virtual void taskbarPlace(int /*left*/, int /*top*/) {}
    virtual void about(const TSkinAbout& /*about*/) {}
};

// Walks `skin` in the loader's fixed order, decoding each picture within one picture
// budget, and reports every step to `receiver`.
void readSkin(const TIniText& skin, TSkinReceiver& receiver);
