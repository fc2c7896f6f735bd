/*
 * An About dialog: the constructor sets the fixed 481 x 252 window, its yellow background and a
 * key preview, and build then creates the picture, the two titled groups of labels and the mail
 * link, storing each control in the given TAbtControls. Showing it centres it on screen. Clicking
 * the link opens a mail message through the shell. Escape closes it.
 */
#include "shell/About.h"

#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/GroupBox.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Modal.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QShowEvent>

const QString AuthorMail = QStringLiteral("tessarin@example.org");

namespace {

// Gives each group box an object name and a place in its parent's coordinates, so build can lay
// out both boxes in one call each.
QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& title, QRect place) {
    auto* box = new TGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    return box;
}

} // namespace

TAbt::TAbt(QWidget* parent) : TLateDialog(parent) {
    setObjectName(QStringLiteral("Abt"));
    setWindowTitle(QStringLiteral("О программе..."));
    setupFixedDialog(this, {481, 252});
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    setPalette(yellow);
    // Without auto-fill the palette's yellow Window colour would not be painted behind the
    // controls.
    setAutoFillBackground(true);
    setKeyPreview(this, [this](QObject*, QKeyEvent* event) { return FormKeyDown(event); });
}

TAbt::~TAbt() = default;

void TAbt::build(TAbtControls& c) {
    c.Image1 = new TImage(this);
    c.Image1->setObjectName(QStringLiteral("Image1"));
    c.Image1->setGeometry(0, 0, 200, 252);
    c.Image1->setAutoSize(true);
    // The resource path ends in ".jpg", so fromFile picks the JPEG decoder; a read failure throws
    // TError out of build.
    c.Image1->setPicture(TPicture::fromFile(QStringLiteral(":/About.jpg")));

    // x = 200 starts just right of the 200-pixel-wide picture.
    c.GroupBox2 =
        makeGroupBox(this, "GroupBox2", QStringLiteral("О программе"), {200, 0, 273, 129});
    c.Label4 = addLabel(c.GroupBox2, "Label4", QStringLiteral("Название:"), {8, 16});
    c.Label8 = addLabel(c.GroupBox2, "Label8", QStringLiteral("Тессарин"), {112, 16});
    c.Label1 = addLabel(c.GroupBox2, "Label1", QStringLiteral("Для игры:"), {8, 32});
    c.Label12 = addLabel(c.GroupBox2, "Label12", QStringLiteral("Зелвора 4"), {112, 32});
    c.Label5 = addLabel(c.GroupBox2, "Label5", QStringLiteral("Версия:"), {8, 48});
    c.Label9 = addLabel(c.GroupBox2, "Label9", QStringLiteral("2.0.0 RC2 Build 335"), {112, 48});
    c.Label6 = addLabel(c.GroupBox2, "Label6", QStringLiteral("Статус:"), {8, 64});
    c.Label10 = addLabel(c.GroupBox2, "Label10", QStringLiteral("Релиз-кандидат"), {112, 64});
    c.Label11 =
        addLabel(c.GroupBox2, "Label11", QStringLiteral("Для Windows 98/ME/200+"), {70, 104});

    c.GroupBox1 =
        makeGroupBox(this, "GroupBox1", QStringLiteral("Об авторе"), {200, 136, 273, 105});
    c.Label2 = addLabel(c.GroupBox1, "Label2",
                        QStringLiteral("Тессарин сделан командой проекта для игроков Зелворы 4. "
                                       "Пишите нам об ошибках и о том, чего не хватает."),
                        {32, 16});
    c.Label2->setWordWrap(true);
    // Word wrap with a fixed size keeps the two sentences within 217 x 57 pixels instead of
    // widening the label.
    c.Label2->setFixedSize(217, 57);
    c.Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.Label3 = addLabel(c.GroupBox1, "Label3", QStringLiteral("E-mail:"), {56, 80});
    c.Label7 = new TLinkLabel(AuthorMail, QStringLiteral("Написать мне письмо."), c.GroupBox1);
    c.Label7->setObjectName(QStringLiteral("Label7"));
    c.Label7->move(152, 80);

    connectReported(c.Label7, &TLinkLabel::clicked, this, &TAbt::Label7Click);
}

void TAbt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; only the
    // program's own show recentres, so a dialog the user moved stays put.
    if (!event->spontaneous())
        centreOnScreen(*this);
}

void TAbt::Label7Click() {
    // The "mailto:" prefix makes the shell hand the address to the default mail program.
    Modal().shellOpen(this, QStringLiteral("mailto:") + AuthorMail, {});
}

bool TAbt::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    // Every other key is ignored, whichever control has the focus.
    return true;
}
