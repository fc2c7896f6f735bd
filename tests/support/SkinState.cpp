#include "support/SkinState.h"

#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "skin/core/Elements.h"

#include <QGroupBox>
#include <QLabel>

using namespace elements;

namespace {
QString place(const QWidget* w) {
    return QStringLiteral("%1,%2").arg(w->x()).arg(w->y());
}

QString font(const QWidget* w) {
    const TFontSpec f = widgetFont(w);
    return QStringLiteral("%1/%2/%3").arg(f.name).arg(f.size).arg(f.color);
}
} // namespace

TSkinState skinState(const TMainForm& form) {
    TSkinState s;
    auto& p = s.properties;
    for (const Button& b : Buttons) {
        const TBmpButton* button = form.button(b);
        p << qs(b.key) + QStringLiteral(" at ") + place(button) + QStringLiteral(" transparent ") +
                 QString::number(button->transparent());
        s.pictures.push_back(button->image().convertToFormat(QImage::Format_RGB32));
    }
    const TImage* taskbar = form.images()[4];
    p << QStringLiteral("Taskbar at ") + place(taskbar) + QStringLiteral(" transparent ") +
             QString::number(taskbar->transparent()) + QStringLiteral(" kind ") +
             QString::number(int(taskbar->picture().kind()));
    s.pictures.push_back(taskbar->picture().toImage().convertToFormat(QImage::Format_ARGB32));
    for (const Panel& panelSpec : Panels) {
        const TImage* image = form.picture(panelSpec);
        p << qs(panelSpec.key) + QStringLiteral(" center ") + QString::number(image->center()) +
                 QStringLiteral(" stretch ") + QString::number(image->stretch()) +
                 QStringLiteral(" kind ") + QString::number(int(image->picture().kind())) +
                 QStringLiteral(" font ") + font(form.groupBox(panelSpec));
        s.pictures.push_back(image->picture().toImage().convertToFormat(QImage::Format_ARGB32));
    }
    for (const Caption& c : CaptionSaveOrder) {
        const QLabel* label = form.caption(c);
        p << qs(c.key) + QStringLiteral(" at ") + place(label) + QStringLiteral(" font ") +
                 font(label);
    }
    p << QStringLiteral("WindowColor ") + QString::number(form.color());
    p << QStringLiteral("About ") + form.authorInfo().author + QLatin1Char('|') +
             form.authorInfo().mail + QLatin1Char('|') + form.authorInfo().comment;
    return s;
}

QString describeDifference(const TSkinState& a, const TSkinState& b) {
    QString out;
    for (qsizetype i = 0; i < std::min(a.properties.size(), b.properties.size()); ++i)
        if (a.properties[i] != b.properties[i])
            out += a.properties[i] + QStringLiteral("  <>  ") + b.properties[i] + QLatin1Char('\n');
    for (size_t i = 0; i < std::min(a.pictures.size(), b.pictures.size()); ++i)
        if (a.pictures[i] != b.pictures[i])
            out += QStringLiteral("picture %1 differs\n").arg(i);
    return out;
}
