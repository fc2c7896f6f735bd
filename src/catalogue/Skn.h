#pragma once

#include <QDialog>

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

// The skin chooser: lists the skins installed in the game's Skins folder with their
// descriptions, opens one in the editor and links to the author and to more skins.
class TChSkin : public QDialog {
    Q_OBJECT
public:
    explicit TChSkin(TMainForm* mainForm);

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

    TLabel* Label6 = nullptr;
    QListWidget* ListBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLinkLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    TLabel* Label7 = nullptr;
    QAction* SearchExecute = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* makeButton(const char* name, const QString& text, const QString& hint,
                            QRect place);

    TMainForm* m_mainForm;
};
