#pragma once

#include <QLabel>
#include <QTimer>
#include <chrono>

class QMenuBar;

// A short note at the right end of a menu bar: what a command has just done, or a state worth
// a glance. Notes live in the bar's corner, side by side in the order they were made, so the
// window under the bar keeps its size and shows no status bar; a note with nothing to say
// takes no room.
class TMenuBarNote : public QLabel {
    Q_OBJECT
public:
    TMenuBarNote(QMenuBar* bar, const QString& name);

    // Shows `text`; a passing note (`shown` above zero) goes after that time, unless something
    // else is said first.
    void say(const QString& text, std::chrono::milliseconds shown = {});
    void clear();

private:
    void fitCorner();

    QTimer m_hide;
};
