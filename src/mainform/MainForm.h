#pragma once

#include "platform/Modal.h"
#include "platform/core/Color.h"
#include "platform/core/Fonts.h"
#include "platform/core/IniFile.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class TBmpButton;
class TChSkin;
class TAbt;
class TImage;

// The main window: a full-size mock-up of the game's main screen. The skin being edited is
// the state of its controls plus the three description strings.
class TMainForm : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor)

public:
    // `runFormCreate` false leaves the window in its design state (for tests and tools).
    // `startSkin`, a skin file's name in Skins, is applied instead of the one Config.ini
    // names (a skin opened from the command line).
    explicit TMainForm(QWidget* parent = nullptr, bool runFormCreate = true,
                       const QString& startSkin = {});
    ~TMainForm() override;

    // The 800 x 600 client area: every element's geometry is in its coordinates.
    QWidget* clientArea() const { return m_client; }

    TColor color() const { return m_color; }
    void setColor(TColor color);

    // Lookup by component name ("GroupBox2", "Image1", "BmpButton10" ...).
    TImage* image(const QString& name) const;
    QGroupBox* groupBox(const QString& name) const;
    TBmpButton* button(const QString& name) const;
    QLabel* caption(const QString& name) const;

    // Start-up: captures the game folder, binds Config.ini, applies the current skin and
    // installs the hand pointer.
    void FormCreate();

    // The windows made after this one; menu commands show them.
    void setDialogs(TChSkin* chooser, TAbt* about);

    // Main menu commands.
    void N1Click(); // the File menu opens: the save-enabling rule
    void N2Click(); // start the game
    void N4Click(); // open a skin through the chooser
    void N5Click(); // save the skin
    void N7Click(); // exit
    bool FormCloseQuery();
    void N36Click(); // author information
    void N18Click(); // About

    // Picture menu commands, acting on ContextElement.
    void Image1ContextPopup(QWidget* element);
    void GroupImagePopup();
    void N8Click();  // load a picture
    void N9Click();  // delete the picture
    void N11Click(); // centring
    void N12Click(); // stretching
    void N14Click(); // transparency
    QWidget* ContextElement = nullptr;

    // Text menu commands, acting on ContextTextElement (a caption text or this window).
    void UsernameLabelContextPopup(QWidget* element);
    void N15Click(); // font
    void N16Click(); // colour
    QWidget* ContextTextElement = nullptr;

    // Allowed-size hints: a pointer move over a panel picture sets the window's hint text,
    // which the panel pictures show as their tooltip.
    void Image1MouseMove(TImage* picture);
    QString Hint;

    // Dragging: the fourteen draggable elements share the press and release handlers; each
    // kind of element has its move handler. x and y are relative to the element's corner.
    void BmpButton1MouseDown(QWidget* element, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             int x, int y);
    void BmpButton1MouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    void Image4MouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    void UsernameLabelMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    void BmpButton1MouseUp(QWidget* element, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                           int x, int y);
    bool DragActive = false;
    int GrabX = 0;
    int GrabY = 0;

    // Arrangement commands of the Extra menu: the taskbar image ...
    void N24Click(); // to the left edge
    void N21Click(); // centred
    void N23Click(); // to the right edge
    void N26Click(); // to the bottom edge
    // ... the menu buttons ...
    void N31Click(); // packed from the left edge
    void N29Click(); // packed and centred
    void N30Click(); // packed against the right edge
    void N33Click(); // to the Start button's Top
    void N27Click(); // to the taskbar image's Top
    void N32Click(); // to the bottom edge
    // ... and both together.
    void N35Click(); // packed and centred as one row

    // Panel folding: a click on a panel's title line or frame folds or unfolds it.
    void GroupBox2Click();
    void GroupBox3Click();
    void GroupBox9Click();
    void GroupBox1Click();
    void GroupBox5Click();
    void GroupBox4Click();
    void GroupBox7Click();
    void GroupBox8Click();
    void GroupBox10Click();
    void GroupBox11Click();
    void GroupBox12Click();

    // Skin state beyond the controls.
    QString GameDir;
    std::unique_ptr<TIniFile> ConfigIni;
    QString SkinAuthor;
    QString SkinMail;
    QString SkinComment;
    int UnfoldLimit = 0;

    // Design controls, by their component names.
    std::array<QGroupBox*, 13> GroupBox{};   // GroupBox[1] .. GroupBox[12]
    std::array<TImage*, 14> Image{};         // Image[1] .. Image[13]; Image[4] is the taskbar
    std::array<TBmpButton*, 11> BmpButton{}; // BmpButton[1] .. BmpButton[10]
    QLabel* UsernameLabel = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* Label45 = nullptr;

    // Menus.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* GroupImage = nullptr;
    QHash<QString, QAction*> N; // menu items by component name ("N5")
    QMenu* TextPopup = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildCaptions();
    void buildPanels();
    void buildPanel(int index);
    void buildButtons();
    void buildMainMenu();
    void buildPictureMenu();
    void buildTextMenu();
    void buildSizeHints();
    void connectDragging();
    void connectArrangement();
    void connectFolding();
    void foldOrUnfold(int groupBox);

    // Finds a named component once; loading and saving look up each one by name.
    template <class T> T* named(const QString& name) const;

    QWidget* m_client = nullptr;
    QString m_startSkin;
    mutable QHash<QString, QPointer<QObject>> m_named;
    TColor m_color = clBtnFace;
    TChSkin* m_chooser = nullptr;
    TAbt* m_about = nullptr;
    // The font and colour choosers start from the last confirmed choice.
    TFontChoice m_fontDialog{QFont(DesignFontFace, DesignFontPoints), clWindowText};
    TColor m_colorDialog = clBlack;
};

// The hand pointer drawn by this program, installed in place of the stock one.
QCursor handPointCursor();
