#pragma once

#include "mainform/EditHistory.h"
#include "platform/Modal.h"
#include "platform/base/Color.h"
#include "platform/base/Fonts.h"
#include "platform/files/IniFile.h"
#include "skin/core/Skin.h"

#include <QMainWindow>
#include <QSet>
#include <array>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QUndoStack;
class TBmpButton;
class QDialog;
class TImage;
class TPlacementMarks;
class TCoordinatesLabel;
class TFileWatch;
class TMenuBarNote;

namespace elements {
struct Panel;
struct Button;
struct Caption;
} // namespace elements

// Every menu item of the window, by its component name. Separators and submenus are items
// too: tests and the menu rules reach them like the commands.
struct TMainActions {
    // File (N1 is the menu itself).
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr,
            *N6 = nullptr, *N7 = nullptr;
    // Extra: the taskbar submenu (N20), the buttons submenu (N22), the author information.
    QAction *N19 = nullptr, *N20 = nullptr, *N24 = nullptr, *N21 = nullptr, *N23 = nullptr,
            *N25 = nullptr, *N26 = nullptr, *N22 = nullptr, *N31 = nullptr, *N29 = nullptr,
            *N30 = nullptr, *N28 = nullptr, *N33 = nullptr, *N27 = nullptr, *N32 = nullptr,
            *N35 = nullptr, *N34 = nullptr, *N36 = nullptr;
    // Edit: undo and redo.
    QAction *EditMenu = nullptr, *Undo = nullptr, *Redo = nullptr;
    // File: skins in zip archives.
    QAction *ImportArchive = nullptr, *ExportArchive = nullptr;
    // Placement: "Положение..." of the picture and text menus, snapping in the Extra menu.
    QAction *Position = nullptr, *TextPosition = nullptr, *Snapping = nullptr;
    // The picture menu's file items.
    QAction *FileItemsSeparator = nullptr, *EditExternally = nullptr, *ShowInFolder = nullptr;
    // "?"
    QAction *N17 = nullptr, *N18 = nullptr;
    // The picture menu.
    QAction *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *N11 = nullptr, *N12 = nullptr,
            *N13 = nullptr, *N14 = nullptr;
    // The text menu.
    QAction *N15 = nullptr, *N16 = nullptr;
};

// The main window: a full-size mock-up of the game's main screen. The skin being edited is
// the state of its controls plus the three description strings.
class TMainForm : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor)

