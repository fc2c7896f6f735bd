// Panel folding: a click on a panel's title line folds it to that line or opens it out again,
// and the panels below it in its column follow. Opening is refused when the column would
// reach the menu-button row (UnfoldLimit).
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Modal.h"
#include "skin/core/Elements.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <functional>

namespace {

using elements::FoldedHeight;

struct FoldingPanel {
    int groupBox;
    std::array<int, 4> below; // group boxes under it in its column, top to bottom; 0 ends
    int k;                    // the constant of the unfold test
    void (TMainForm::*handler)();
};

// The Photo panel (GroupBox6) never folds.
const FoldingPanel FoldingPanels[] = {
    {2, {3, 9}, 327, &TMainForm::GroupBox2Click},
    {3, {9}, 256, &TMainForm::GroupBox3Click},
    {9, {}, 89, &TMainForm::GroupBox9Click},
    {1, {5, 4, 7, 8}, 197, &TMainForm::GroupBox1Click},
    {5, {4, 7, 8}, 94, &TMainForm::GroupBox5Click},
    {4, {7, 8}, 71, &TMainForm::GroupBox4Click},
    {7, {8}, 112, &TMainForm::GroupBox7Click},
    {8, {}, 73, &TMainForm::GroupBox8Click},
    {10, {11, 12}, 87, &TMainForm::GroupBox10Click},
    {11, {12}, 112, &TMainForm::GroupBox11Click},
    {12, {}, 89, &TMainForm::GroupBox12Click},
};

const FoldingPanel& row(int groupBox) {
    for (const FoldingPanel& panel : FoldingPanels)
        if (panel.groupBox == groupBox)
            return panel;
    Q_UNREACHABLE();
}

// A panel opens out to its design height.
int unfoldedHeight(int groupBox) {
    const QByteArray name = "GroupBox" + QByteArray::number(groupBox);
    for (const elements::Panel& panel : elements::Panels)
        if (name == panel.groupBox)
            return panel.place.height();
    Q_UNREACHABLE();
    return FoldedHeight;
}

// A click as the group box itself gets it: a left press on its own area (title line and
// frame, not its picture or rows) and the release inside the box. A quick second press comes
// as a double-click; it starts a click too, so that two quick clicks fold and unfold.
class TPanelClick : public QObject {
public:
    TPanelClick(QGroupBox* box, TMainForm& form, void (TMainForm::*handler)())
        : QObject(box), m_box(box), m_form(form), m_handler(handler) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_pressed =
                mouse->button() == Qt::LeftButton && !m_box->childAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !m_pressed)
                return false;
            m_pressed = false;
            if (m_box->rect().contains(mouse->position().toPoint()))
                runReported([this] { std::invoke(m_handler, m_form); });
        }
        return false;
    }

private:
    QGroupBox* m_box;
    TMainForm& m_form;
    void (TMainForm::*m_handler)();
    bool m_pressed = false;
};

} // namespace

void TMainForm::connectFolding() {
    for (const FoldingPanel& panel : FoldingPanels) {
        QGroupBox* box = m_groupBoxes.at(size_t(panel.groupBox));
        box->installEventFilter(new TPanelClick(box, *this, panel.handler));
    }
}

void TMainForm::foldOrUnfold(int groupBox) {
    const FoldingPanel& panel = row(groupBox);
    QGroupBox* box = m_groupBoxes.at(size_t(groupBox));
    const int unfolded = unfoldedHeight(groupBox);
    const int shift = unfolded - FoldedHeight;
    int direction = -1;
    if (box->height() == FoldedHeight) {
        // Wide arithmetic: a skin may have put the panels anywhere.
        qint64 test = qint64(box->y()) + panel.k;
        for (int below : panel.below)
            if (below)
                test += m_groupBoxes.at(size_t(below))->height();
        if (test >= m_unfoldLimit) {
            Modal().messageBox(this,
                               QStringLiteral("Невозможно распахнуть рамку, так как она налазит "
                                              "на изображение панели задач или кнопку главного "
                                              "меню!"),
                               QStringLiteral("Помощь!"), TMsgIcon::Error, TMsgButtons::Ok);
            return;
        }
        direction = 1;
    }
    box->resize(box->width(), direction > 0 ? unfolded : FoldedHeight);
    for (int below : panel.below) {
        if (!below)
            continue;
        QGroupBox* other = m_groupBoxes.at(size_t(below));
        other->move(other->x(), other->y() + direction * shift);
    }
    clientArea()->update();
}

void TMainForm::GroupBox2Click() {
    foldOrUnfold(2);
}
void TMainForm::GroupBox3Click() {
    foldOrUnfold(3);
}
void TMainForm::GroupBox9Click() {
    foldOrUnfold(9);
}
void TMainForm::GroupBox1Click() {
    foldOrUnfold(1);
}
void TMainForm::GroupBox5Click() {
    foldOrUnfold(5);
}
void TMainForm::GroupBox4Click() {
    foldOrUnfold(4);
}
void TMainForm::GroupBox7Click() {
    foldOrUnfold(7);
}
void TMainForm::GroupBox8Click() {
    foldOrUnfold(8);
}
void TMainForm::GroupBox10Click() {
    foldOrUnfold(10);
}
void TMainForm::GroupBox11Click() {
    foldOrUnfold(11);
}
void TMainForm::GroupBox12Click() {
    foldOrUnfold(12);
}
