#pragma once

#include "platform/base/Color.h"
#include "platform/base/Fonts.h"
#include "platform/pictures/Picture.h"

#include <QImage>
#include <QPoint>
#include <array>

// A picture of the taskbar or of a panel with its switches. No graphic: the element is off.
struct TSkinPicture {
    TPicture picture;
    bool center = false;
    bool stretch = false;
    bool transparent = false;
    bool operator==(const TSkinPicture& o) const {
        return picture.isSameAs(o.picture) && center == o.center && stretch == o.stretch &&
               transparent == o.transparent;
    }
};

// A menu button: its strip of four frames, always a bitmap.
struct TSkinButton {
    QImage strip;
    bool transparent = false;
    QPoint place;
    // The same strip is the same shared image; another image is another strip.
    bool operator==(const TSkinButton& o) const {
        return strip.cacheKey() == o.strip.cacheKey() && transparent == o.transparent &&
               place == o.place;
    }
};

struct TSkinCaption {
    QPoint place;
    TFontSpec font;
    bool operator==(const TSkinCaption&) const = default;
};

// The author's description of the skin.
struct TSkinAbout {
    QString author;
    QString mail;
    QString comment;
    bool operator==(const TSkinAbout&) const = default;
};

// A whole skin as a value: what a skin file and its pictures hold. Copies share their
// pictures (TPicture and QImage share decoded data), so holding many costs no pixels.
struct TSkin {
    std::array<TSkinButton, 10> buttons; // in the order of elements::Buttons
    TSkinPicture taskbar;
    QPoint taskbarPlace;
    std::array<TSkinPicture, 12> panels;  // in the order of elements::Panels
    std::array<TSkinCaption, 3> captions; // in the order of elements::Captions
    TFontSpec panelFont;                  // the panels' text
    TColor windowColor = 0;
    TSkinAbout about;
    // Equal skins share their pictures: comparing them never compares pixels.
    bool operator==(const TSkin&) const = default;
};
