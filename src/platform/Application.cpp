/*
 * Sets up the Qt application: Qt's own texts are switched to Russian and font substitutes are
 * registered at construction. The window title is kept in one process-wide slot that every error
 * box reads as its caption. Any exception escaping event delivery is caught in notify and shown
 * through showCurrentException, which rethrows it to tell a std::exception from anything else.
 */
#include "platform/Application.h"

#include "platform/Modal.h"
#include "platform/base/Errors.h"
#include "platform/base/Fonts.h"
#include "platform/base/Text.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace {
// A function-local static, built on first use, so title() and setTitle() share one string without
// a global constructor.
QString& titleSlot() {
    static QString title;
    return title;
}

// Every text the program shows is Russian, the standard dialogs too.
void loadRussianTranslation(QApplication& app) {
    // Parented to the application, so it lives as long as the translations are used; when loading
    // fails it is simply not installed and Qt's untranslated texts remain.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    loadRussianTranslation(*this);
    registerFontSubstitutes();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
        return false;
    }
}

QString TApplication::title() {
    return titleSlot();
}

void TApplication::setTitle(const QString& title) {
    titleSlot() = title;
}

void TApplication::showException(const std::exception& e) {
    // A name from an archive or a skin file may hold line breaks that would forge lines.
    Modal().messageBox(nullptr, escapeControls(exceptionMessage(e), TBackslashes::Keep), title(),
                       TMsgIcon::Error, TMsgButtons::Ok);
}

void TApplication::showCurrentException() {
    try {
        // Rethrows the exception in flight, so this must run inside a catch block; with none
        // active, the bare throw calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        showException(e);
    } catch (...) {
        Modal().messageBox(nullptr, QStringLiteral("Unknown error"), title(), TMsgIcon::Error,
                           TMsgButtons::Ok);
    }
}

std::unique_ptr<QSettings> programSettings() {
    // The caller owns the returned object; the two names fix where Qt stores the settings.
    return std::make_unique<QSettings>(QStringLiteral("Tessarin"), QStringLiteral("tessarin"));
}