public:
    // Window and accessors (MainForm.cpp).
    //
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

    // Start-up: captures the game folder, binds Config.ini, applies the current skin and
    // installs the hand pointer.
    void FormCreate();

    // The windows made after this one; menu commands show them.
    void setDialogs(QDialog* chooser, QDialog* about);

    // The game folder (Windows spelling) and its Config.ini, bound by FormCreate.
    const QString& gameDir() const { return m_gameDir; }
    void setGameDir(const QString& dir) { m_gameDir = dir; }
    TIniFile* configIni() const { return m_configIni.get(); }

    // The skin the mock-up shows, as a value: what a save writes (Skin.cpp).
    TSkin skin() const;
    // Sets the parts `parts` of the mock-up's skin to those of `skin`.
    void applySkin(const TSkin& skin, const TSkinParts& parts = TSkinParts().set());

    // Undo and redo (Undo.cpp). Every edit of the skin is one step; the clean step is the
    // skin as last loaded or saved.
    TEditHistory& history() const { return *m_history; }
    QUndoStack* undoStack() const;
    TEditState editState() const;
    void UndoClick();
    void RedoClick();

    const TSkinAbout& authorInfo() const { return m_authorInfo; }
    void setAuthorInfo(const TSkinAbout& info) { m_authorInfo = info; }

    // The top of the menu-button row: a panel may not unfold down to it.
    int unfoldLimit() const { return m_unfoldLimit; }
    void setUnfoldLimit(int limit) { m_unfoldLimit = limit; }

    // The design controls by component number: groupBoxes()[1] .. [12], images()[1] .. [13]
    // (images()[4] is the taskbar), buttons()[1] .. [10]. Index 0 stays empty.
    const std::array<QGroupBox*, 13>& groupBoxes() const { return m_groupBoxes; }
    const std::array<TImage*, 14>& images() const { return m_images; }
    const std::array<TBmpButton*, 11>& buttons() const { return m_buttons; }
    TImage* taskbar() const { return m_images[4]; }
    QLabel* usernameLabel() const { return m_captions[0]; }
    QLabel* dateLabel() const { return m_captions[1]; }
    QLabel* label45() const { return m_captions[2]; }

    // The control that stands for an entry of the element catalogue.
    QGroupBox* groupBox(const elements::Panel& panel) const;
    TImage* picture(const elements::Panel& panel) const;
    TBmpButton* button(const elements::Button& button) const;
    QLabel* caption(const elements::Caption& caption) const;
    // A group box as a catalogue order names it ("GroupBox2").
    QGroupBox* groupBox(const char* control) const;

    // The menus and their items.
    QMenuBar* mainMenu1() const { return m_mainMenu1; }
    QMenu* groupImage() const { return m_groupImage; } // the picture menu
    QMenu* textPopup() const { return m_textPopup; }   // the text menu
    const TMainActions& actions() const { return m_actions; }

    // File menu, and the author and About items (FileMenu.cpp).
    void N1Click(); // the File menu opens: the save-enabling rule
    void N2Click(); // start the game
    void N4Click(); // open a skin through the chooser
    void N7Click(); // exit
    bool FormCloseQuery();
    void N36Click(); // author information
    void N18Click(); // About

    // Save (SkinSaving.cpp); the load is LoadSkin (SkinLoading.h).
    void N5Click();

    // Skins in zip archives (Archives.cpp).
    void ImportArchiveClick();
    void ExportArchiveClick();
    // Imports every skin of the archive `file` (asking before one replaces a skin of the
    // same name) and applies the first one written; a .zip dropped on the window does this.
    void importArchive(const QString& file);
    // The skin file (in Skins) the chooser selects when it opens next, once; empty for its
    // first entry.
    QString takeSkinToSelect() { return std::exchange(m_skinToSelect, QString()); }
    // The name of the skin last loaded whole or saved; empty before either.
    const QString& skinName() const { return m_skinName; }
    void setSkinName(const QString& name) { m_skinName = name; }
    // The note at the right end of the menu bar that says a command is done.
    TMenuBarNote* doneNote() const { return m_doneNote; }

    // Picture menu (PictureMenu.cpp), acting on the context element.
    void Image1ContextPopup(QWidget* element);
    void GroupImagePopup();
    void N8Click();             // load a picture
    void N9Click();             // delete the picture
    void N11Click();            // centring
    void N12Click();            // stretching
    void N14Click();            // transparency
    void EditExternallyClick(); // the picture's file in the desktop's program for it
    void ShowInFolderClick();   // the folder of the picture's file
    // The file an element's picture was read from; empty when it was not read from one.
    static QString pictureFile(const QWidget* element);
    QWidget* contextElement() const { return m_contextElement; }
    // The file kinds a picture element takes, as the open dialog's filter.
    static const QString& pictureFilter(const QWidget* element);
    // Loads `file` into a picture element as "Загрузить" does (throws on failure).
    void loadPicture(QWidget* element, const QString& file);
    // A file dropped onto a picture element (Dropping.cpp): loaded as one undo step.
    void dropPicture(QWidget* element, const QString& file);

    // Text menu (TextMenu.cpp), acting on the context text element (a caption text or this
    // window).
    void UsernameLabelContextPopup(QWidget* element);
    void N15Click(); // font
    void N16Click(); // colour
    QWidget* contextTextElement() const { return m_contextTextElement; }

    // Dragging (Dragging.cpp): the fourteen draggable elements share the press and release
    // handlers; each kind of element has its move handler. x and y are relative to the
    // element's corner.
    void BmpButton1MouseDown(QWidget* element, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             int x, int y);
    void BmpButton1MouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    void Image4MouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    void UsernameLabelMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    void BmpButton1MouseUp(QWidget* element, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                           int x, int y);
    bool dragActive() const { return m_dragActive; }
    // The button whose press began the drag under way.
    Qt::MouseButton dragButton() const { return m_dragButton; }
    QPoint grabPoint() const { return {m_grabX, m_grabY}; }

    // Arrangement commands of the Extra menu (Arrangement.cpp): the taskbar image ...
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

    // Exact placement (Placement.cpp, Snapping.cpp). The current element is the last of the
    // fourteen draggable elements pressed; the arrow keys move it, by 10 with Shift.
    QWidget* currentElement() const;
    void setCurrentElement(QWidget* element);
    void moveCurrentBy(int dx, int dy);
    void ImagePositionClick(); // "Положение..." of the picture menu's element
    void TextPositionClick();  // ... of the text menu's caption
    bool snapping() const;
    void SnappingClick();
    // The draggable element `widget` is or lies in, if any.
    QWidget* draggableAt(QWidget* widget) const;
    TPlacementMarks* placementMarks() const { return m_marks; }

    // Live reload (LiveReload.cpp): the files the pictures were read from are watched; one
    // saved by another program is read again as one undo step.
    void watchPictures();
    void PictureFileChanged(const QString& file);
    TFileWatch* pictureWatch() const { return m_pictureWatch; }

    // Panel folding (Folding.cpp): a click on a panel's title line or frame folds or
    // unfolds it.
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

    // Size hints (SizeHints.cpp): a pointer move over a panel picture sets the window's hint
    // text, which the panel pictures show as their tooltip.
    void Image1MouseMove(TImage* picture);
    const QString& hint() const { return m_hint; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildCaptions();
    void buildPanels();
    void buildPanel(int index);
    void buildButtons();
    void buildMainMenu();
    void buildEditMenu();
    void buildPlacement();
    std::array<QWidget*, 14> draggables() const;
    void moveByPointer(QWidget* element, Qt::KeyboardModifiers shift, int x, int y);
    QPoint snapped(QWidget* element, QPoint to);
    void placed(QWidget* element);
    void placeByNumbers(QWidget* element);
    // Connects a menu item to a command whose changes to the skin are one undo step.
    void connectEdit(QAction* item, const QString& step, void (TMainForm::*command)());
    void applyEditView(const TEditView& view);
    void buildPictureMenu();
    void buildTextMenu();
    void buildSizeHints();
    void buildLiveReload();
    // The panel pictures, the taskbar image and the menu buttons.
    QList<QWidget*> pictureElements() const;
    void reloadPictures(const QList<QWidget*>& targets, const QString& file);
    void connectDragging();
    void connectDropping();
    void connectArrangement();
    void connectFolding();
    void foldOrUnfold(int groupBox);
    // The number a catalogue's control name ends in ("BmpButton10": 10).
    static size_t componentNumber(const char* control);

    // Window.
    QWidget* m_client = nullptr;
    QString m_startSkin;
    TColor m_color = clBtnFace;
    QDialog* m_chooser = nullptr; // the skin chooser
    QDialog* m_about = nullptr;
    QString m_gameDir;
    std::unique_ptr<TIniFile> m_configIni;
    TSkinAbout m_authorInfo;
    int m_unfoldLimit = 0;
    std::unique_ptr<TEditHistory> m_history;
    QString m_skinToSelect;
    QString m_skinName;

    // Design controls.
    std::array<QGroupBox*, 13> m_groupBoxes{};
    std::array<TImage*, 14> m_images{};
    std::array<TBmpButton*, 11> m_buttons{};
    std::array<QLabel*, 3> m_captions{}; // in the order of elements::Captions

    // Menus.
    QMenuBar* m_mainMenu1 = nullptr;
    QMenu* m_groupImage = nullptr;
    QMenu* m_textPopup = nullptr;
    TMainActions m_actions;
    TMenuBarNote* m_doneNote = nullptr;

    // Picture and text menus.
    QWidget* m_contextElement = nullptr;
    QWidget* m_contextTextElement = nullptr;
    // The font and colour choosers start from the last confirmed choice.
    TFontChoice m_fontDialog{QFont(DesignFontFace, DesignFontPoints), clWindowText};
    TColor m_colorDialog = clBlack;

    // Dragging.
    bool m_dragActive = false;
    Qt::MouseButton m_dragButton = Qt::NoButton;
    int m_grabX = 0;
    int m_grabY = 0;
    std::optional<TEditState> m_dragStart; // the state at the press, for the drag's step

    // Size hints.
    QString m_hint;

    // Placement.
    TPlacementMarks* m_marks = nullptr;
    TCoordinatesLabel* m_coordinates = nullptr;

    // Live reload.
    TFileWatch* m_pictureWatch = nullptr;
    QSet<QString> m_confinedFiles;   // read with the skin: only inside the game folders
    QSet<QString> m_unreadableFiles; // failed to read again, and the user was told
};

// One undo step around an edit: the state before it is read at the start, and the step is
// pushed at the end, also when the edit ends half-way by an error.
class TEditStep {
public:
    TEditStep(TMainForm& form, QString text);
    ~TEditStep();
    TEditStep(const TEditStep&) = delete;
    TEditStep& operator=(const TEditStep&) = delete;

private:
    TMainForm& m_form;
    QString m_text;
    TEditState m_before;
};

// The hand pointer drawn by this program, installed in place of the stock one.
QCursor handPointCursor();
