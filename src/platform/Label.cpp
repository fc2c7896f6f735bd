/*
 * Labels size themselves to their text with adjustSize, unless a TLabelLayoutHold is alive. While
 * one is, each label joins a shared list once and is sized when the last hold ends. sizeHint keeps
 * one measured size per font for the current text. For text that Qt would show as a single plain
 * line, one cached QTextLayout gives both that size and what paintEvent draws; any other text is
 * measured and painted by QLabel. TLinkLabel turns a left press and release inside it into
 * clicked().
 */
#include "platform/Label.h"

#include "platform/Cursors.h"
#include "platform/WidgetFont.h"

#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace {
// Holds may nest: only the end of the outermost hold sizes the waiting labels.
int holds = 0;
QList<QPointer<TLabel>>& waiting() {
    // A QPointer entry turns null when its label is destroyed while waiting, so the flush skips
    // that label.
    static QList<QPointer<TLabel>> labels;
    return labels;
}
} // namespace

TLabelLayoutHold::TLabelLayoutHold() {
    ++holds;
}

TLabelLayoutHold::~TLabelLayoutHold() {
    if (--holds > 0)
        return;
    // The list is taken out and emptied before any label is sized, so the next hold starts with an
    // empty list.
    const QList<QPointer<TLabel>> labels = std::exchange(waiting(), {});
    for (const QPointer<TLabel>& label : labels)
        if (label) {
            // The flag is cleared before sizing, so a change under a later hold queues this label
            // again.
            label->m_fitPending = false;
            label->adjustSize();
        }
}

bool TLabelLayoutHold::active() {
    return holds > 0;
}

void TLabelLayoutHold::defer(TLabel* label) {
    waiting().append(label);
}

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    fitText();
}

TLabel::~TLabel() = default;

void TLabel::setText(const QString& text) {
    QLabel::setText(text);
    fitText();
}

void TLabel::fitText() {
    if (!TLabelLayoutHold::active()) {
        adjustSize();
    } else if (!m_fitPending) {
        m_fitPending = true;
        TLabelLayoutHold::defer(this);
    }
}

QSize TLabel::sizeHint() const {
    // Entries belong to one text: after setText("B"), the sizes measured for "A" in every font are
    // dropped.
    if (m_sizesText != text()) {
        m_sizes.clear();
        m_sizesText = text();
    }
    const QFont& font = this->font();
    const auto known = std::find_if(m_sizes.cbegin(), m_sizes.cend(),
                                    [&font](const auto& entry) { return entry.first == font; });
    if (known != m_sizes.cend())
        return known->second;
    QSize size;
    if (const QTextLayout* layout = plainLine()) {
        // What Qt's label measures: the line's bounds, aligned outwards to whole pixels.
        const QTextLine line = layout->lineAt(0);
        size =
            QSize(qCeil(line.naturalTextWidth()), qCeil(line.height())).expandedTo(minimumSize());
    } else {
        size = QLabel::sizeHint();
    }
    m_sizes.emplace_back(font, size);
    return size;
}

namespace {

// Characters that Qt lays out as plain left-to-right text, one line, nothing replaced.
bool plainLineText(const QString& text) {
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        // Control characters below 0x20, DEL and the range 0x7F–0x9F fail the test, as does every
        // code point from U+0590 upward.
        return c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F) &&
               c.unicode() < 0x0590;
    });
}

} // namespace

const QTextLayout* TLabel::plainLine() const {
    const bool plain = textFormat() == Qt::PlainText ||
                       (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    // Each of these settings makes QLabel lay the text out or draw it differently, so the cached
    // layout is dropped and QLabel does the work.
    if (!plain || wordWrap() || indent() > 0 || margin() != 0 || frameWidth() != 0 ||
        contentsMargins() != QMargins() || alignment() != (Qt::AlignLeft | Qt::AlignVCenter) ||
        buddy() || !isEnabled() || testAttribute(Qt::WA_StyleSheet) || !plainLineText(text())) {
        m_line.reset();
        return nullptr;
    }
    const QFont& font = this->font();
    if (m_line && m_line->text() == text() && m_lineFont == font)
        return m_line.get();
    m_line = std::make_unique<QTextLayout>(text(), this->font(), const_cast<TLabel*>(this));
    m_lineFont = font;
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    m_line->setTextOption(option);
    m_line->setCacheEnabled(true);
    m_line->beginLayout();
    QTextLine line = m_line->createLine();
    // The width is so large that the line never wraps; naturalTextWidth then gives the width the
    // text really takes.
    line.setLineWidth(0x01000000);
    line.setPosition({0, 0});
    m_line->endLayout();
    return m_line.get();
}

// Drawn as Qt's label draws a line of plain text that fits: centred vertically, in the text
// colour of the widget's state. A label smaller than its text is left to Qt, which clips it.
void TLabel::paintEvent(QPaintEvent* event) {
    const QTextLayout* layout = plainLine();
    const QRectF area = contentsRect();
    // If the contents area is narrower or lower than the line, QLabel paints it and clips it.
    if (!layout || area.width() < layout->lineAt(0).naturalTextWidth() ||
        area.height() < layout->lineAt(0).height()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    const QTextLine line = layout->lineAt(0);
    layout->draw(&painter, QPointF(area.x(), area.y() + (area.height() - line.height()) / 2));
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A style change can alter sizes while the font stays the same, so every cached size is
    // measured again.
    if (event->type() == QEvent::StyleChange)
        m_sizes.clear();
    if (event->type() == QEvent::FontChange)
        fitText();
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
    // A press that ends outside the label is no click; the pressed state is cleared before the
    // base handler runs.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    TLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
