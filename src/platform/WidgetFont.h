#pragma once

#include "platform/base/Color.h"
#include "platform/base/Fonts.h"

#include <QFont>
#include <QString>

class QWidget;

// Children that set no font of their own follow a widget's font.
// The font the forms and the mock-up are designed in.
TFontSpec designFont(TColor color = clWindowText);

TFontSpec widgetFont(const QWidget* widget);
// An empty name leaves the face as it is.
void setWidgetFont(QWidget* widget, const TFontSpec& font);

// Each applies one part and keeps the others.
void setFontColor(QWidget* widget, TColor color);
// The style is shown on screen only; skins never store it.
void setFontStyle(QWidget* widget, QFont::Weight weight, bool italic);
