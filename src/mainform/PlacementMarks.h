#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

// Runs an action at once, then at most once an interval while requests keep coming, and
// once after the last: marks that follow the pointer repaint at the screen's pace, not at
// every pointer event.
class TThrottle {
public:
    TThrottle(int intervalMs, std::function<void()> action);
    void request();
    // Runs the action now, also when it ran a moment ago.
    void flush();

private:
    QTimer m_timer;
    bool m_pending = false;
    std::function<void()> m_action;
};

// The editor's own marks over the mock-up: a frame with corner handles around the current
// element, the element a file dragged over the window would land on and, while a snapped
// drag is held, the lines it snapped to. They are drawn by a widget above the mock-up that
// takes no pointer events, and never by the elements themselves, so no skin and no
// rendering of one ever carries them.
class TPlacementMarks : public QWidget {
    Q_OBJECT
public:
    explicit TPlacementMarks(QWidget* mockUp);

    QWidget* element() const { return m_element; }
    // The frame follows `element` wherever it moves; null removes it.
    void setElement(QWidget* element);
    // The lines snapped to; they show on screen within a frame's time.
    const std::vector<int>& verticalGuides() const { return m_xs; }
    const std::vector<int>& horizontalGuides() const { return m_ys; }
    void setGuides(std::vector<int> xs, std::vector<int> ys);
    void clearGuides();
    // The element (or the whole mock-up) that takes the file dragged over it; null for none.
    QWidget* dropTarget() const { return m_dropTarget; }
    void setDropTarget(QWidget* target);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect frameRect() const;
    static std::array<QRect, 4> sidesOf(const QRect& frame);
    std::array<QRect, 4> handlesOf(const QRect& frame) const;
    void updateFrame();
    static QRegion guidesRegion(const std::vector<int>& xs, const std::vector<int>& ys, QSize size);
    void showGuides();

    static constexpr int HandleSize = 7;

    QPointer<QWidget> m_element;
    QRect m_frame; // where the frame was last drawn
    QPointer<QWidget> m_dropTarget;
    QRect m_dropRect; // where its mark was last drawn
    std::vector<int> m_xs;
    std::vector<int> m_ys;
    std::vector<int> m_shownXs; // the guides on screen
    std::vector<int> m_shownYs;
    TThrottle m_guides;
};

// The place of an element shown beside it while it moves ("120, 576"): all along a drag,
// snapped or resting, and for a moment after the release or the last key.
class TCoordinatesLabel : public QLabel {
    Q_OBJECT
public:
    explicit TCoordinatesLabel(QWidget* mockUp);
    // Right away after a key; while a drag goes on, at the screen's pace.
    void showFor(const QWidget* element, bool dragged = false);
    // The drag ended: the place shows a moment longer.
    void released();

private:
    void refresh();

    QPointer<const QWidget> m_element;
    QTimer m_hide;
    QElapsedTimer m_sinceMove;
    bool m_held = false; // a drag holds the element
    TThrottle m_refresh;
};
