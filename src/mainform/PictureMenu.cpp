// The picture menu of the panel pictures, the taskbar image and the menu buttons.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Modal.h"

#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

// Descriptions and pattern lists alternate, separated by "|", with ";" between the patterns of one
// entry; the first entry lists every file kind at once.
const QString PictureFilter = QStringLiteral(
    "Все графические файлы|*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "Точечные рисунки (*.bmp)|*.bmp|Формат JPEG (*.jpg)|*.jpg;*.jpeg|Формат GIF (*.gif)|*.gif|"
    "Значки (*.ico)|*.ico|Метафайлы Windows (*.emf;*.wmf)|*.emf;*.wmf");
// pictureFilter picks this bitmap-only filter for any TBmpButton.
const QString ButtonFilter = QStringLiteral("Точечные рисунки (*.bmp)|*.bmp");

// One item of the picture menu. slot points at the TMainActions field the built action is stored
// in, and handler is null for separators. A null step connects the handler outside the undo
// history.
struct MenuEntry {
    QAction* TMainActions::*slot;
    const char* name;
    const char16_t* caption;
    void (TMainForm::*handler)();
    const char16_t* step; // the undo step's name; none for a command that edits nothing
};

const MenuEntry PictureMenu[] = {
    {&TMainActions::N8, "N8", u"За&грузить изображение...", &TMainForm::N8Click,
     u"загрузку изображения"},
    {&TMainActions::N9, "N9", u"У&далить изображение...", &TMainForm::N9Click,
     u"удаление изображения"},
    {&TMainActions::N10, "N10", u"-", nullptr, nullptr},
    {&TMainActions::N11, "N11", u"&Центрировать", &TMainForm::N11Click, u"центрирование"},
    {&TMainActions::N12, "N12", u"&Растянуть", &TMainForm::N12Click, u"растягивание"},
    {&TMainActions::N13, "N13", u"-", nullptr, nullptr},
    {&TMainActions::N14, "N14", u"&Прозрачность", &TMainForm::N14Click, u"изменение прозрачности"},
    // The editor's own items after the specified ones: the picture's file outside the editor.
    {&TMainActions::FileItemsSeparator, "FileItemsSeparator", u"-", nullptr, nullptr},
    {&TMainActions::EditExternally, "EditExternally", u"&Изменить во внешней программе",
     &TMainForm::EditExternallyClick, nullptr},
    {&TMainActions::ShowInFolder, "ShowInFolder", u"По&казать в папке",
     &TMainForm::ShowInFolderClick, nullptr},
};

// The three kinds the menu tells apart.
enum class Kind { Panel, Taskbar, Button };

} // namespace

void TMainForm::buildPictureMenu() {
    m_groupImage = new QMenu(this);
    m_groupImage->setObjectName(QStringLiteral("GroupImage"));
    for (const MenuEntry& entry : PictureMenu) {
        const QString caption = QString::fromUtf16(entry.caption);
        // A caption of "-" makes a separator. It still gets its name and its field, so code can
        // show or hide it like a command.
        QAction* action = caption == QLatin1String("-") ? m_groupImage->addSeparator()
                                                        : m_groupImage->addAction(caption);
        action->setObjectName(QLatin1String(entry.name));
        // Commands that change the skin go through connectEdit as one named undo step; the two
        // file commands change nothing and are connected on their own; separators connect nothing.
        if (entry.handler && entry.step)
            connectEdit(action, QString::fromUtf16(entry.step), entry.handler);
        else if (entry.handler)
            connectReported(action, &QAction::triggered, this, entry.handler);
        m_actions.*entry.slot = action;
    }
    // Before each showing, the items are set to fit the context element.
    connectReported(m_groupImage, &QMenu::aboutToShow, this, &TMainForm::GroupImagePopup);

    const auto elements = pictureElements();
    for (QWidget* element : elements) {
        // With the custom policy, the element emits customContextMenuRequested with the point in
        // its own coordinates, which is mapped to the screen for the popup.
        element->setContextMenuPolicy(Qt::CustomContextMenu);
        connectReported(element, &QWidget::customContextMenuRequested, this,
                        [this, element](QPoint at) {
                            // The context element is set before popup, because popup emits
                            // aboutToShow and GroupImagePopup reads it.
                            Image1ContextPopup(element);
                            m_groupImage->popup(element->mapToGlobal(at));
                        });
    }
}

void TMainForm::Image1ContextPopup(QWidget* element) {
    m_contextElement = element;
}

