/*
 * Helpers shared by the program's windows: fixed-size dialog setup, centring a window's frame on
 * its screen, and a key preview. The preview is one event filter, owned by the form and installed
 * on the form and every child that exists at call time.
 */
#include "platform/Forms.h"

#include "platform/WidgetFont.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

void setupFixedDialog(QDialog* dialog, QSize client) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    // Minimum and maximum size become equal, so the user cannot resize the dialog.
    dialog->setFixedSize(client);
    setWidgetFont(dialog, designFont());
}

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known only once the native window exists; before, frameGeometry() is
    // the client area alone and the window would sit half a title bar low.
    window.winId();
    QRect frame = window.frameGeometry();
    // moveCenter keeps the frame's size, so the title bar and borders are centred too, not just
    // the client area.
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

namespace {

class TKeyPreview : public QObject {
public:
    TKeyPreview(QObject* parent, TKeyHandler handler)
        : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Events other than key presses pass untouched; returning the handler's true swallows the
        // key before the widget sees it.
        return event->type() == QEvent::KeyPress &&
               m_handler(receiver, static_cast<QKeyEvent*>(event));
    }

private:
    TKeyHandler m_handler;
};

} // namespace

void setKeyPreview(QWidget* form, TKeyHandler handler) {
    auto* preview = new TKeyPreview(form, std::move(handler));
    form->installEventFilter(preview);
    // Only children existing now get the filter; widgets created afterwards are never previewed.
    const QList<QWidget*> widgets = form->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        widget->installEventFilter(preview);
}
