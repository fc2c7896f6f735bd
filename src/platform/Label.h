#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QLabel>
#include <QPoint>

// A text label whose size follows its text and font, as the mock-up's captions and sample
// rows do: a skin's panel style or caption font may make them larger or smaller.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // A skin's fonts and their undo switch the labels between a few fonts: each size is
    // measured once per font, for the text it was measured with.
    mutable QHash<QString, QSize> m_sizes; // by QFont::key()
    mutable QString m_sizesText;
};

// A label named `name` at `place` in `parent`, sized to its text.
TLabel* addLabel(QWidget* parent, QAnyStringView name, const QString& text, QPoint place);

// A label used as a link: blue, underlined, with the hand pointer and a tooltip. A click is
// a press and a release of the left button on the label.
class TLinkLabel : public TLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, const QString& hint, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
