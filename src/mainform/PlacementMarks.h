#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

// The editor's own marks over the mock-up: a dotted frame around the current element and,
// while a snapped drag is held, the lines it snapped to. They are drawn by a widget above
// the mock-up that takes no pointer events, and never by the elements themselves, so no
// skin and no rendering of one ever carries them.
class TPlacementMarks : public QWidget {
    Q_OBJECT
public:
    explicit TPlacementMarks(QWidget* mockUp);

    QWidget* element() const { return m_element; }
    // The frame follows `element` wherever it moves; null removes it.
    void setElement(QWidget* element);
    const std::vector<int>& verticalGuides() const { return m_xs; }
    const std::vector<int>& horizontalGuides() const { return m_ys; }
    void setGuides(std::vector<int> xs, std::vector<int> ys);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect frameRect() const;
    void updateFrame();
    QRegion guidesRegion() const;

    QPointer<QWidget> m_element;
    QRect m_frame; // where the frame was last drawn
    std::vector<int> m_xs;
    std::vector<int> m_ys;
};

// The place of an element shown beside it while it moves ("120, 576"), gone a moment after
// the last move.
class TCoordinatesLabel : public QLabel {
    Q_OBJECT
public:
    explicit TCoordinatesLabel(QWidget* mockUp);
    void showFor(const QWidget* element);

private:
    QTimer m_hide;
};
