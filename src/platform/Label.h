#pragma once

#include <QLabel>

// A text label whose size follows its text and font, as the mock-up's captions and sample
// rows do: a skin's panel style or caption font may make them larger or smaller.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
};
