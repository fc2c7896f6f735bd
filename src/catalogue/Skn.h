#pragma once

#include "platform/Forms.h"

class QAction;
class QKeyEvent;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TLabel;
class TLinkLabel;
class TMainForm;

// The address of the game's page of skins to download: host and path.
extern const QString SkinDownloadHost;
extern const QString SkinDownloadPath;

// "mailto:" + address + "?subject=" + subject, both percent-encoded as a URL needs, so that
// a name holding "&", "#", "?" or blanks stays the subject. Plain addresses and ASCII names
// come out as they are.
QString skinMailLink(const QString& address, const QString& subject);

// What the chooser builds when first shown.
struct TChSkinControls {
    TLabel* Label6 = nullptr;
    QListWidget* ListBox1 = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    TLinkLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton *Button2 = nullptr, *Button1 = nullptr, *Button3 = nullptr;
    TLabel* Label7 = nullptr;
    QAction* SearchExecute = nullptr;
};

// The skin chooser: lists the skins installed in the game's Skins folder with their
// descriptions, opens one in the editor and links to the author and to more skins.
class TChSkin : public TLateDialog<TChSkinControls> {
    Q_OBJECT
public:
    explicit TChSkin(TMainForm* mainForm);
    ~TChSkin() override;

    void FormActivate();
    void SearchExecuteExecute();
    void ListBox1Click();
    void Button2Click(); // open the selected skin
    void Label4Click();  // write to the author
    void Button1Click(); // the download page
    void Button3Click(); // close
    bool ListBox1KeyDown(QKeyEvent* event);
    bool FormKeyDown(QKeyEvent* event);

    // The game path of the selected entry's skin file; empty when nothing is selected.
    QString selectedSkinFile() const;

    TLabel* Label6() const { return controls().Label6; }
    QListWidget* ListBox1() const { return controls().ListBox1; }
    TLabel* Label1() const { return controls().Label1; }
    TLabel* Label2() const { return controls().Label2; }
    TLabel* Label3() const { return controls().Label3; }
    TLinkLabel* Label4() const { return controls().Label4; }
    TLabel* Label5() const { return controls().Label5; }
    QPlainTextEdit* Memo1() const { return controls().Memo1; }
    QPushButton* Button2() const { return controls().Button2; }
    QPushButton* Button1() const { return controls().Button1; }
    QPushButton* Button3() const { return controls().Button3; }
    TLabel* Label7() const { return controls().Label7; }
    QAction* SearchExecute() const { return controls().SearchExecute; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build(TChSkinControls& c) override;
    QPushButton* makeButton(const char* name, const QString& text, const QString& hint,
                            QRect place);

    TMainForm* m_mainForm;
};
