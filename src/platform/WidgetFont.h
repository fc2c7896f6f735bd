#pragma once

#include "platform/core/Color.h"

#include <QFont>
#include <QString>

class QWidget;

// A widget's font as a skin sees it: a face name, a size in points (0 is the default
// height) and a colour value. Children that set no font of their own follow it.
struct TFontSpec {
    QString name;
    int size = 0;
    TColor color = clWindowText;
};

// The font the forms and the mock-up are designed in.
TFontSpec designFont(TColor color = clWindowText);

TFontSpec widgetFont(const QWidget* widget);
// An empty name leaves the face as it is.
void setWidgetFont(QWidget* widget, const TFontSpec& font);

// Each applies one part and keeps the others.
void setFontColor(QWidget* widget, TColor color);
// The style is shown on screen only; skins never store it.
void setFontStyle(QWidget* widget, QFont::Weight weight, bool italic);
