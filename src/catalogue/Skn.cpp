#include "catalogue/Skn.h"

#include "shell/Main.h"

TChSkin::TChSkin(TMainForm* mainForm) : QDialog(mainForm), m_mainForm(mainForm) {
    setObjectName(QStringLiteral("ChSkin"));
    setWindowTitle(QStringLiteral("Выбор скина"));
}
