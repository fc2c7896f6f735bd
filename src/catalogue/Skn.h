#pragma once

#include <QDialog>

class TMainForm;

// The skin chooser: lists the installed skins and opens one.
class TChSkin : public QDialog {
    Q_OBJECT
public:
    explicit TChSkin(TMainForm* mainForm);

private:
    TMainForm* m_mainForm;
};
