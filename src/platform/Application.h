#pragma once

#include <QApplication>
#include <exception>

// The application object: owns the title and the default error box. Exceptions escaping
// an event handler stop here, so none ever crosses Qt's event loop.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static QString title();
    static void setTitle(const QString& title);
    // The default error box: the failure's message, the title as caption, error icon, OK.
    static void showException(const std::exception& e);
    // Shows the current exception (call from a catch block).
    static void showCurrentException();
};

// Runs `handler`, reporting whatever it throws with the default error box.
template <class F> void runReported(F&& handler) {
    try {
        handler();
    } catch (...) {
        TApplication::showCurrentException();
    }
}
