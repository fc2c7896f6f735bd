#include "platform/Modal.h"

#include "platform/files/Launch.h"
#include "platform/pictures/Picture.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <limits>

namespace {

QMessageBox::Icon toQtIcon(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A message box wraps its text at blanks only: a longer run without one (a path, say) would
// make the box as wide as the screen and still be cut off. Such a run gets invisible break
// opportunities, zero-width spaces, after its path separators and, in a part between them
// that is still too long, between its letters; the box then keeps its usual width.
constexpr qsizetype LongestUnbroken = 32;
constexpr QChar ZeroWidthSpace(0x200B);

// What the archive dialogs list.
const QString ArchiveFilter = QStringLiteral("Архивы ZIP (*.zip)");

QString breakPart(const QString& part) {
    if (part.size() <= LongestUnbroken)
        return part;
    QString broken;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, part);
    qsizetype from = 0;
    for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
        broken += QStringView(part).sliced(from, at - from);
        if (at < part.size())
            broken += ZeroWidthSpace;
        from = at;
    }
    return broken;
}

QString breakRun(const QString& run) {
    QString broken;
    qsizetype from = 0;
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (run[i] == u'/' || run[i] == u'\\') {
            broken += breakPart(run.mid(from, i + 1 - from)) + ZeroWidthSpace;
            from = i + 1;
        }
    }
    return broken + breakPart(run.mid(from));
}

QString wrappable(const QString& text) {
    static const QRegularExpression longRun(QStringLiteral("\\S{%1,}").arg(LongestUnbroken + 1));
    QString shown;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : longRun.globalMatch(text)) {
        shown += QStringView(text).sliced(from, match.capturedStart() - from);
        shown += breakRun(match.captured());
        from = match.capturedEnd();
    }
    shown += QStringView(text).sliced(from);
    return shown;
}

// A text too long for the screen (a path of a hundred thousand characters) keeps its start
// and its end with "…" between, so that the box and its buttons stay on the screen. Its
// height is measured as if wrapped narrower than the box ever is, and given half the screen.
void setTextWithinScreen(QMessageBox& box, const QString& text) {
    const QRect screen = box.screen() ? box.screen()->availableGeometry() : QRect(0, 0, 800, 600);
    const QFontMetrics metrics(box.font());
    const auto tooTall = [&](const QString& shown) {
        return metrics
                   .boundingRect(QRect(0, 0, screen.width() / 3, screen.height() * 4),
                                 Qt::TextWordWrap | Qt::TextWrapAnywhere, shown)
                   .height() > screen.height() / 2;
    };
    constexpr qsizetype Shortest = 200;
    QString shown = text;
    while (shown.size() > Shortest && tooTall(shown)) {
        const qsizetype keep = shown.size() / 4;
        shown = text.left(keep) + QStringLiteral(" … ") + text.right(keep);
    }
    box.setText(wrappable(shown));
}

bool startProgram(const QString& program, const QString& workingDir) {
    QFile file(program);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(2);
    const auto launch = programLaunch(program, head, currentLaunchHost());
    return launch && QProcess::startDetached(launch->program, launch->arguments, workingDir);
}

// A preview of the selected picture beside the file list, drawn by our own decoders so
// that every kind the program reads shows.
void addPicturePreview(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("PicturePreview"));
    preview->setFixedSize(180, 180);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) {
                         QImage image;
                         if (QFileInfo(path).isFile()) {
                             try {
                                 image = TPicture::fromFile(path).toImage();
                             } catch (const std::exception&) {
                                 // Not a picture we can read: the preview stays empty.
                             }
                         }
                         if (image.isNull()) {
                             preview->clear();
                             return;
                         }
                         const QSize box = preview->size() - QSize(8, 8);
                         const QImage shown =
                             image.width() > box.width() || image.height() > box.height()
                                 ? image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 : image;
                         preview->setPixmap(QPixmap::fromImage(shown));
                     });
}

// Windows games on other systems live in a Wine prefix, whose folder is hidden (~/.wine):
// its drive C goes beside the places the dialog lists.
void addWineDrives(QFileDialog& dialog) {
    QStringList prefixes{QDir::home().filePath(QStringLiteral(".wine"))};
    if (const QString chosen = qEnvironmentVariable("WINEPREFIX"); !chosen.isEmpty())
        prefixes.prepend(chosen);
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString& prefix : std::as_const(prefixes)) {
        const QUrl drive = QUrl::fromLocalFile(QDir(prefix).filePath(QStringLiteral("drive_c")));
        if (QFileInfo(drive.toLocalFile()).isDir() && !places.contains(drive))
            places.append(drive);
    }
    dialog.setSidebarUrls(places);
}

