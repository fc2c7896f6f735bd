// Picture files dropped from a file manager onto a panel picture, a menu button or the
// taskbar: each loads there as "Загрузить изображение..." of its picture menu would.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "skin/core/Elements.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>

namespace {

// The one local file of a drop, when it is of a kind `element` takes; other drops (several
// files, links to the web, text) are refused before they land, as the pointer shows.
std::optional<QString> droppedFile(const QWidget* element, const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    const QString file = url.toLocalFile();
    const QStringList kinds = filterPatterns(TMainForm::pictureFilter(element));
    if (!QDir::match(kinds, QFileInfo(file).fileName()))
        return std::nullopt;
    return file;
}

// Takes the drops on `area` for `element`. A panel takes them anywhere on it: its sample
// rows lie over its picture.
class TDropRouter : public QObject {
public:
    TDropRouter(QWidget* area, QWidget* element, TMainForm& form)
        : QObject(area), m_element(element), m_form(form) {
        area->setAcceptDrops(true);
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (droppedFile(m_element, drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const auto file = droppedFile(m_element, drop->mimeData());
            if (!file) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            runReported([&] { m_form.dropPicture(m_element, *file); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_element;
    TMainForm& m_form;
};

} // namespace

void TMainForm::connectDropping() {
    for (const elements::Panel& panel : elements::Panels)
        new TDropRouter(groupBox(panel), picture(panel), *this);
    new TDropRouter(taskbar(), taskbar(), *this);
    for (size_t i = 1; i < m_buttons.size(); ++i)
        new TDropRouter(m_buttons[i], m_buttons[i], *this);
}

void TMainForm::dropPicture(QWidget* element, const QString& file) {
    const TEditStep step(*this, QStringLiteral("загрузку изображения"));
    loadPicture(element, file);
}
