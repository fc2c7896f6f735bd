#pragma once

#include <QCursor>

class QWidget;

// The screen's cursor table: controls name a pointer by its index, and installing a cursor
// under an index changes it for every control that names that index.
enum TCursorIndex : int { crDefault = 0, crHandPoint = -21, crSizeAll = -22 };

void setControlCursor(QWidget* widget, int index);
int controlCursor(const QWidget* widget);
void installCursor(int index, const QCursor& cursor);
QCursor cursorAt(int index);
