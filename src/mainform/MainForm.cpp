#include "mainform/MainForm.h"

#include "controls/BmpButton.h"
#include "platform/Application.h"
#include "platform/Cursors.h"
#include "platform/Image.h"
#include "platform/WidgetFont.h"
#include "platform/core/Errors.h"
#include "mainform/SkinLoading.h"
#include "skin/core/SkinKeys.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>

TMainForm::TMainForm(QWidget* parent, bool runFormCreate, const QString& startSkin)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_startSkin(startSkin) {
    setObjectName(QStringLiteral("MainForm"));
    buildWindow();
    buildCaptions();
    buildPanels();
    buildButtons();
    buildMainMenu();
    buildPictureMenu();
    buildTextMenu();
    buildSizeHints();
    connectDragging();
    connectArrangement();
    connectFolding();
    if (runFormCreate)
        runReported([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::buildWindow() {
    setWindowTitle(QStringLiteral("Тессарин для игры Зелвора 4"));
    setWindowIcon(QIcon(QStringLiteral(":/tessarin.svg")));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->setFixedSize(800, 600);
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWidgetFont(m_client, designFont());
    setColor(clBtnFace);
}

void TMainForm::setColor(TColor color) {
    m_color = color;
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, colorToQColor(color));
    palette.setColor(QPalette::Button, colorToQColor(color));
    m_client->setPalette(palette);
}

void TMainForm::setDialogs(TChSkin* chooser, TAbt* about) {
    m_chooser = chooser;
    m_about = about;
}

// One walk over the children indexes every name; a name made or reused later is looked up.
template <class T> T* TMainForm::named(const QString& name) const {
    if (m_named.isEmpty())
        for (QObject* child : findChildren<QObject*>())
            if (!child->objectName().isEmpty() && !m_named.contains(child->objectName()))
                m_named.insert(child->objectName(), child);
    if (T* known = qobject_cast<T*>(m_named.value(name).data()))
        return known;
    T* found = findChild<T*>(name);
    if (found)
        m_named.insert(name, found);
    return found;
}

TImage* TMainForm::image(const QString& name) const {
    return named<TImage>(name);
}

QGroupBox* TMainForm::groupBox(const QString& name) const {
    return named<QGroupBox>(name);
}

TBmpButton* TMainForm::button(const QString& name) const {
    return named<TBmpButton>(name);
}

QLabel* TMainForm::caption(const QString& name) const {
    return named<QLabel>(name);
}

void TMainForm::FormCreate() {
    GameDir = QDir::toNativeSeparators(QDir::currentPath());
    ConfigIni = std::make_unique<TIniFile>(GameDir + QStringLiteral("\\Config.ini"));
    const QString key = QStringLiteral("Skin");
    const QString skin =
        !m_startSkin.isEmpty()
            ? m_startSkin
            : ConfigIni->ReadString(skinkeys::Options, key, QStringLiteral("Keramik.zvs"));
    // A value of nothing but blanks would name the Skins folder itself.
    if (skin.trimmed().isEmpty())
        throw TError(QStringLiteral("Config.ini names no skin file: [Options] Skin is empty"));
    LoadSkin(*this, skinsFilePath(GameDir, skin, skinkeys::Options, key));
    installCursor(crHandPoint, handPointCursor());
}

QCursor handPointCursor() {
    return QCursor(QPixmap(QStringLiteral(":/MSHand.xpm")), 0, 0);
}
