#pragma once

#include "platform/core/Color.h"
#include "platform/core/Fonts.h"
#include "platform/core/Picture.h"

#include <QImage>
#include <QPoint>
#include <array>

// A picture of the taskbar or of a panel with its switches. No graphic: the element is off.
struct TSkinPicture {
    TPicture picture;
    bool center = false;
    bool stretch = false;
    bool transparent = false;
};

// A menu button: its strip of four frames, always a bitmap.
struct TSkinButton {
    QImage strip;
    bool transparent = false;
    QPoint place;
};

struct TSkinCaption {
    QPoint place;
    TFontSpec font;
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
};
