#include "shell/About.h"

TAbt::TAbt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Abt"));
    setWindowTitle(QStringLiteral("О программе..."));
}
