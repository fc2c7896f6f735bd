// Undo and redo: the Edit menu, the steps of the edits and the window's unsaved mark.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// Sets an item's text to its command and the step it would take back or do again: with
// no step it is the command alone.
void nameStep(QAction* item, const QString& command, const QString& step) {
    item->setText(step.isEmpty() ? command : command + u' ' + step);
}

} // namespace

void TMainForm::buildEditMenu() {
    m_history = std::make_unique<TEditHistory>(
        [this] { return editState(); },
        [this](const TSkin& skin, const TSkinParts& parts, const TEditView& view) {
            applySkin(skin, parts);
            applyEditView(view);
        });
    auto* menu = new QMenu(QStringLiteral("П&равка"), this);
    menu->setObjectName(QStringLiteral("EditMenu"));
    m_mainMenu1->insertMenu(m_actions.N19, menu);
    m_actions.EditMenu = menu->menuAction();
    m_actions.EditMenu->setObjectName(QStringLiteral("EditMenu"));

    const QString undo = QStringLiteral("&Отменить");
    const QString redo = QStringLiteral("&Повторить");
    m_actions.Undo = menu->addAction(undo);
    m_actions.Undo->setObjectName(QStringLiteral("Undo"));
    m_actions.Undo->setShortcuts(QKeySequence::Undo);
    m_actions.Redo = menu->addAction(redo);
    m_actions.Redo->setObjectName(QStringLiteral("Redo"));
    // Linux desktops give Qt's standard Redo as Ctrl+Shift+Z alone; Ctrl+Y redoes everywhere.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y); !redoKeys.contains(ctrlY))
        redoKeys << ctrlY;
    m_actions.Redo->setShortcuts(redoKeys);
    connectReported(m_actions.Undo, &QAction::triggered, this, &TMainForm::UndoClick);
    connectReported(m_actions.Redo, &QAction::triggered, this, &TMainForm::RedoClick);

    QUndoStack* stack = undoStack();
    const auto update = [this, stack, undo, redo] {
        m_actions.Undo->setEnabled(stack->canUndo());
        m_actions.Redo->setEnabled(stack->canRedo());
        nameStep(m_actions.Undo, undo, stack->undoText());
        nameStep(m_actions.Redo, redo, stack->redoText());
        setWindowModified(!stack->isClean());
    };
    connect(stack, &QUndoStack::indexChanged, this, update);
    connect(stack, &QUndoStack::cleanChanged, this, update);
    update();
}

QUndoStack* TMainForm::undoStack() const {
    return &m_history->stack();
}

void TMainForm::connectEdit(QAction* item, const QString& step, void (TMainForm::*command)()) {
    connectReported(item, &QAction::triggered, this, [this, step, command] {
        const TEditStep edit(*this, step);
        std::invoke(command, this);
    });
}

TEditState TMainForm::editState() const {
    TEditState state{skin(), {}};
    state.view.unfoldLimit = m_unfoldLimit;
    state.view.sizes[0] = taskbar()->size();
    for (size_t i = 1; i < m_buttons.size(); ++i)
        state.view.sizes[i] = m_buttons[i]->size();
    const QFont panels = m_groupBoxes[1]->font();
    state.view.panelWeight = panels.weight();
    state.view.panelItalic = panels.italic();
    return state;
}

void TMainForm::applyEditView(const TEditView& view) {
    m_unfoldLimit = view.unfoldLimit;
    taskbar()->resize(view.sizes[0]);
    for (size_t i = 1; i < m_buttons.size(); ++i)
        m_buttons[i]->resize(view.sizes[i]);
    const QFont panels = m_groupBoxes[1]->font();
    if (panels.weight() != view.panelWeight || panels.italic() != view.panelItalic)
        for (size_t i = 1; i < m_groupBoxes.size(); ++i)
            setFontStyle(m_groupBoxes[i], QFont::Weight(view.panelWeight), view.panelItalic);
}

// A drag in progress owns the mock-up until its release ends its own step.
void TMainForm::UndoClick() {
    if (!m_dragActive)
        undoStack()->undo();
}

void TMainForm::RedoClick() {
    if (!m_dragActive)
        undoStack()->redo();
}

TEditStep::TEditStep(TMainForm& form, QString text)
    : m_form(form), m_text(std::move(text)), m_before(form.editState()) {}

TEditStep::~TEditStep() {
    // Also while an error leaves the edit: a step lost to a failure here is better than
    // ending the program.
    try {
        m_form.history().record(m_text, m_before);
    } catch (const std::exception& e) {
        qWarning("The undo step \"%s\" was not recorded: %s", qUtf8Printable(m_text), e.what());
    }
}
