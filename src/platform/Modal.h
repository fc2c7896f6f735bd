#pragma once

#include "platform/base/Color.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

enum class TMsgIcon { None, Error, Warning, Question, Information };
enum class TMsgButtons { Ok, YesNo };
// The values of the Windows message box results.
enum class TMsgResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct TFontChoice {
    QFont font;
    TColor color = clBlack;
};

// A box showing how far a long job has come, with a Cancel button; it goes when destroyed.
class TProgress {
public:
    virtual ~TProgress() = default;
    // Shows that `done` steps are done; false once the user cancelled.
    virtual bool step(int done) = 0;
};

// Everything that waits for the user or leaves the program goes through this seam, so
// that tests can answer from a script. No handler calls QMessageBox, QFileDialog or
// QDesktopServices directly.
class TModalSeam {
public:
    virtual ~TModalSeam() = default;

    virtual TMsgResult messageBox(QWidget* owner, const QString& text, const QString& caption,
                                  TMsgIcon icon, TMsgButtons buttons) = 0;
    // A one-line input box preset with `value`; nullopt on Cancel or close.
    virtual std::optional<QString> inputQuery(QWidget* owner, const QString& caption,
                                              const QString& prompt, const QString& value) = 0;
    // The open-picture dialog; the chosen file's real path, nullopt on cancel.
    virtual std::optional<QString> openPicture(QWidget* owner, const QString& title,
                                               const QString& filter) = 0;
    // The open-archive and save-archive dialogs (zip archives); the chosen file's path,
    // nullopt on cancel. `suggested` is the file name the save dialog offers.
    virtual std::optional<QString> openArchive(QWidget* owner, const QString& title) = 0;
    virtual std::optional<QString> saveArchive(QWidget* owner, const QString& title,
                                               const QString& suggested) = 0;
    // A folder dialog starting in `start`; the chosen folder's path, nullopt on cancel.
    virtual std::optional<QString> chooseFolder(QWidget* owner, const QString& title,
                                                const QString& start) = 0;
    virtual std::optional<TFontChoice> chooseFont(QWidget* owner, const TFontChoice& initial) = 0;
    virtual std::optional<TColor> chooseColor(QWidget* owner, TColor initial) = 0;
    // An element's Left and Top, each within `places` (the places that keep part of the
    // element on a screen whose bottom-right pixel is the corner of `places`).
    virtual std::optional<QPoint> choosePosition(QWidget* owner, QPoint initial,
                                                 const QRect& places) = 0;
    // A warning that waits for nobody: shown beside the window, and the program goes on.
    virtual void notice(QWidget* owner, const QString& text, const QString& caption) = 0;
    // A progress box for a job of `total` steps, with `text` above the bar.
    virtual std::unique_ptr<TProgress> progress(QWidget* owner, const QString& text,
                                                const QString& caption, int total) = 0;
    // Shows a dialog of the program modally; the result is not used.
    virtual void showModal(QDialog* dialog) = 0;
    // Hands a file, mailto link or address to the system; the outcome is not reported.
    // `workingDir` is used when a program is started.
    virtual void shellOpen(QWidget* owner, const QString& target, const QString& workingDir) = 0;
};

// The seam in force (the Qt one unless a test installed another).
TModalSeam& Modal();
// Installs a seam and returns the one it replaced.
std::unique_ptr<TModalSeam> installModal(std::unique_ptr<TModalSeam> seam);

// VCL-style filter text ("Description|*.a;*.b|...") as a Qt name filter list.
QStringList vclFilterToQt(const QString& filter);
// Every file pattern of such a filter ("*.gif", "*.jpg", ...), each once.
QStringList filterPatterns(const QString& filter);
