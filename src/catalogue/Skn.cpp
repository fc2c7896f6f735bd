/*
 * The skin chooser dialog and the mail link it builds. Whenever the dialog is shown other than
 * spontaneously, it centres itself and triggers its search action. The search fills the list from
 * the game's Skins folder and selects the first entry, or the skin the main form asks it to
 * select. Each change of selection reads the chosen skin file's About section into the author,
 * mail and comment fields. The buttons open the selected skin in the main form, write to the
 * author, open the download page or close the dialog. Key handling checks Escape first, then Enter
 * on the list, then Enter on a focused button.
 */
#include "catalogue/Skn.h"

#include "mainform/MainForm.h"
#include "mainform/SkinLoading.h"
#include "platform/Application.h"
#include "platform/Cursors.h"
#include "platform/Forms.h"
#include "platform/Label.h"
#include "platform/Modal.h"
#include "platform/WidgetFont.h"
#include "platform/base/Errors.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFiles.h"
#include "skin/core/SkinFolder.h"
#include "skin/core/SkinKeys.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>

const QString SkinDownloadHost = QStringLiteral("https://zelvora4.example.org");
const QString SkinDownloadPath = QStringLiteral("/Soft/ScreenShots/ZV4skins.htm");

namespace {

// Each item keeps its file name under this role, apart from the name it shows. Qt::UserRole is the
// first role Qt leaves for application data.
constexpr int FileNameRole = Qt::UserRole;

// The characters a mailto address or header value may carry as they are.
const QByteArray MailtoKeep = QByteArrayLiteral("!$'()*+,;:@");

// Characters outside the unreserved set and MailtoKeep are percent-encoded from their UTF-8 bytes.
// For example, "Tom & Jerry" becomes "Tom%20%26%20Jerry", so "&", "?" and "#" cannot end the
// subject early.
QString percentEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, MailtoKeep));
}

// Every row of the list is 13 pixels high.
class TFixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the base delegate's width and replaces only the height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }
};

} // namespace

QString skinMailLink(const QString& address, const QString& subject) {
    return QStringLiteral("mailto:") + percentEncoded(address) + QStringLiteral("?subject=") +
           percentEncoded(subject);
}

TChSkin::TChSkin(TMainForm* mainForm) : TLateDialog(mainForm), m_mainForm(mainForm) {
    setObjectName(QStringLiteral("ChSkin"));
    setWindowTitle(QStringLiteral("Выбор скина"));
    // The dialog has a fixed size of 401 x 281.
    setupFixedDialog(this, {401, 281});
}

TChSkin::~TChSkin() = default;

