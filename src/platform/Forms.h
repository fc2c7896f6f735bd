#pragma once

#include <QDialog>
#include <QSize>
#include <functional>
#include <memory>

class QKeyEvent;
class QObject;
class QWidget;

// A dialog window with a fixed frame whose title bar carries only the close box, a client
// area of `client` pixels and the font "MS Sans Serif", 8 points. Its controls are made
// after this call, so that they take the font.
void setupFixedDialog(QDialog* dialog, QSize client);

// Moves a window so that its frame is centred on the screen it is on.
void centreOnScreen(QWidget& window);

// The form sees every key before its controls do. `handler` gets each key press meant for
// the form or any of its widgets, with the widget it is meant for, and returns true when it
// used the key; the control gets the keys it did not use (a key left alone may be offered
// again as it travels up to the form). Call it once the form's controls exist.
using TKeyHandler = std::function<bool(QObject* receiver, QKeyEvent* event)>;
void setKeyPreview(QWidget* form, TKeyHandler handler);

// A dialog whose controls are made when it is first shown or one of them is asked for, so
// that the program starts without building a dialog it may never show. `Controls` holds
// the controls build() makes.
template <class Controls> class TLateDialog : public QDialog {
public:
    using QDialog::QDialog;

    // Builds before the dialog is first shown, so that the controls show with it.
    void setVisible(bool visible) override {
        if (visible)
            controls();
        QDialog::setVisible(visible);
    }

protected:
    const Controls& controls() const {
        if (!m_controls) {
            auto* self = const_cast<TLateDialog*>(this);
            self->m_controls = std::make_unique<Controls>();
            self->build(*self->m_controls);
        }
        return *m_controls;
    }
    // Makes the controls into `c` and wires them; called once.
    virtual void build(Controls& c) = 0;

private:
    std::unique_ptr<Controls> m_controls;
};
