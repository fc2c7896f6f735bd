/*
 * Cursors are looked up by index: an installed cursor wins, otherwise a stock Qt shape stands in.
 * Each widget records its index in a dynamic property, so installing a cursor can find and refresh
 * every widget that names that index.
 */
#include "platform/Cursors.h"

#include <QApplication>
#include <QHash>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* IndexProperty = "tessarinCursor";

QHash<int, QCursor>& installed() {
    static QHash<int, QCursor> table;
    return table;
}

// Any index without a stock shape, crDefault included, gets the arrow.
QCursor stockCursor(int index) {
    switch (index) {
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}
} // namespace

QCursor cursorAt(int index) {
    return installed().value(index, stockCursor(index));
}

void setControlCursor(QWidget* widget, int index) {
    widget->setProperty(IndexProperty, index);
    widget->setCursor(cursorAt(index));
}

int controlCursor(const QWidget* widget) {
    // A widget never given an index reads 0, which is crDefault, since an unset property converts
    // to 0.
    return widget->property(IndexProperty).toInt();
}

void installCursor(int index, const QCursor& cursor) {
    installed().insert(index, cursor);
    // Widgets naming crDefault keep their current cursor; only the table entry changes.
    if (index == crDefault)
        return;
    // A control given a cursor has one set: reading the property of every other widget
    // would cost most of the walk.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (widget->testAttribute(Qt::WA_SetCursor) &&
            widget->property(IndexProperty).toInt() == index)
            widget->setCursor(cursor);
}