// The font chooser offers face, style and size only: no underline or strike-out. Its
// sample line, which takes the height the effects had, shows Russian letters from the start.
void tuneFontDialog(QFontDialog& dialog) {
    QGroupBox* effects = nullptr;
    QLineEdit* sample = nullptr;
    const auto boxes = dialog.findChildren<QGroupBox*>();
    for (QGroupBox* box : boxes) {
        if (box->findChild<QCheckBox*>())
            effects = box;
        else if (!sample)
            sample = box->findChild<QLineEdit*>();
    }
    if (!effects || !sample)
        return;
    sample->parentWidget()->setMinimumHeight(effects->sizeHint().height());
    sample->setText(QStringLiteral("АаБбВвГг AaBbYyZz"));
    effects->hide();
}

// The style of `family` that has the weight and slant of `font`, for the chooser to select
// it: the chooser matches styles by name only and would otherwise pick the first one listed.
// Of several (a condensed one, say) the shortest name is the plain one.
QString styleOf(const QString& family, const QFont& font) {
    QString best;
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& style : styles) {
        const QFont candidate = QFontDatabase::font(family, style, 10);
        if (candidate.weight() == font.weight() && candidate.italic() == font.italic() &&
            (best.isEmpty() || style.size() < best.size()))
            best = style;
    }
    return best;
}

// The installed face that shows for `face`, spelled as the font database spells it.
QString installedStandIn(const QString& face) {
    const QStringList families = QFontDatabase::families();
    QStringList candidates = QFont::substitutes(face);
    candidates.prepend(face);
    for (const QString& candidate : std::as_const(candidates))
        for (const QString& family : families)
            if (family.compare(candidate, Qt::CaseInsensitive) == 0)
                return family;
    return face;
}

// Runs `dialog` and gives the file or folder chosen; nothing when it was cancelled.
std::optional<QString> chosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

class TQtProgress : public TProgress {
public:
    TQtProgress(QWidget* owner, const QString& text, const QString& caption, int total)
        : m_dialog(text, QStringLiteral("Отмена"), 0, total, owner) {
        m_dialog.setWindowTitle(caption);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoReset(false);
    }

