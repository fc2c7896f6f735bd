#pragma once

#include <QDialog>

// The About box.
class TAbt : public QDialog {
    Q_OBJECT
public:
    explicit TAbt(QWidget* parent);
};
