#pragma once

#include "cli/core/SkinFiles.h"

#include <QImage>
#include <QString>

// The editor's mock-up with a skin applied, as the editor shows it.
struct TRenderedSkin {
    QImage image; // the 800 x 600 screen, scaled by the factor asked for
    QString author;
    QString mail;
    QString comment;
};

// Builds the editor's main window offscreen, loads the skin into it and grabs the screen
// area. Throws TError with the loader's message when the skin does not load.
TRenderedSkin renderSkin(const TSkinTarget& skin, double scale);

struct TGalleryEntry {
    QString name;    // the skin's name, to show
    QString picture; // the PNG's file name, beside index.html
    QSize size;      // the picture's
    QString author;
    QString mail;
    QString comment;
};

// The index.html of a folder of rendered skins, every text HTML-escaped.
QString galleryHtml(const QList<TGalleryEntry>& entries);
