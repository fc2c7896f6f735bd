#pragma once

#include <QApplication>
#include <QSettings>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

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

// The platform that draws without showing anything, for the command-line tool and the tests:
// Qt's offscreen one, or on Windows, where that one needs FreeType, the minimal one with the
// system's fonts.
#ifdef Q_OS_WIN
inline constexpr char HeadlessPlatform[] = "minimal:enable_fonts";
#else
inline constexpr char HeadlessPlatform[] = "offscreen";
#endif

// The program's settings: ~/.config/Tessarin/tessarin.conf on Linux.
std::unique_ptr<QSettings> programSettings();

// Runs `handler`, reporting whatever it throws with the default error box.
template <class F> void runReported(F&& handler) {
    try {
        handler();
    } catch (...) {
        TApplication::showCurrentException();
    }
}

// Connects `signal` to `handler` (a member of `receiver`, or any callable) so that whatever
// the handler throws is shown in the default error box: an exception must never unwind
// through Qt's signal machinery. The handler takes the signal's arguments or none.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectReported(const Sender* sender, Signal signal, Receiver* receiver,
                                        Handler handler) {
    return QObject::connect(sender, signal, receiver, [receiver, handler](const auto&... args) {
        runReported([&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Receiver*, decltype(args)...>)
                    std::invoke(handler, receiver, args...);
                else
                    std::invoke(handler, receiver);
            } else if constexpr (std::is_invocable_v<Handler, decltype(args)...>) {
                std::invoke(handler, args...);
            } else {
                std::invoke(handler);
            }
        });
    });
}
