#include "platform/Label.h"

#include "platform/Cursors.h"
#include "platform/WidgetFont.h"

#include <QEvent>
#include <QMouseEvent>

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    adjustSize();
}

void TLabel::setText(const QString& text) {
    QLabel::setText(text);
    adjustSize();
}

QSize TLabel::sizeHint() const {
    if (m_sizesText != text()) {
        m_sizes.clear();
        m_sizesText = text();
    }
    const QString font = this->font().key();
    const auto known = m_sizes.constFind(font);
    if (known != m_sizes.cend())
        return *known;
    return m_sizes[font] = QLabel::sizeHint();
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        m_sizes.clear();
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

TLabel* addLabel(QWidget* parent, QAnyStringView name, const QString& text, QPoint place) {
    auto* label = new TLabel(text, parent);
    label->setObjectName(name);
    label->move(place);
    return label;
}

TLinkLabel::TLinkLabel(const QString& text, const QString& hint, QWidget* parent)
    : TLabel(text, parent) {
    // Plain text: an address read from a skin file must not be taken for markup.
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setFontColor(this, clBlue);
    setControlCursor(this, crHandPoint);
    setToolTip(hint);
}

// The second press of a double-click reaches here too; it starts no click, so that a link
// double-clicked out of habit opens once.
void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton;
    TLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    TLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