void TChSkin::build(TChSkinControls& c) {
    // Every label made through this helper gets the dialog as its parent.
    const auto label = [this](const char* name, const QString& text, QPoint place) {
        return addLabel(this, name, text, place);
    };
    c.Label6 = label("Label6", QStringLiteral("Установленные скины:"), {16, 8});

    c.ListBox1 = new QListWidget(this);
    c.ListBox1->setObjectName(QStringLiteral("ListBox1"));
    c.ListBox1->setGeometry(8, 24, 145, 233);
    c.ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    c.ListBox1->setUniformItemSizes(true);
    // The delegate is parented to the list, so it is freed with it. Together with uniform item
    // sizes, every row is the delegate's 13 pixels high.
    c.ListBox1->setItemDelegate(new TFixedRowHeight(c.ListBox1));

    c.Label1 = label("Label1", QStringLiteral("Автор:"), {168, 8});
    c.Label2 = label("Label2", QString(), {160, 24});
    // The author's name comes from the skin file and is shown as plain text, so any markup in it
    // appears literally.
    c.Label2->setTextFormat(Qt::PlainText);
    setFontColor(c.Label2, clBlack);
    c.Label3 = label("Label3", QStringLiteral("E-mail:"), {168, 48});
    // The link text is filled in by ListBox1Click with the selected skin's address.
    c.Label4 = new TLinkLabel(QString(), QStringLiteral("Написать письмо автору скина."), this);
    c.Label4->setObjectName(QStringLiteral("Label4"));
    c.Label4->move(160, 64);
    c.Label5 = label("Label5", QStringLiteral("Комментарий:"), {168, 88});

    c.Memo1 = new QPlainTextEdit(this);
    c.Memo1->setObjectName(QStringLiteral("Memo1"));
    c.Memo1->setGeometry(160, 104, 233, 89);
    c.Memo1->setReadOnly(true);
    c.Memo1->setTabChangesFocus(true);
    c.Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    c.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    c.Button2 = makeButton("Button2", QStringLiteral("Выбрать"),
                           QStringLiteral("Применить выбранный скин."), {168, 200, 105, 25});
    c.Button1 =
        makeButton("Button1", QStringLiteral("Загрузить еще..."),
                   QStringLiteral("Загрузить с сайта игры новые скины."), {280, 200, 105, 25});
    c.Button3 = makeButton("Button3", QStringLiteral("Закрыть"), QString(), {224, 232, 105, 25});
    c.Label7 = label(
        "Label7", QStringLiteral("Лучше всего технология скинов работает под Windows XP и выше."),
        {31, 264});

    // Tab moves through list, choose, download, close and then the comment box.
    setTabOrder(c.ListBox1, c.Button2);
    setTabOrder(c.Button2, c.Button1);
    setTabOrder(c.Button1, c.Button3);
    setTabOrder(c.Button3, c.Memo1);

    // FormActivate triggers this action, so each opening runs the search again.
    c.SearchExecute = new QAction(QStringLiteral("Поиск скинов в каталоге игры."), this);
    c.SearchExecute->setObjectName(QStringLiteral("SearchExecute"));
    addAction(c.SearchExecute);

    connectReported(c.SearchExecute, &QAction::triggered, this, &TChSkin::SearchExecuteExecute);
    connectReported(c.ListBox1, &QListWidget::currentRowChanged, this, &TChSkin::ListBox1Click);
    // A double-click and the choose button take the same path.
    connectReported(c.ListBox1, &QListWidget::itemDoubleClicked, this, &TChSkin::Button2Click);
    connectReported(c.Label4, &TLinkLabel::clicked, this, &TChSkin::Label4Click);
    connectReported(c.Button2, &QPushButton::clicked, this, &TChSkin::Button2Click);
    connectReported(c.Button1, &QPushButton::clicked, this, &TChSkin::Button1Click);
    connectReported(c.Button3, &QPushButton::clicked, this, &TChSkin::Button3Click);
    // Escape is checked before anything else, so it closes the dialog whichever control has focus.
    // A handled key returns true and goes no further.
    setKeyPreview(this, [this](QObject* receiver, QKeyEvent* event) {
        if (FormKeyDown(event))
            return true;
        if (receiver == controls().ListBox1)
            return ListBox1KeyDown(event);
        // A focused button takes Enter as a press, as buttons do on Windows.
        auto* button = qobject_cast<QPushButton*>(receiver);
        if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            button->click();
            return true;
        }
        return false;
    });
}

QPushButton* TChSkin::makeButton(const char* name, const QString& text, const QString& hint,
                                 QRect place) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setToolTip(hint);
    // No default button: Enter and Esc follow the dialog's own key rules.
    button->setAutoDefault(false);
    button->setDefault(false);
    setControlCursor(button, crHandPoint);
    return button;
}

void TChSkin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per opening: neither the activation that follows one of the dialog's own
    // message boxes nor the window system showing it again may select the first entry anew.
    if (event->spontaneous())
        return;
    // Centred first, then filled, so the first selection happens with the dialog already in place.
    centreOnScreen(*this);
    FormActivate();
}

void TChSkin::FormActivate() {
    SearchExecute()->trigger();
}

