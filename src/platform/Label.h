#pragma once

#include <QAnyStringView>
#include <QLabel>
#include <QPoint>
#include <memory>
#include <utility>
#include <vector>

class QTextLayout;

// A text label whose size follows its text and font, as the mock-up's captions and sample
// rows do: a skin's panel style or caption font may make them larger or smaller.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(const QString& text, QWidget* parent = nullptr);
    ~TLabel() override;
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TLabelLayoutHold;
    // Sized to its text now, or when the last hold ends.
    void fitText();
    // A text that Qt's label would show as one plain left-to-right line is laid out once per
    // font and text, and that layout gives both its size and what is painted: Qt's label lays
    // it out three times to measure it and once more at every paint. nullptr for any other
    // text, which Qt's label measures and paints.
    const QTextLayout* plainLine() const;

    bool m_fitPending = false;
    // Fonts are compared as they are: QFont::key() builds a string each time, which cost as
    // much as a third of measuring a label.
    mutable std::unique_ptr<QTextLayout> m_line;
    mutable QFont m_lineFont;
    // A skin's fonts and their undo switch the labels between a few fonts: each size is
    // measured once per font, for the text it was measured with.
    mutable std::vector<std::pair<QFont, QSize>> m_sizes;
    mutable QString m_sizesText;
};

// While one lives, labels that are made or given another text or font wait to be sized
// until the last one ends: a window built and then given a skin's fonts measures each label
// once, in the font it shows, instead of once per font it passed through. Nothing may read a
// waiting label's size in between.
class TLabelLayoutHold {
public:
    TLabelLayoutHold();
    ~TLabelLayoutHold();
    TLabelLayoutHold(const TLabelLayoutHold&) = delete;
    TLabelLayoutHold& operator=(const TLabelLayoutHold&) = delete;

private:
    friend class TLabel;
    static bool active();
    static void defer(TLabel* label);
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
