/*
 * Renders a skin by loading it into an offscreen editor main window and grabbing the window's
 * client area, optionally rescaled. It also builds an HTML gallery page from rendered entries.
 * renderSkin reads the file through readSkinFile, so read failures carry that function's error
 * text, and then passes the text to LoadSkin. The window must be shown, activated and given one
 * event pass before the grab. galleryHtml wraps one figure per entry, built by entryHtml, in a
 * fixed page with inline CSS. Every text in an entry is HTML-escaped, and the picture name is
 * percent-encoded from its native file-name bytes.
 */
#include "cli/RenderCommand.h"

#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/base/Errors.h"
#include "platform/files/FileNames.h"
#include "platform/files/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;

TRenderedSkin renderSkin(const TSkinTarget& skin, double scale) {
    // Read as the checker reads it, which says what is wrong in the tool's words.
    const TIniText text(readSkinFile(skin));

    TMainForm form(nullptr, false);
    form.setGameDir(QDir::toNativeSeparators(skin.gameDir));
    LoadSkin(form, text);
    // Shown and active as the editor is after start-up (its first button has the focus);
    // the tool runs on the offscreen platform, so no window appears.
    form.show();
    form.activateWindow();
    // Pending show, activation and layout events run here; without this pass the grab could
    // capture the window before it has settled.
    QCoreApplication::processEvents();

    TRenderedSkin rendered;
    rendered.image = form.clientArea()->grab().toImage();
    // Each side is rounded to the nearest pixel and kept at least 1. For example, an 800 x 600
    // grab at 0.3 gives 240 x 180, and at 0.0001 it gives 1 x 1. Both sides use the same factor,
    // so ignoring the aspect ratio only lets rounding shift it slightly.
    if (scale != 1.0) {
        const QSize size(std::max(1, int(std::lround(rendered.image.width() * scale))),
                         std::max(1, int(std::lround(rendered.image.height() * scale))));
        rendered.image =
            rendered.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The author fields are taken from the form after loading, so they hold whatever LoadSkin put
    // there.
    rendered.author = form.authorInfo().author;
    rendered.mail = form.authorInfo().mail;
    rendered.comment = form.authorInfo().comment;
    return rendered;
}

namespace {

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString entryHtml(const TGalleryEntry& e) {
    // The file's own bytes, so that a name that is not UTF-8 still leads to it.
    const QString picture =
        escaped(QString::fromLatin1(nativeFileName(e.picture).toPercentEncoding()));
    // The picture fills both the link and the image source (%1), and the skin's name fills both
    // the alt text and the heading (%2).
    QString html = u"<figure>\n<a href=\"%1\"><img src=\"%1\" alt=\"%2\" width=\"%3\" "
                   u"height=\"%4\"></a>\n<figcaption>\n<h2>%2</h2>\n"_s.arg(
                       picture, escaped(e.name), QString::number(e.size.width()),
                       QString::number(e.size.height()));
    // The author paragraph appears when either the author or the mail is set. A mail alone gives a
    // paragraph holding only the link.
    if (!e.author.isEmpty() || !e.mail.isEmpty()) {
        html += u"<p class=\"author\">"_s + escaped(e.author);
        if (!e.mail.isEmpty()) {
            // Everything except '@' is percent-encoded, so "a b@x" becomes mailto:a%20b@x; the
            // result is then escaped for the attribute.
            const QString href =
                escaped(u"mailto:"_s + QString::fromUtf8(QUrl::toPercentEncoding(e.mail, "@")));
            html += u" <a href=\"%1\">%2</a>"_s.arg(href, escaped(e.mail));
        }
        html += u"</p>\n"_s;
    }
    if (!e.comment.isEmpty())
        html += u"<p class=\"comment\">"_s + escaped(e.comment) + u"</p>\n"_s;
    return html + u"</figcaption>\n</figure>\n"_s;
}

} // namespace

// Entries appear in the order given. An empty list still yields a complete page with an empty
// gallery div.
QString galleryHtml(const QList<TGalleryEntry>& entries) {
    QString html = uR"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Skins</title>
<style>
body { font-family: sans-serif; margin: 2em; background: #f4f4f4; color: #222; }
h1 { font-size: 1.5em; margin: 0 0 1em; }
.gallery { display: grid; grid-template-columns: repeat(auto-fill, minmax(340px, 1fr)); gap: 1.5em; }
figure { margin: 0; padding: 1em; background: #fff; box-shadow: 0 1px 4px #0003; }
img { display: block; width: 100%; height: auto; border: 1px solid #ccc; }
h2 { margin: 0.6em 0 0.2em; font-size: 1.2em; }
p { margin: 0.3em 0; }
.author a { color: #2a5db0; }
</style>
</head>
<body>
<h1>Skins</h1>
<div class="gallery">
)"_s;
    for (const TGalleryEntry& e : entries)
        html += entryHtml(e);
    return html + u"</div>\n</body>\n</html>\n"_s;
}
