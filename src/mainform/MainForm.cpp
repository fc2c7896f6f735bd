/*
 * Builds the main window's mock-up and menus, then optionally starts the editor on a skin. The
 * constructor keeps a fixed order: the client area first, since every control and font hangs on
 * it, then the controls, the menus and the handlers that reach them, and FormCreate last, once
 * everything a loaded skin touches exists. The accessors find a catalogue entry's control through
 * the number its name ends in, which is the control's slot index. FormCreate binds the game folder
 * and Config.ini, loads the chosen skin and restarts the undo history from that state.
 */
#include "mainform/MainForm.h"

#include "controls/BmpButton.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/Cursors.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/WidgetFont.h"
#include "platform/base/Errors.h"
#include "skin/core/Elements.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinKeys.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScopeGuard>
#include <QUndoStack>

TMainForm::TMainForm(QWidget* parent, bool runFormCreate, const QString& startSkin)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_startSkin(startSkin) {
    // The mock-up's texts are measured once, in the fonts of the skin it starts with.
    const TLabelLayoutHold labels;
    setObjectName(QStringLiteral("MainForm"));
    buildWindow();
    buildCaptions();
    buildPanels();
    buildButtons();
    buildMainMenu();
    buildEditMenu();
    buildPictureMenu();
    buildTextMenu();
    buildPlacement();
    buildSizeHints();
    buildLiveReload();
    connectDragging();
    connectDropping();
    connectArrangement();
    connectFolding();
    // With runFormCreate false nothing is bound: gameDir() stays empty and configIni() returns
    // null until something sets them.
    if (runFormCreate)
        runReported([this] { FormCreate(); });
}

TMainForm::~TMainForm() {
    // The history clears its stack as it goes; nothing of a window half taken apart may
    // hear of it.
    undoStack()->disconnect(this);
}

void TMainForm::buildWindow() {
    // The mark shows while the skin differs from the one last loaded or saved.
    setWindowTitle(QStringLiteral("Тессарин для игры Зелвора 4[*]"));
    setWindowIcon(QIcon(QStringLiteral(":/tessarin.svg")));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->setFixedSize(elements::ScreenSize);
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);
    // The fixed-size constraint makes the window take the size of its content and stops the user
    // resizing it, so the client area stays at ScreenSize.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWidgetFont(m_client, designFont());
    // setColor writes into the client area's palette, so it can run only once m_client exists.
    setColor(clBtnFace);
}

void TMainForm::setColor(TColor color) {
    // The Window role, which the auto-filled background uses, and the Button role both take the
    // colour; m_color keeps it for the Color property.
    m_color = color;
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, colorToQColor(color));
    palette.setColor(QPalette::Button, colorToQColor(color));
    m_client->setPalette(palette);
}

void TMainForm::setDialogs(QDialog* chooser, QDialog* about) {
    m_chooser = chooser;
    m_about = about;
}

// Walks back from the end over the trailing digits, so "BmpButton10" leaves "10" and gives 10. A
// name without trailing digits leaves an empty string, which toUInt turns into 0, the slot that
// stays empty.
size_t TMainForm::componentNumber(const char* control) {
    const char* digits = control + qstrlen(control);
    while (digits > control && digits[-1] >= '0' && digits[-1] <= '9')
        --digits;
    return size_t(QByteArray(digits).toUInt());
}

QGroupBox* TMainForm::groupBox(const elements::Panel& panel) const {
    return groupBox(panel.groupBox);
}

QGroupBox* TMainForm::groupBox(const char* control) const {
    return m_groupBoxes.at(componentNumber(control));
}

TImage* TMainForm::picture(const elements::Panel& panel) const {
    return m_images.at(componentNumber(panel.image));
}

TBmpButton* TMainForm::button(const elements::Button& button) const {
    return m_buttons.at(componentNumber(button.control));
}

// Captions are matched by control name, and m_captions is filled in the order of
// elements::Captions, so the index found there is the label's slot. Callers must pass an entry of
// that catalogue.
QLabel* TMainForm::caption(const elements::Caption& caption) const {
    for (size_t i = 0; i < elements::Captions.size(); ++i)
        if (qstrcmp(elements::Captions[i].control, caption.control) == 0)
            return m_captions[i];
    Q_UNREACHABLE();
    return nullptr;
}

void TMainForm::FormCreate() {
    m_gameDir = QDir::toNativeSeparators(QDir::currentPath());
    m_configIni = std::make_unique<TIniFile>(m_gameDir + QStringLiteral("\\Config.ini"));
    const QString& key = skinkeys::Skin;
    const QString skin = !m_startSkin.isEmpty() ? m_startSkin
                                                : m_configIni->ReadString(skinkeys::Options, key,
                                                                          skinkeys::DefaultSkin);
    // A value of nothing but blanks would name the Skins folder itself.
    if (skin.trimmed().isEmpty())
        throw TError(QStringLiteral("Config.ini names no skin file: [Options] Skin is empty"));
    // The skin the editor starts with is where the history begins, also when it failed.
    const auto start = qScopeGuard([this] {
        // The guard runs when FormCreate ends, whether LoadSkin returns or throws, so the history
        // restarts and the pictures are watched either way.
        undoStack()->clear();
        watchPictures();
    });
    LoadSkin(*this, skinsFilePath(m_gameDir, skin, skinkeys::Options, key));
    // Reached only when LoadSkin returns; if it throws, the stock hand pointer stays.
    installCursor(crHandPoint, handPointCursor());
}

QCursor handPointCursor() {
    return QCursor(QPixmap(QStringLiteral(":/MSHand.xpm")), 0, 0);
}
