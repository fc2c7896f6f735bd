// The main menu, the File menu's commands and the two dialogs the other menus open (author
// information, About): the commands that do not edit the mock-up.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/MenuBarNote.h"
#include "platform/Modal.h"
#include "platform/files/Paths.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

namespace {

struct MenuEntry {
    QAction* TMainActions::*slot;
    const char* name;
    const char16_t* caption; // "-" for a separator
    const char* parent;      // nullptr: on the menu bar
    bool submenu = false;
};

// The whole tree in screen order.
const MenuEntry MainMenuTree[] = {
    {&TMainActions::N1, "N1", u"&Файл", nullptr, true},
    {&TMainActions::N2, "N2", u"Запустить &игру...", "N1"},
    {&TMainActions::N3, "N3", u"-", "N1"},
    {&TMainActions::N4, "N4", u"&Открыть скин...", "N1"},
    {&TMainActions::ImportArchive, "ImportArchive", u"И&мпорт скина из архива...", "N1"},
    {&TMainActions::ExportArchive, "ExportArchive", u"&Экспорт скина в архив...", "N1"},
    {&TMainActions::N5, "N5", u"&Сохранить скин...", "N1"},
    {&TMainActions::N6, "N6", u"-", "N1"},
    {&TMainActions::N7, "N7", u"Вы&ход", "N1"},
    {&TMainActions::N19, "N19", u"До&полнительно", nullptr, true},
    {&TMainActions::N20, "N20", u"Панель &задач", "N19", true},
    {&TMainActions::N24, "N24", u"По &левому краю", "N20"},
    {&TMainActions::N21, "N21", u"По &центру", "N20"},
    {&TMainActions::N23, "N23", u"По п&равому краю", "N20"},
    {&TMainActions::N25, "N25", u"-", "N20"},
    {&TMainActions::N26, "N26", u"К &нижнему краю", "N20"},
    {&TMainActions::N22, "N22", u"&Кнопки", "N19", true},
    {&TMainActions::N31, "N31", u"По &левому краю", "N22"},
    {&TMainActions::N29, "N29", u"По &центру", "N22"},
    {&TMainActions::N30, "N30", u"По &правому краю", "N22"},
    {&TMainActions::N28, "N28", u"-", "N22"},
    {&TMainActions::N33, "N33", u"Выстроить по &высоте", "N22"},
    {&TMainActions::N27, "N27", u"Поместить на панель &задач", "N22"},
    {&TMainActions::N32, "N32", u"К &нижнему краю", "N22"},
    {&TMainActions::N35, "N35", u"Все по &центру", "N19"},
    {&TMainActions::N34, "N34", u"-", "N19"},
    {&TMainActions::N36, "N36", u"Информация об авторе...", "N19"},
    {&TMainActions::N17, "N17", u"&?", nullptr, true},
    {&TMainActions::N18, "N18", u"&О программе...", "N17"},
};

} // namespace

void TMainForm::buildMainMenu() {
    m_mainMenu1 = menuBar();
    m_mainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : MainMenuTree) {
        const QString name = QLatin1String(entry.name);
        const QString caption = QString::fromUtf16(entry.caption);
        QAction* action = nullptr;
        if (entry.submenu) {
            auto* menu = new QMenu(caption, this);
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
            if (entry.parent)
                menus.value(QLatin1String(entry.parent))->addMenu(menu);
            else
                m_mainMenu1->addMenu(menu);
        } else {
            QMenu* parent = menus.value(QLatin1String(entry.parent));
            action =
                caption == QLatin1String("-") ? parent->addSeparator() : parent->addAction(caption);
        }
        action->setObjectName(name);
        m_actions.*entry.slot = action;
    }
    m_doneNote = new TMenuBarNote(m_mainMenu1, QStringLiteral("DoneNote"));
    connectReported(m_actions.N1->menu(), &QMenu::aboutToShow, this, &TMainForm::N1Click);
    connectReported(m_actions.N2, &QAction::triggered, this, &TMainForm::N2Click);
    connectReported(m_actions.N4, &QAction::triggered, this, &TMainForm::N4Click);
    connectReported(m_actions.N5, &QAction::triggered, this, &TMainForm::N5Click);
    connectReported(m_actions.ImportArchive, &QAction::triggered, this,
                    &TMainForm::ImportArchiveClick);
    connectReported(m_actions.ExportArchive, &QAction::triggered, this,
                    &TMainForm::ExportArchiveClick);
    connectReported(m_actions.N7, &QAction::triggered, this, &TMainForm::N7Click);
    connectEdit(m_actions.N36, QStringLiteral("изменение информации об авторе"),
                &TMainForm::N36Click);
    connectReported(m_actions.N18, &QAction::triggered, this, &TMainForm::N18Click);
}

void TMainForm::N1Click() {
    bool allPictures = taskbar()->picture().hasGraphic();
    for (size_t i = 1; i < m_buttons.size(); ++i)
        allPictures = allPictures && !m_buttons[i]->image().isNull();
    m_actions.N5->setEnabled(allPictures);
    // An export writes what a save would.
    m_actions.ExportArchive->setEnabled(allPictures);
}

void TMainForm::N2Click() {
    Modal().shellOpen(this, resolvePath(m_gameDir + QStringLiteral("\\Zelvora4.exe")),
                      resolvePath(m_gameDir + QStringLiteral("\\")));
}

void TMainForm::N4Click() {
    if (m_chooser)
        Modal().showModal(m_chooser);
}

void TMainForm::N7Click() {
    close();
}

bool TMainForm::FormCloseQuery() {
    return Modal().messageBox(this, QStringLiteral("Вы действительно хотите выйти из программы?"),
                              QStringLiteral("Выйти?"), TMsgIcon::Question,
                              TMsgButtons::YesNo) == TMsgResult::Yes;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TMainForm::N36Click() {
    struct Step {
        const char16_t* caption;
        const char16_t* prompt;
        QString* value;
    };
    const Step steps[] = {
        {u"Автор", u"Укажите информацию об авторе данного скина", &m_authorInfo.author},
        {u"E-mail", u"Укажите e-mail автора данного скина", &m_authorInfo.mail},
        {u"Комментарий", u"Оставьте комментарии к данному скину", &m_authorInfo.comment},
    };
    for (const Step& step : steps) {
        const auto text = Modal().inputQuery(this, QString::fromUtf16(step.caption),
                                             QString::fromUtf16(step.prompt), *step.value);
        if (text)
            *step.value = shortString(*text);
    }
}

void TMainForm::N18Click() {
    if (m_about)
        Modal().showModal(m_about);
}
