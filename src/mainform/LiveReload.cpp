// Live reload: the files the mock-up's pictures were read from are watched, and a picture
// whose file another program saved is read again, as one undo step.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "platform/files/FileWatch.h"
#include "platform/files/SafeFiles.h"
#include "platform/pictures/PictureLimits.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QUndoStack>
#include <algorithm>
#include <optional>

namespace {

// The key the copies of an element's picture share.
const void* pictureKey(const QWidget* element) {
    if (auto* button = qobject_cast<const TBmpButton*>(element))
        return button->image().isNull() ? nullptr : button->image().constBits();
    return static_cast<const TImage*>(element)->picture().sharedKey();
}

// What an element's picture counts against a load's budget.
qint64 budgetBytes(const QWidget* element) {
    if (auto* button = qobject_cast<const TBmpButton*>(element))
        return button->image().sizeInBytes();
    return static_cast<const TImage*>(element)->picture().budgetBytes();
}

// Whether two pictures show the same thing, so that a file saved unchanged is no edit.
bool sameContent(const TPicture& a, const TPicture& b) {
    if (a.kind() != b.kind() || a.size() != b.size())
        return false;
    if (!a.bytes().isEmpty() || !b.bytes().isEmpty())
        return a.bytes() == b.bytes();
    return a.toImage() == b.toImage();
}

} // namespace

void TMainForm::buildLiveReload() {
    m_pictureWatch = new TFileWatch(
        [this](const QString& file) { runReported([&] { PictureFileChanged(file); }); },
        // A drag, an open menu or dialog, or an edit under way finish first.
        [this] {
            return !m_dragActive && !QApplication::activeModalWidget() &&
                   !QApplication::activePopupWidget();
        },
        std::chrono::milliseconds(300), this);
    connect(undoStack(), &QUndoStack::indexChanged, this, [this] { watchPictures(); });
}

QList<QWidget*> TMainForm::pictureElements() const {
    QList<QWidget*> elements;
    for (size_t i = 1; i < m_images.size(); ++i)
        elements << m_images[i];
    for (size_t i = 1; i < m_buttons.size(); ++i)
        elements << m_buttons[i];
    return elements;
}

void TMainForm::watchPictures() {
    QStringList files;
    const auto elements = pictureElements();
    for (const QWidget* element : elements)
        if (const QString file = pictureFile(element); !file.isEmpty() && !files.contains(file))
            files << file;
    const QStringList watched = m_pictureWatch->files();
    QStringList added;
    for (const QString& file : std::as_const(files))
        if (!watched.contains(file))
            added << file;
    if (added.isEmpty() && files.size() == watched.size())
        return; // the same files, as after a load of the same skin or an undo
    // A file read with the skin is read again under the skin's rules: it may not lead out
    // of the game folders later. One the user chose elsewhere is read as it was chosen.
    const TGameFolders inside(m_gameDir);
    const QStringList held = inside.heldOf(added);
    for (const QString& file : held)
        m_confinedFiles.insert(file);
    for (auto it = m_confinedFiles.begin(); it != m_confinedFiles.end();)
        it = files.contains(*it) ? std::next(it) : m_confinedFiles.erase(it);
    m_pictureWatch->setFiles(files);
}

void TMainForm::PictureFileChanged(const QString& file) {
    QList<QWidget*> targets;
    const auto elements = pictureElements();
    for (QWidget* element : elements)
        if (pictureFile(element) == file)
            targets << element;
    if (targets.isEmpty())
        return;
    const TEditStep step(*this, QStringLiteral("обновление изображения"));
    try {
        reloadPictures(targets, file);
        m_unreadableFiles.remove(file);
    } catch (const std::exception&) {
        // Told once until the file reads again: a paint program saving the same broken
        // file over and over must not bury the user in boxes.
        if (!m_unreadableFiles.contains(file)) {
            m_unreadableFiles.insert(file);
            // One sentence of our own: the reader's words (libjpeg's, say) mean little here,
            // and the file may well be half-written still.
            Modal().notice(this,
                           QStringLiteral("Файл \"%1\" изменился, но прочитать его как "
                                          "изображение не удалось, поэтому показано прежнее "
                                          "изображение.")
                               .arg(QDir::toNativeSeparators(file)),
                           TApplication::title());
        }
    }
}

// Reads `file` as a skin load would, within what the skin's other pictures leave of the
// budget, and puts it into `targets` with their switches as they are.
void TMainForm::reloadPictures(const QList<QWidget*>& targets, const QString& file) {
    QSet<const void*> replaced;
    for (const QWidget* element : targets)
        replaced.insert(pictureKey(element));
    QSet<const void*> counted = replaced;
    qint64 othersBytes = 0;
    const auto elements = pictureElements();
    for (const QWidget* element : elements)
        if (const void* key = pictureKey(element); key && !counted.contains(key)) {
            counted.insert(key);
            othersBytes += budgetBytes(element);
        }
    std::optional<TGameFolders> inside;
    if (m_confinedFiles.contains(file))
        inside.emplace(m_gameDir);
    const TPictureBudget budget(std::max<qint64>(0, MaxSkinPictureBytes - othersBytes));

    const auto any = [&](auto isKind) {
        return std::any_of(targets.cbegin(), targets.cend(), isKind);
    };
    // A menu button reads its file as a bitmap, a panel by its extension.
    const bool strip = any([](const QWidget* e) { return qobject_cast<const TBmpButton*>(e); });
    const bool panel = any([](const QWidget* e) { return qobject_cast<const TImage*>(e); });
    const QImage bitmap = strip ? TPicture::readBitmap(file) : QImage();
    const TPicture picture = panel ? TPicture::fromFile(file) : TPicture();
    for (QWidget* element : targets) {
        if (auto* button = qobject_cast<TBmpButton*>(element)) {
            if (button->image() != bitmap)
                button->setImage(bitmap);
        } else if (auto* image = qobject_cast<TImage*>(element);
                   image && !sameContent(image->picture(), picture)) {
            image->setPicture(picture);
        }
    }
}