namespace {
Kind kindOf(QWidget* element) {
    // Buttons are told apart by type. Among the images, only the one named "Image4" is the
    // taskbar, and any other widget counts as a panel.
    if (qobject_cast<TBmpButton*>(element))
        return Kind::Button;
    return element->objectName() == QLatin1String("Image4") ? Kind::Taskbar : Kind::Panel;
}

bool hasPicture(QWidget* element) {
    if (auto* button = qobject_cast<TBmpButton*>(element))
        return !button->image().isNull();
    // Any widget that is not a TBmpButton is taken to be a TImage; the menu is attached only to
    // buttons and images.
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

// For the taskbar with a picture, the load, delete and transparency items show enabled; centring,
// stretching and the second separator hide; and Position shows. For a panel without a picture,
// centring and stretching show but are disabled and unchecked, as are delete and transparency.
void TMainForm::GroupImagePopup() {
    if (!m_contextElement)
        return;
    const Kind kind = kindOf(m_contextElement);
    const bool picture = hasPicture(m_contextElement);
    const bool panel = kind == Kind::Panel;
    // image is null except for panels; the lines below read it only after panel and picture, which
    // short-circuit first.
    auto* image = panel ? static_cast<TImage*>(m_contextElement) : nullptr;
    setItem(m_actions.N8, true, true, false);
    setItem(m_actions.N9, true, picture, false);
    m_actions.N10->setVisible(true);
    setItem(m_actions.N11, panel, panel && picture, panel && picture && image->center());
    setItem(m_actions.N12, panel, panel && picture, panel && picture && image->stretch());
    m_actions.N13->setVisible(panel);
    setItem(m_actions.N14, true, picture, picture && isTransparent(m_contextElement));
    // The editor's own items: the picture's file, and the place of the elements that move.
    const bool file = !pictureFile(m_contextElement).isEmpty();
    // An element whose picture was not read from a file, or that has no picture, disables both
    // file items.
    m_actions.EditExternally->setEnabled(file);
    m_actions.ShowInFolder->setEnabled(file);
    m_actions.Position->setVisible(!panel);
    m_groupImage->findChild<QAction*>(QStringLiteral("PositionSeparator"))->setVisible(!panel);
}

void TMainForm::N8Click() {
    if (!m_contextElement)
        return;
    // When the dialog gives no file, nothing is loaded.
    if (const auto file = Modal().openPicture(this, QStringLiteral("Загрузка изображения..."),
                                              pictureFilter(m_contextElement)))
        loadPicture(m_contextElement, *file);
}

const QString& TMainForm::pictureFilter(const QWidget* element) {
    return qobject_cast<const TBmpButton*>(element) ? ButtonFilter : PictureFilter;
}

void TMainForm::loadPicture(QWidget* element, const QString& file) {
    if (auto* button = qobject_cast<TBmpButton*>(element))
        button->loadImage(file);
    else if (auto* image = qobject_cast<TImage*>(element))
        image->loadFromFile(file);
}

void TMainForm::N9Click() {
    // Nothing is deleted without a context element, or when the answer is anything but Yes.
    if (!m_contextElement ||
        Modal().messageBox(this,
                           QStringLiteral("Вы действительно хотите удалить выбранное изображение?"),
                           QStringLiteral("Удалить изображение?"), TMsgIcon::Question,
                           TMsgButtons::YesNo) != TMsgResult::Yes)
        return;
    if (auto* button = qobject_cast<TBmpButton*>(m_contextElement))
        button->setImage(QImage());
    else if (auto* image = qobject_cast<TImage*>(m_contextElement))
        image->clearPicture();
}

void TMainForm::N11Click() {
    if (auto* image = qobject_cast<TImage*>(m_contextElement)) {
        // Each toggle flips the element's setting and sets the check from the value read back, so
        // the item shows what the element now holds.
        image->setCenter(!image->center());
        setCheck(m_actions.N11, image->center());
    }
}

void TMainForm::N12Click() {
    if (auto* image = qobject_cast<TImage*>(m_contextElement)) {
        image->setStretch(!image->stretch());
        setCheck(m_actions.N12, image->stretch());
    }
}

void TMainForm::N14Click() {
    if (auto* button = qobject_cast<TBmpButton*>(m_contextElement)) {
        button->setTransparent(!button->transparent());
        setCheck(m_actions.N14, button->transparent());
    } else if (auto* image = qobject_cast<TImage*>(m_contextElement)) {
        image->setTransparent(!image->transparent());
        setCheck(m_actions.N14, image->transparent());
    }
}

QString TMainForm::pictureFile(const QWidget* element) {
    // A button's file is looked up from its image, a TImage's from its picture; any other widget
    // has none.
    if (auto* button = qobject_cast<const TBmpButton*>(element))
        return TPicture::sourceOf(button->image());
    if (auto* image = qobject_cast<const TImage*>(element))
        return image->picture().sourceFile();
    return {};
}

void TMainForm::EditExternallyClick() {
    const QString file = pictureFile(m_contextElement);
    if (!file.isEmpty())
        Modal().shellOpen(this, QUrl::fromLocalFile(file).toString(), {});
}

void TMainForm::ShowInFolderClick() {
    const QString file = pictureFile(m_contextElement);
    if (!file.isEmpty())
        Modal().shellOpen(this, QUrl::fromLocalFile(QFileInfo(file).absolutePath()).toString(), {});
}
