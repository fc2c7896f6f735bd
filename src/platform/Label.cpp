#include "platform/Label.h"

#include <QEvent>

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    adjustSize();
}

void TLabel::setText(const QString& text) {
    QLabel::setText(text);
    adjustSize();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}
