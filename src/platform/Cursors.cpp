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
    return widget->property(IndexProperty).toInt();
}

void installCursor(int index, const QCursor& cursor) {
    installed().insert(index, cursor);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (widget->property(IndexProperty).toInt() == index && index != crDefault)
            widget->setCursor(cursor);
}
