// The main menu and the commands that do not edit the mock-up.
#include "catalogue/Skn.h"
#include "controls/BmpButton.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "platform/core/Paths.h"
#include "shell/About.h"
#include "mainform/MainForm.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

struct MenuEntry {
    const char* name;
    const char16_t* caption; // "-" for a separator
    const char* parent;      // nullptr: on the menu bar
    bool submenu = false;
};

// The whole tree in screen order.
const MenuEntry MainMenuTree[] = {
    {"N1", u"&Файл", nullptr, true},
    {"N2", u"Запустить &игру...", "N1"},
    {"N3", u"-", "N1"},
    {"N4", u"&Открыть скин...", "N1"},
    {"N5", u"&Сохранить скин...", "N1"},
    {"N6", u"-", "N1"},
    {"N7", u"Вы&ход", "N1"},
    {"N19", u"До&полнительно", nullptr, true},
    {"N20", u"Панель &задач", "N19", true},
    {"N24", u"По &левому краю", "N20"},
    {"N21", u"По &центру", "N20"},
    {"N23", u"По п&равому краю", "N20"},
    {"N25", u"-", "N20"},
    {"N26", u"К &нижнему краю", "N20"},
    {"N22", u"&Кнопки", "N19", true},
    {"N31", u"По &левому краю", "N22"},
    {"N29", u"По &центру", "N22"},
    {"N30", u"По &правому краю", "N22"},
    {"N28", u"-", "N22"},
    {"N33", u"Выстроить по &высоте", "N22"},
    {"N27", u"Поместить на панель &задач", "N22"},
    {"N32", u"К &нижнему краю", "N22"},
    {"N35", u"Все по &центру", "N19"},
    {"N34", u"-", "N19"},
    {"N36", u"Информация об авторе...", "N19"},
    {"N17", u"&?", nullptr, true},
    {"N18", u"&О программе...", "N17"},
};

} // namespace

void TMainForm::buildMainMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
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
                MainMenu1->addMenu(menu);
        } else {
            QMenu* parent = menus.value(QLatin1String(entry.parent));
            action =
                caption == QLatin1String("-") ? parent->addSeparator() : parent->addAction(caption);
        }
        action->setObjectName(name);
        N.insert(name, action);
    }
    connect(menus.value(QStringLiteral("N1")), &QMenu::aboutToShow, this, &TMainForm::N1Click);
    connect(N.value(QStringLiteral("N2")), &QAction::triggered, this, &TMainForm::N2Click);
    connect(N.value(QStringLiteral("N4")), &QAction::triggered, this, &TMainForm::N4Click);
    connect(N.value(QStringLiteral("N5")), &QAction::triggered, this, &TMainForm::N5Click);
    connect(N.value(QStringLiteral("N7")), &QAction::triggered, this, &TMainForm::N7Click);
    connect(N.value(QStringLiteral("N36")), &QAction::triggered, this, &TMainForm::N36Click);
    connect(N.value(QStringLiteral("N18")), &QAction::triggered, this, &TMainForm::N18Click);
}

void TMainForm::N1Click() {
    bool allPictures = image(QStringLiteral("Image4"))->picture().hasGraphic();
    for (size_t i = 1; i < BmpButton.size(); ++i)
        allPictures = allPictures && !BmpButton[i]->image().isNull();
    N.value(QStringLiteral("N5"))->setEnabled(allPictures);
}

void TMainForm::N2Click() {
    Modal().shellOpen(this, resolvePath(GameDir + QStringLiteral("\\Zelvora4.exe")),
                      resolvePath(GameDir + QStringLiteral("\\")));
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
        {u"Автор", u"Укажите информацию об авторе данного скина", &SkinAuthor},
        {u"E-mail", u"Укажите e-mail автора данного скина", &SkinMail},
        {u"Комментарий", u"Оставьте комментарии к данному скину", &SkinComment},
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
