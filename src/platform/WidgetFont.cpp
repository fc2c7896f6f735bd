#include "platform/WidgetFont.h"

#include "platform/base/Fonts.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

// The point size and the colour value are kept on the widget as they were set, so that a
// size of 0 and a system colour read back exactly.
namespace {
constexpr const char* SizeProperty = "tessarinFontSize";
constexpr const char* ColorProperty = "tessarinFontColor";

const QWidget* fontOwner(const QWidget* widget, const char* property) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(property).isValid())
            return w;
    return nullptr;
}
} // namespace

TFontSpec designFont(TColor color) {
    return {DesignFontFace, DesignFontPoints, color};
}

TFontSpec widgetFont(const QWidget* widget) {
    TFontSpec spec;
    spec.name = widget->font().family();
    const QWidget* sizeOwner = fontOwner(widget, SizeProperty);
    spec.size = sizeOwner ? sizeOwner->property(SizeProperty).toInt()
                          : pixelsToPoints(widget->font().pixelSize());
    const QWidget* colorOwner = fontOwner(widget, ColorProperty);
    spec.color = colorOwner ? colorOwner->property(ColorProperty).toInt()
                            : qColorToColor(widget->palette().color(QPalette::WindowText));
    return spec;
}

// The face and the size change together: each change of a widget's font lays out its text
// and its children's again.
void setWidgetFont(QWidget* widget, const TFontSpec& spec) {
    QFont font = widget->font();
    if (!spec.name.isEmpty())
        font.setFamily(fontFaceName(spec.name));
    font.setPixelSize(pointsToPixels(spec.size));
    widget->setFont(font);
    widget->setProperty(SizeProperty, spec.size);
    setFontColor(widget, spec.color);
}

void setFontColor(QWidget* widget, TColor color) {
    // A load sets every text's colour again, mostly to the one it has.
    const QColor shown = colorToQColor(color);
    if (!widget->testAttribute(Qt::WA_SetPalette) ||
        widget->palette().color(QPalette::WindowText) != shown) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, shown);
        widget->setPalette(palette);
    }
    widget->setProperty(ColorProperty, color);
}

void setFontStyle(QWidget* widget, QFont::Weight weight, bool italic) {
    QFont font = widget->font();
    font.setStyleName({});
    font.setWeight(weight);
    font.setItalic(italic);
    widget->setFont(font);
}
