// The allowed-size hint of the panel pictures: the size a skin author must draw each
// panel's picture at, shown as the pictures' tooltip.
#include "mainform/SizeHints.h"

#include "mainform/MainForm.h"
#include "platform/Application.h"
#include "platform/Image.h"

#include <QEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QProgressBar>
#include <QToolTip>

QString pixelWord(int n) {
    const int lastTwo = int(qAbs(qint64(n)) % 100);
    const int last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral(" пикселей");
    if (last == 1)
        return QStringLiteral(" пиксель");
    if (last >= 2 && last <= 4)
        return QStringLiteral(" пикселя");
    return QStringLiteral(" пикселей");
}

QString allowedSizeHint(int width, int height) {
    return QStringLiteral("Допустимая ширина изображения - ") + QString::number(width) +
           pixelWord(width) + QStringLiteral(".\rДопустимая высота изображения - ") +
           QString::number(height) + pixelWord(height) + QLatin1Char('.');
}

namespace {

// Pointer moves over a panel picture update the window's hint; the pictures and the other
// panel controls that show tooltips without a text of their own show that hint.
class THintFilter : public QObject {
public:
    explicit THintFilter(TMainForm* form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            if (auto* picture = qobject_cast<TImage*>(watched))
                runReported([&] { m_form->Image1MouseMove(picture); });
        } else if (event->type() == QEvent::ToolTip) {
            showHint(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
            return true;
        }
        return false;
    }

private:
    void showHint(QWidget* widget, QHelpEvent* event) const {
        if (m_form->hint().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return;
        }
        QString text = m_form->hint();
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QToolTip::showText(event->globalPos(), text, widget);
    }

    TMainForm* m_form;
};

} // namespace

void TMainForm::buildSizeHints() {
    auto* filter = new THintFilter(this);
    for (size_t i = 1; i < m_images.size(); ++i) {
        if (i == 4) // the taskbar image shows no hint
            continue;
        m_images[i]->setMouseTracking(true);
        m_images[i]->installEventFilter(filter);
    }
    const auto bars = m_groupBoxes[1]->findChildren<QProgressBar*>();
    for (QProgressBar* bar : bars)
        bar->installEventFilter(filter);
}

void TMainForm::Image1MouseMove(TImage* picture) {
    m_hint = allowedSizeHint(picture->width(), picture->height());
}
