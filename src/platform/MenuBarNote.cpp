#include "platform/MenuBarNote.h"

#include <QHBoxLayout>
#include <QMenuBar>

namespace {

const QString CornerName = QStringLiteral("MenuBarCorner");

// The bar's right corner, made when its first note is. With every note hidden it takes no room.
QWidget* cornerOf(QMenuBar* bar) {
    if (QWidget* corner = bar->cornerWidget(Qt::TopRightCorner);
        corner && corner->objectName() == CornerName)
        return corner;
    auto* corner = new QWidget(bar);
    corner->setObjectName(CornerName);
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bar->setCornerWidget(corner, Qt::TopRightCorner);
    return corner;
}

} // namespace

TMenuBarNote::TMenuBarNote(QMenuBar* bar, const QString& name) : QLabel(cornerOf(bar)) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    setContentsMargins(12, 0, 6, 0); // apart from the menus, and from the window's edge
    hide();
    parentWidget()->layout()->addWidget(this);
    m_hide.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, &TMenuBarNote::clear);
}

void TMenuBarNote::say(const QString& text, std::chrono::milliseconds shown) {
    setText(text);
    show();
    fitCorner();
    if (shown.count() > 0)
        m_hide.start(shown);
    else
        m_hide.stop();
}

void TMenuBarNote::clear() {
    m_hide.stop();
    hide();
    setText({});
    fitCorner();
}

// The bar places its corner widget only when it is set, shown or hidden: setting it again
// makes the bar give it the room its notes now take.
void TMenuBarNote::fitCorner() {
    QWidget* corner = parentWidget();
    corner->layout()->activate();
    static_cast<QMenuBar*>(corner->parentWidget())->setCornerWidget(corner, Qt::TopRightCorner);
}
