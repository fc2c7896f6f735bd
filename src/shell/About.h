#pragma once

#include "platform/Forms.h"

class QGroupBox;
class QKeyEvent;
class TImage;
class TLabel;
class TLinkLabel;

// The address the About box's mail link writes to.
extern const QString AuthorMail;

// What the About box builds when first shown.
struct TAbtControls {
    QGroupBox* GroupBox2 = nullptr;
    TLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label8 = nullptr,
           *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TLabel *Label2 = nullptr, *Label3 = nullptr;
    TLinkLabel* Label7 = nullptr;
    TImage* Image1 = nullptr;
    TLabel *Label1 = nullptr, *Label12 = nullptr;
};

// The About box: the program's name, version and status, the systems it runs on and a
// mail link to its author.
class TAbt : public TLateDialog<TAbtControls> {
    Q_OBJECT
public:
    explicit TAbt(QWidget* parent);
    ~TAbt() override;

    void Label7Click();
    bool FormKeyDown(QKeyEvent* event);

    // The controls are made late: the program starts without decoding a portrait it may
    // never show.
    QGroupBox* GroupBox2() const { return controls().GroupBox2; }
    TLabel* Label4() const { return controls().Label4; }
    TLabel* Label5() const { return controls().Label5; }
    TLabel* Label6() const { return controls().Label6; }
    TLabel* Label8() const { return controls().Label8; }
    TLabel* Label9() const { return controls().Label9; }
    TLabel* Label10() const { return controls().Label10; }
    TLabel* Label11() const { return controls().Label11; }
    QGroupBox* GroupBox1() const { return controls().GroupBox1; }
    TLabel* Label2() const { return controls().Label2; }
    TLabel* Label3() const { return controls().Label3; }
    TLinkLabel* Label7() const { return controls().Label7; }
    TImage* Image1() const { return controls().Image1; }
    TLabel* Label1() const { return controls().Label1; }
    TLabel* Label12() const { return controls().Label12; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build(TAbtControls& c) override;
};
