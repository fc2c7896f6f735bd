// The picture menu of the panel pictures, the taskbar image and the menu buttons.
#include "controls/BmpButton.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "mainform/MainForm.h"

#include <QMenu>

namespace {

const QString PictureFilter = QStringLiteral(
    "Все графические файлы|*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "Точечные рисунки (*.bmp)|*.bmp|Формат JPEG (*.jpg)|*.jpg;*.jpeg|Формат GIF (*.gif)|*.gif|"
    "Значки (*.ico)|*.ico|Метафайлы Windows (*.emf;*.wmf)|*.emf;*.wmf");
const QString ButtonFilter = QStringLiteral("Точечные рисунки (*.bmp)|*.bmp");

struct MenuEntry {
    const char* name;
    const char16_t* caption;
    void (TMainForm::*handler)();
};

const MenuEntry PictureMenu[] = {
    {"N8", u"За&грузить изображение...", &TMainForm::N8Click},
    {"N9", u"У&далить изображение...", &TMainForm::N9Click},
    {"N10", u"-", nullptr},
    {"N11", u"&Центрировать", &TMainForm::N11Click},
    {"N12", u"&Растянуть", &TMainForm::N12Click},
    {"N13", u"-", nullptr},
    {"N14", u"&Прозрачность", &TMainForm::N14Click},
};

// The three kinds the menu tells apart.
enum class Kind { Panel, Taskbar, Button };

} // namespace

void TMainForm::buildPictureMenu() {
    GroupImage = new QMenu(this);
    GroupImage->setObjectName(QStringLiteral("GroupImage"));
    for (const MenuEntry& entry : PictureMenu) {
        const QString caption = QString::fromUtf16(entry.caption);
        QAction* action = caption == QLatin1String("-") ? GroupImage->addSeparator()
                                                        : GroupImage->addAction(caption);
        action->setObjectName(QLatin1String(entry.name));
        if (entry.handler)
            connect(action, &QAction::triggered, this, entry.handler);
        N.insert(QLatin1String(entry.name), action);
    }
    connect(GroupImage, &QMenu::aboutToShow, this, &TMainForm::GroupImagePopup);

    QList<QWidget*> elements;
    for (size_t i = 1; i < Image.size(); ++i)
        elements << Image[i];
    for (size_t i = 1; i < BmpButton.size(); ++i)
        elements << BmpButton[i];
    for (QWidget* element : std::as_const(elements)) {
        element->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(element, &QWidget::customContextMenuRequested, this, [this, element](QPoint at) {
            Image1ContextPopup(element);
            GroupImage->popup(element->mapToGlobal(at));
        });
    }
}

void TMainForm::Image1ContextPopup(QWidget* element) {
    ContextElement = element;
}

namespace {
Kind kindOf(QWidget* element) {
    if (qobject_cast<TBmpButton*>(element))
        return Kind::Button;
    return element->objectName() == QLatin1String("Image4") ? Kind::Taskbar : Kind::Panel;
}

bool hasPicture(QWidget* element) {
    if (auto* button = qobject_cast<TBmpButton*>(element))
        return !button->image().isNull();
    return static_cast<TImage*>(element)->picture().hasGraphic();
}

bool isTransparent(QWidget* element) {
    if (auto* button = qobject_cast<TBmpButton*>(element))
        return button->transparent();
    return static_cast<TImage*>(element)->transparent();
}

// A check mark shows only when checked, as on Windows menus; an unchecked item draws no box.
void setCheck(QAction* item, bool checked) {
    item->setCheckable(checked);
    item->setChecked(checked);
}

void setItem(QAction* item, bool visible, bool enabled, bool checked) {
    item->setVisible(visible);
    item->setEnabled(enabled);
    setCheck(item, checked);
}
} // namespace

void TMainForm::GroupImagePopup() {
    if (!ContextElement)
        return;
    const Kind kind = kindOf(ContextElement);
    const bool picture = hasPicture(ContextElement);
    const bool panel = kind == Kind::Panel;
    auto* image = panel ? static_cast<TImage*>(ContextElement) : nullptr;
    setItem(N.value(QStringLiteral("N8")), true, true, false);
    setItem(N.value(QStringLiteral("N9")), true, picture, false);
    N.value(QStringLiteral("N10"))->setVisible(true);
    setItem(N.value(QStringLiteral("N11")), panel, panel && picture,
            panel && picture && image->center());
    setItem(N.value(QStringLiteral("N12")), panel, panel && picture,
            panel && picture && image->stretch());
    N.value(QStringLiteral("N13"))->setVisible(panel);
    setItem(N.value(QStringLiteral("N14")), true, picture,
            picture && isTransparent(ContextElement));
}

void TMainForm::N8Click() {
    if (auto* button = qobject_cast<TBmpButton*>(ContextElement)) {
        if (const auto file =
                Modal().openPicture(this, QStringLiteral("Загрузка изображения..."), ButtonFilter))
            button->loadImage(*file);
    } else if (auto* image = qobject_cast<TImage*>(ContextElement)) {
        if (const auto file =
                Modal().openPicture(this, QStringLiteral("Загрузка изображения..."), PictureFilter))
            image->loadFromFile(*file);
    }
}

void TMainForm::N9Click() {
    if (!ContextElement ||
        Modal().messageBox(this,
                           QStringLiteral("Вы действительно хотите удалить выбранное изображение?"),
                           QStringLiteral("Удалить изображение?"), TMsgIcon::Question,
                           TMsgButtons::YesNo) != TMsgResult::Yes)
        return;
    if (auto* button = qobject_cast<TBmpButton*>(ContextElement))
        button->setImage(QImage());
    else if (auto* image = qobject_cast<TImage*>(ContextElement))
        image->clearPicture();
}

void TMainForm::N11Click() {
    if (auto* image = qobject_cast<TImage*>(ContextElement)) {
        image->setCenter(!image->center());
        setCheck(N.value(QStringLiteral("N11")), image->center());
    }
}

void TMainForm::N12Click() {
    if (auto* image = qobject_cast<TImage*>(ContextElement)) {
        image->setStretch(!image->stretch());
        setCheck(N.value(QStringLiteral("N12")), image->stretch());
    }
}

void TMainForm::N14Click() {
    if (auto* button = qobject_cast<TBmpButton*>(ContextElement)) {
        button->setTransparent(!button->transparent());
        setCheck(N.value(QStringLiteral("N14")), button->transparent());
    } else if (auto* image = qobject_cast<TImage*>(ContextElement)) {
        image->setTransparent(!image->transparent());
        setCheck(N.value(QStringLiteral("N14")), image->transparent());
    }
}
