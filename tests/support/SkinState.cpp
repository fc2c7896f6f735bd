/*
 * Flattens a main form's skin into comparable lines and images. Each button, the taskbar, each
 * panel and each caption gets a line with its place, switches or font. Then come the panel font,
 * the window colour and the about text. Every picture is converted to a fixed pixel format.
 * describeDifference pairs two such states position by position and lists what differs.
 */
#include "support/SkinState.h"

#include "mainform/MainForm.h"
#include "skin/core/Elements.h"

using namespace elements;

namespace {
QString place(QPoint p) {
    // For example, QPoint(12, -3) gives "12,-3".
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

QString font(const TFontSpec& f) {
    return QStringLiteral("%1/%2/%3").arg(f.name).arg(f.size).arg(f.color);
}

QString switches(const TSkinPicture& p) {
    return QStringLiteral(" center %1 stretch %2 transparent %3 kind %4")
        .arg(p.center)
        .arg(p.stretch)
        .arg(p.transparent)
        .arg(int(p.picture.kind()));
}
} // namespace

// The skin the saver would write, so that a comparison sees what a save keeps.
TSkinState skinState(const TMainForm& form) {
    const TSkin skin = form.skin();
    TSkinState s;
    auto& p = s.properties;
    // skin.buttons, panels and captions must hold at least as many entries as the Buttons, Panels
    // and Captions tables, which drive the indices.
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const TSkinButton& b = skin.buttons[i];
        p << qs(Buttons[i].key) + QStringLiteral(" at ") + place(b.place) +
                 QStringLiteral(" transparent ") + QString::number(b.transparent);
        // Converting to one format makes the comparison depend on pixels rather than on stored
        // format. Button strips use RGB32 without alpha; the taskbar and panels keep alpha as
        // ARGB32.
        s.pictures.push_back(b.strip.convertToFormat(QImage::Format_RGB32));
    }
    p << QStringLiteral("Taskbar at ") + place(skin.taskbarPlace) + switches(skin.taskbar);
    s.pictures.push_back(skin.taskbar.picture.toImage().convertToFormat(QImage::Format_ARGB32));
    for (size_t i = 0; i < Panels.size(); ++i) {
        p << qs(Panels[i].key) + switches(skin.panels[i]);
        s.pictures.push_back(
            skin.panels[i].picture.toImage().convertToFormat(QImage::Format_ARGB32));
    }
    for (size_t i = 0; i < Captions.size(); ++i)
        p << qs(Captions[i].key) + QStringLiteral(" at ") + place(skin.captions[i].place) +
                 QStringLiteral(" font ") + font(skin.captions[i].font);
    p << QStringLiteral("Panel text ") + font(skin.panelFont);
    p << QStringLiteral("WindowColor ") + QString::number(skin.windowColor);
    // Author, mail and comment are joined with '|'.
    p << QStringLiteral("About ") + skin.about.author + QLatin1Char('|') + skin.about.mail +
             QLatin1Char('|') + skin.about.comment;
    return s;
}

QString describeDifference(const TSkinState& a, const TSkinState& b) {
    QString out;
    // Lines are paired by position up to the shorter list's length. Lines beyond it are not
    // reported.
    for (qsizetype i = 0; i < std::min(a.properties.size(), b.properties.size()); ++i)
        if (a.properties[i] != b.properties[i])
            out += a.properties[i] + QStringLiteral("  <>  ") + b.properties[i] + QLatin1Char('\n');
    for (size_t i = 0; i < std::min(a.pictures.size(), b.pictures.size()); ++i)
        if (a.pictures[i] != b.pictures[i])
            out += QStringLiteral("picture %1 differs\n").arg(i);
    return out;
}