    // A window-modal box takes the events while its value is set: Cancel works mid-job.
    bool step(int done) override {
        m_dialog.setValue(done);
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

class TQtModal : public TModalSeam {
public:
    TMsgResult messageBox(QWidget* owner, const QString& text, const QString& caption,
                          TMsgIcon icon, TMsgButtons buttons) override {
        QMessageBox box(toQtIcon(icon), caption, QString(), QMessageBox::NoButton, owner);
        // A file name from a skin is never markup.
        box.setTextFormat(Qt::PlainText);
        setTextWithinScreen(box, text);
        if (buttons == TMsgButtons::YesNo) {
            QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
            box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
            box.setDefaultButton(yes);
            box.exec();
            return box.clickedButton() == yes ? TMsgResult::Yes : TMsgResult::No;
        }
        box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
        box.exec();
        return TMsgResult::Ok;
    }

    std::optional<QString> inputQuery(QWidget* owner, const QString& caption, const QString& prompt,
                                      const QString& value) override {
        QInputDialog dialog(owner);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(value);
        dialog.setOkButtonText(QStringLiteral("ОК"));
        dialog.setCancelButtonText(QStringLiteral("Отмена"));
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMaxLength(255);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    std::optional<QString> openPicture(QWidget* owner, const QString& title,
                                       const QString& filter) override {
        QFileDialog dialog(owner, title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(vclFilterToQt(filter));
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        addPicturePreview(dialog);
        return chosenPath(dialog);
    }

    std::optional<QString> openArchive(QWidget* owner, const QString& title) override {
        QFileDialog dialog(owner, title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(ArchiveFilter);
        return chosenPath(dialog);
    }

    std::optional<QString> saveArchive(QWidget* owner, const QString& title,
                                       const QString& suggested) override {
        QFileDialog dialog(owner, title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(ArchiveFilter);
        dialog.setDefaultSuffix(QStringLiteral("zip"));
        dialog.selectFile(suggested);
        return chosenPath(dialog);
    }

    std::optional<QString> chooseFolder(QWidget* owner, const QString& title,
                                        const QString& start) override {
        QFileDialog dialog(owner, title, start);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        addWineDrives(dialog);
        return chosenPath(dialog);
    }

    std::optional<TFontChoice> chooseFont(QWidget* owner, const TFontChoice& initial) override {
        // A Windows face that is not installed here is shown as its stand-in and keeps its
        // own name while the stand-in stays chosen, so that skins go on naming it.
        const QString face = initial.font.family();
        const QString standIn = installedStandIn(face);
        QFont shown = initial.font;
        shown.setFamily(standIn);
        shown.setStyleName(styleOf(standIn, initial.font));
        QFontDialog dialog(owner);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        dialog.setCurrentFont(shown);
        tuneFontDialog(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QFont chosen = dialog.selectedFont();
        QFont font(chosen.family() == standIn ? face : chosen.family());
        font.setPointSize(qMax(1, qRound(chosen.pointSizeF())));
        font.setWeight(chosen.weight());
        font.setItalic(chosen.italic());
        return TFontChoice{font, initial.color};
    }

    std::optional<TColor> chooseColor(QWidget* owner, TColor initial) override {
        const QColor color = QColorDialog::getColor(colorToQColor(initial), owner);
        if (!color.isValid())
            return std::nullopt;
        return qColorToColor(color);
    }

    std::optional<QPoint> choosePosition(QWidget* owner, QPoint initial,
                                         const QRect& places) override {
        QDialog dialog(owner);
        dialog.setWindowTitle(QStringLiteral("Положение"));
        auto* form = new QFormLayout(&dialog);
        auto* note = new QLabel(QStringLiteral("Хотя бы часть элемента остаётся на экране %1 x %2.")
                                    .arg(places.right() + 1)
                                    .arg(places.bottom() + 1),
                                &dialog);
        note->setObjectName(QStringLiteral("Note"));
        form->addRow(note);
        const auto spin = [&](const QString& name, const QString& label, int value, int from,
                              int to) {
            auto* box = new QSpinBox(&dialog);
            box->setObjectName(name);
            box->setRange(from, to);
            box->setValue(value);
            form->addRow(label, box);
            return box;
        };
        QSpinBox* left = spin(QStringLiteral("Left"), QStringLiteral("Слева:"), initial.x(),
                              places.left(), places.right());
        QSpinBox* top = spin(QStringLiteral("Top"), QStringLiteral("Сверху:"), initial.y(),
                             places.top(), places.bottom());
        auto* buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        left->selectAll();
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return QPoint(left->value(), top->value());
    }

    // One notice box at a time: a later notice takes the place of the one still open, so
    // that a file failing over and over never stacks boxes.
    void notice(QWidget* owner, const QString& text, const QString& caption) override {
        if (!m_notice) {
            m_notice = new QMessageBox(QMessageBox::Warning, caption, QString(),
                                       QMessageBox::NoButton, owner);
            m_notice->setAttribute(Qt::WA_DeleteOnClose);
            m_notice->setWindowModality(Qt::NonModal);
            m_notice->setTextFormat(Qt::PlainText);
            m_notice->addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
        }
        m_notice->setWindowTitle(caption);
        setTextWithinScreen(*m_notice, text);
        m_notice->show();
        m_notice->raise();
    }

    std::unique_ptr<TProgress> progress(QWidget* owner, const QString& text, const QString& caption,
                                        int total) override {
        return std::make_unique<TQtProgress>(owner, text, caption, total);
    }

    void showModal(QDialog* dialog) override { dialog->exec(); }

    void shellOpen(QWidget*, const QString& target, const QString& workingDir) override {
        const QUrl url(target);
        if (!url.scheme().isEmpty() && url.scheme().size() > 1) {
            QDesktopServices::openUrl(url);
            return;
        }
        startProgram(target, workingDir);
    }

private:
    QPointer<QMessageBox> m_notice;
};

std::unique_ptr<TModalSeam>& seamSlot() {
    static std::unique_ptr<TModalSeam> seam = std::make_unique<TQtModal>();
    return seam;
}

} // namespace

TModalSeam& Modal() {
    return *seamSlot();
}

std::unique_ptr<TModalSeam> installModal(std::unique_ptr<TModalSeam> seam) {
    std::swap(seamSlot(), seam);
    return seam;
}

QStringList filterPatterns(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList patterns;
    for (qsizetype i = 1; i < parts.size(); i += 2)
        patterns << parts.at(i).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    patterns.removeDuplicates();
    return patterns;
}

QStringList vclFilterToQt(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}
