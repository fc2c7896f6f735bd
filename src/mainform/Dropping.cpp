// Picture files dropped from a file manager onto a panel picture, a menu button or the
// taskbar: each loads there as "Загрузить изображение..." of its picture menu would. A zip
// archive dropped anywhere on the window is imported as "Импорт скина из архива..." does.
#include "controls/BmpButton.h"
#include "mainform/MainForm.h"
#include "mainform/PlacementMarks.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Modal.h"
#include "skin/core/Elements.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <functional>

namespace {

// The one local file of a drop, when it matches `kinds`; other drops (several files, links
// to the web, text) are refused before they land, as the pointer shows.
std::optional<QString> droppedFile(const QStringList& kinds, const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    const QString file = url.toLocalFile();
    if (!QDir::match(kinds, QFileInfo(file).fileName()))
        return std::nullopt;
    return file;
}

// Takes the drops of `kinds` on `area` and hands each file to `land`. A panel takes them
// anywhere on it: its sample rows lie over its picture. A drop an area refuses goes on to
// the widgets under it, the last of which decides what `marks` shows as the drop target.
class TDropRouter : public QObject {
public:
    TDropRouter(QWidget* area, const QStringList& kinds, TPlacementMarks* marks,
                std::function<void(const QString&)> land)
        : QObject(area), m_area(area), m_kinds(kinds), m_marks(marks), m_land(std::move(land)) {
        area->setAcceptDrops(true);
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            const bool taken = droppedFile(m_kinds, drag->mimeData()).has_value();
            if (taken)
                drag->acceptProposedAction();
            else
                drag->ignore();
            m_marks->setDropTarget(taken ? m_area : nullptr);
            return true;
        }
        case QEvent::DragLeave:
            m_marks->setDropTarget(nullptr);
            return false;
        case QEvent::Drop: {
            m_marks->setDropTarget(nullptr);
            auto* drop = static_cast<QDropEvent*>(event);
            const auto file = droppedFile(m_kinds, drop->mimeData());
            if (!file) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            runReported([&] { m_land(*file); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget* m_area;
    QStringList m_kinds;
    TPlacementMarks* m_marks;
    std::function<void(const QString&)> m_land;
};

} // namespace

void TMainForm::connectDropping() {
    const auto onto = [this](QWidget* area, QWidget* element) {
        new TDropRouter(area, filterPatterns(pictureFilter(element)), m_marks,
                        [this, element](const QString& file) { dropPicture(element, file); });
    };
    for (const elements::Panel& panel : elements::Panels)
        onto(groupBox(panel), picture(panel));
    onto(taskbar(), taskbar());
    for (size_t i = 1; i < m_buttons.size(); ++i)
        onto(m_buttons[i], m_buttons[i]);
    new TDropRouter(m_client, {QStringLiteral("*.zip")}, m_marks,
                    [this](const QString& file) { importArchive(file); });
}

void TMainForm::dropPicture(QWidget* element, const QString& file) {
    const TEditStep step(*this, QStringLiteral("загрузку изображения"));
    loadPicture(element, file);
}
