#pragma once

#include <QSize>
#include <functional>

class QDialog;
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
