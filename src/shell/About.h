#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class TImage;
class TLabel;
class TLinkLabel;

// The address the About box's mail link writes to.
extern const QString AuthorMail;

// The About box: the program's name, version and status, the systems it runs on and a
// mail link to its author.
class TAbt : public QDialog {
    Q_OBJECT
public:
    explicit TAbt(QWidget* parent);

    void Label7Click();
    bool FormKeyDown(QKeyEvent* event);

    QGroupBox* GroupBox2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLinkLabel* Label7 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label12 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
