#pragma once

#include <QGroupBox>

// A group box drawn as Qt's own, without Qt's thread pool.
//
// Fusion draws a group box's frame by stretching a small picture with smooth scaling on. Qt's
// raster engine hands every smooth fill taller than about a hundred rows to its thread pool
// in slices and waits for them: at start-up the handing over cost more than the panels' whole
// frames. The picture stretches only rows and columns that are alike, so scaling it plainly
// draws the same frame in one pass on the painting thread; where smoothing met the edge of a
// stretched part, one line of the frame may differ by one level of a colour channel. Its
// middle, one colour, is filled with that colour. Under other styles the box draws as Qt's
// does.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
