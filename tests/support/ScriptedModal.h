#pragma once

#include "platform/Modal.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <deque>
#include <variant>

// A modal seam that answers from a script and records every call, for widget tests.
// Each call takes the next answer from the queue; an empty queue answers "No"/cancel.
class TScriptedModal : public TModalSeam {
public:
    struct Call {
        // "message", "input", "openPicture", "openArchive", "saveArchive", "folder", "font",
        // "color", "position", "notice", "dialog", "shell"
        QString kind;
        QString text; // message text, prompt, dialog title, filter or shell target
        QString caption;
        TMsgIcon icon = TMsgIcon::None;
        TMsgButtons buttons = TMsgButtons::Ok;
        // preset value, filter, working folder, the file name a save-archive dialog offers, a
        // folder dialog's start, dialog objectName, the starting font (QFont::toString) of a font
        // chooser, the places a position dialog takes ("-39..799, -21..599")
        QString extra;
    };
    using Answer = std::variant<TMsgResult, std::optional<QString>, std::optional<TFontChoice>,
                                std::optional<TColor>, std::optional<QPoint>>;

    void answer(Answer a) { m_answers.push_back(std::move(a)); }
    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    TMsgResult messageBox(QWidget* owner, const QString& text, const QString& caption,
                          TMsgIcon icon, TMsgButtons buttons) override;
    std::optional<QString> inputQuery(QWidget* owner, const QString& caption, const QString& prompt,
                                      const QString& value) override;
    std::optional<QString> openPicture(QWidget* owner, const QString& title,
                                       const QString& filter) override;
    std::optional<QString> openArchive(QWidget* owner, const QString& title) override;
    std::optional<QString> saveArchive(QWidget* owner, const QString& title,
                                       const QString& suggested) override;
    std::optional<QString> chooseFolder(QWidget* owner, const QString& title,
                                        const QString& start) override;
    std::optional<TFontChoice> chooseFont(QWidget* owner, const TFontChoice& initial) override;
    std::optional<TColor> chooseColor(QWidget* owner, TColor initial) override;
    std::optional<QPoint> choosePosition(QWidget* owner, QPoint initial,
                                         const QRect& places) override;
    void notice(QWidget* owner, const QString& text, const QString& caption) override;
    std::unique_ptr<TProgress> progress(QWidget* owner, const QString& text, const QString& caption,
                                        int total) override;
    void showModal(QDialog* dialog) override;

    // The progress boxes shown, apart from calls(): each with the steps it was told. A box
    // cancels at the step `cancelProgressAt` when that is set.
    struct ProgressBox {
        QString text;
        int total = 0;
        std::vector<int> steps;
    };
    std::vector<ProgressBox> progressBoxes;
    std::optional<int> cancelProgressAt;
    void shellOpen(QWidget* owner, const QString& target, const QString& workingDir) override;

private:
    template <class T> T next(T fallback);

    std::deque<Answer> m_answers;
    std::vector<Call> m_calls;
};

// Installs a scripted seam for the lifetime of the guard and restores the previous one.
class TScriptedModalGuard {
public:
    TScriptedModalGuard();
    ~TScriptedModalGuard();
    TScriptedModal& operator*() { return *m_seam; }
    TScriptedModal* operator->() { return m_seam; }

private:
    TScriptedModal* m_seam;
    std::unique_ptr<TModalSeam> m_previous;
};