void TChSkin::SearchExecuteExecute() {
    // The Skins folder is joined with a backslash and then passed through resolvePath before
    // listing.
    const QString folder = resolvePath(m_mainForm->gameDir() + QStringLiteral("\\Skins"));
    // A folder that cannot be read lists no skins, as the game's own search finds none there.
    QString unreadable;
    // When the listing gives no result, the list is simply empty; the text in `unreadable` is not
    // shown.
    const std::vector<TSkinFile> entries =
        listSkinFiles(folder, &unreadable).value_or(std::vector<TSkinFile>());
    {
        // While the blocker lives, clearing, adding and selecting fire no ListBox1Click. The
        // explicit call after the block then runs it once for the final selection.
        const QSignalBlocker quiet(ListBox1());
        ListBox1()->clear();
        for (const TSkinFile& entry : entries) {
            auto* item = new QListWidgetItem(entry.name);
            item->setData(FileNameRole, entry.fileName);
            ListBox1()->addItem(item);
        }
        // The first entry, or a skin just imported from an archive.
        int row = ListBox1()->count() > 0 ? 0 : -1;
        // The file name is compared without regard to case, so "Keramik.ZVS" selects
        // "keramik.zvs". If several entries match, the last one wins.
        const QString imported = m_mainForm->takeSkinToSelect();
        for (int i = 0; !imported.isEmpty() && i < ListBox1()->count(); ++i)
            if (ListBox1()
                    ->item(i)
                    ->data(FileNameRole)
                    .toString()
                    .compare(imported, Qt::CaseInsensitive) == 0)
                row = i;
        // Row -1 leaves nothing selected when the folder has no skins.
        ListBox1()->setCurrentRow(row);
    }
    ListBox1Click();
}

QString TChSkin::selectedSkinFile() const {
    const QListWidgetItem* item = ListBox1()->currentItem();
    if (!item)
        return {};
    // The stored file name, not the shown one, is resolved against the game folder.
    return skinsFilePath(m_mainForm->gameDir(), item->data(FileNameRole).toString());
}

// The details of an entry never fail: an unreadable file (a pipe, a device, a huge file)
// reads as one without the section, like a vanished file or a folder. A failure here would
// also unwind through the list's own selection handling and leave it half updated; choosing
// the entry tells why it cannot be opened.
void TChSkin::ListBox1Click() {
    const QString file = selectedSkinFile();
    const TGameFolders inside(m_mainForm->gameDir());
    // An empty text makes every read below return the empty default, so the fields clear when
    // nothing is selected or the file cannot be read.
    TIniText skin({});
    if (!file.isEmpty()) {
        try {
            skin = TIniText::readFile(file);
        } catch (const TError&) {
        }
    }
    using namespace skinkeys;
    Label2()->setText(skin.ReadString(About, Author, {}));
    Label4()->setText(skin.ReadString(About, Mail, {}));
    Memo1()->clear();
    Memo1()->appendPlainText(skin.ReadString(About, Comment, {}));
}

void TChSkin::Button2Click() {
    const QString file = selectedSkinFile();
    // With nothing selected there is no file, and the click does nothing.
    if (!file.isEmpty())
        LoadSkin(*m_mainForm, file);
}

void TChSkin::Label4Click() {
    const QListWidgetItem* item = ListBox1()->currentItem();
    // The author's address in the link label becomes the recipient and the skin's shown name
    // becomes the subject. Without a selection nothing opens.
    if (item)
        Modal().shellOpen(this, skinMailLink(Label4()->text(), item->text()), {});
}

void TChSkin::Button1Click() {
    // The two parts are joined into the one address that is opened.
    Modal().shellOpen(this, SkinDownloadHost + SkinDownloadPath, {});
}

void TChSkin::Button3Click() {
    close();
}

// Returning true consumes Enter, so the list does not act on it as well.
bool TChSkin::ListBox1KeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    Button2Click();
    return true;
}

// Only Escape is taken here; any other key goes on to the checks that follow.
bool TChSkin::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return false;
    Button3Click();
    return true;
}
