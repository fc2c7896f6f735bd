#include "shell/About.h"

#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Modal.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QShowEvent>

const QString AuthorMail = QStringLiteral("tessarin@example.org");

namespace {

QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& title, QRect place) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    return box;
}

} // namespace

TAbt::TAbt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Abt"));
    setWindowTitle(QStringLiteral("О программе..."));
    setupFixedDialog(this, {481, 252});
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    setPalette(yellow);
    setAutoFillBackground(true);

    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 200, 252);
    Image1->setAutoSize(true);
    Image1->setPicture(TPicture::fromFile(QStringLiteral(":/About.jpg")));

    GroupBox2 = makeGroupBox(this, "GroupBox2", QStringLiteral("О программе"), {200, 0, 273, 129});
    Label4 = addLabel(GroupBox2, "Label4", QStringLiteral("Название:"), {8, 16});
    Label8 = addLabel(GroupBox2, "Label8", QStringLiteral("Тессарин"), {112, 16});
    Label1 = addLabel(GroupBox2, "Label1", QStringLiteral("Для игры:"), {8, 32});
    Label12 = addLabel(GroupBox2, "Label12", QStringLiteral("Зелвора 4"), {112, 32});
    Label5 = addLabel(GroupBox2, "Label5", QStringLiteral("Версия:"), {8, 48});
    Label9 = addLabel(GroupBox2, "Label9", QStringLiteral("2.0.0 RC2 Build 335"), {112, 48});
    Label6 = addLabel(GroupBox2, "Label6", QStringLiteral("Статус:"), {8, 64});
    Label10 = addLabel(GroupBox2, "Label10", QStringLiteral("Релиз-кандидат"), {112, 64});
    Label11 = addLabel(GroupBox2, "Label11", QStringLiteral("Для Windows 98/ME/200+"), {70, 104});

    GroupBox1 = makeGroupBox(this, "GroupBox1", QStringLiteral("Об авторе"), {200, 136, 273, 105});
    Label2 = addLabel(GroupBox1, "Label2",
                      QStringLiteral("Тессарин сделан командой проекта для игроков Зелворы 4. "
                                     "Пишите нам об ошибках и о том, чего не хватает."),
                      {32, 16});
    Label2->setWordWrap(true);
    Label2->setFixedSize(217, 57);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3 = addLabel(GroupBox1, "Label3", QStringLiteral("E-mail:"), {56, 80});
    Label7 = new TLinkLabel(AuthorMail, QStringLiteral("Написать мне письмо."), GroupBox1);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(152, 80);

    connectReported(Label7, &TLinkLabel::clicked, this, &TAbt::Label7Click);
    setKeyPreview(this, [this](QObject*, QKeyEvent* event) { return FormKeyDown(event); });
}

void TAbt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(*this);
}

void TAbt::Label7Click() {
    Modal().shellOpen(this, QStringLiteral("mailto:") + AuthorMail, {});
}

bool TAbt::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    // Every other key is ignored, whichever control has the focus.
    return true;
}
