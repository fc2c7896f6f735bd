/*
 * A scripted dialog seam for tests. Every dialog method records a Call with its arguments and
 * takes its result from the queue filled by answer(). Progress boxes are kept in their own list
 * with each step they were told. The guard installs the seam globally and later puts the earlier
 * seam back.
 */
#include "support/ScriptedModal.h"

#include <QDialog>

// The front answer is consumed even when its type does not match, and then the fallback is
// returned. For example, a queued TMsgResult met by inputQuery is dropped and nullopt comes back.
template <class T> T TScriptedModal::next(T fallback) {
    if (m_answers.empty())
        return fallback;
    Answer a = m_answers.front();
    m_answers.pop_front();
    if (auto* value = std::get_if<T>(&a))
        return *value;
    return fallback;
}

TMsgResult TScriptedModal::messageBox(QWidget*, const QString& text, const QString& caption,
                                      TMsgIcon icon, TMsgButtons buttons) {
    m_calls.push_back({QStringLiteral("message"), text, caption, icon, buttons, {}});
    // With no fitting answer, an Ok-only box returns Ok and any other box returns No.
    return next<TMsgResult>(buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::No);
}

std::optional<QString> TScriptedModal::inputQuery(QWidget*, const QString& caption,
                                                  const QString& prompt, const QString& value) {
    m_calls.push_back({QStringLiteral("input"), prompt, caption, {}, {}, value});
    return next<std::optional<QString>>(std::nullopt);
}

std::optional<QString> TScriptedModal::openPicture(QWidget*, const QString& title,
                                                   const QString& filter) {
    // The filter goes into both text and extra, and the title into caption.
    m_calls.push_back({QStringLiteral("openPicture"), filter, title, {}, {}, filter});
    return next<std::optional<QString>>(std::nullopt);
}

std::optional<QString> TScriptedModal::openArchive(QWidget*, const QString& title) {
    // The title is stored in both text and caption.
    m_calls.push_back({QStringLiteral("openArchive"), title, title, {}, {}, {}});
    return next<std::optional<QString>>(std::nullopt);
}

std::optional<QString> TScriptedModal::saveArchive(QWidget*, const QString& title,
                                                   const QString& suggested) {
    m_calls.push_back({QStringLiteral("saveArchive"), title, title, {}, {}, suggested});
    return next<std::optional<QString>>(std::nullopt);
}

std::optional<QString> TScriptedModal::chooseFolder(QWidget*, const QString& title,
                                                    const QString& start) {
    m_calls.push_back({QStringLiteral("folder"), title, title, {}, {}, start});
    return next<std::optional<QString>>(std::nullopt);
}

std::optional<TFontChoice> TScriptedModal::chooseFont(QWidget*, const TFontChoice& initial) {
    // The family goes in text; the full QFont::toString form goes in extra.
    m_calls.push_back(
        {QStringLiteral("font"), initial.font.family(), {}, {}, {}, initial.font.toString()});
    return next<std::optional<TFontChoice>>(std::nullopt);
}

std::optional<TColor> TScriptedModal::chooseColor(QWidget*, TColor initial) {
    m_calls.push_back({QStringLiteral("color"), QString::number(initial), {}, {}, {}, {}});
    return next<std::optional<TColor>>(std::nullopt);
}

std::optional<QPoint> TScriptedModal::choosePosition(QWidget*, QPoint initial,
                                                     const QRect& places) {
    // QRect's right() and bottom() are inclusive. So QRect(-39, -21, 839, 621) is recorded as
    // "-39..799, -21..599".
    m_calls.push_back({QStringLiteral("position"),
                       QStringLiteral("%1, %2").arg(initial.x()).arg(initial.y()),
                       {},
                       {},
                       {},
                       QStringLiteral("%1..%2, %3..%4")
                           .arg(places.left())
                           .arg(places.right())
                           .arg(places.top())
                           .arg(places.bottom())});
    return next<std::optional<QPoint>>(std::nullopt);
}

void TScriptedModal::notice(QWidget*, const QString& text, const QString& caption) {
    // A notice takes no answer and is recorded with a Warning icon.
    m_calls.push_back({QStringLiteral("notice"), text, caption, TMsgIcon::Warning, {}, {}});
}

std::unique_ptr<TProgress> TScriptedModal::progress(QWidget*, const QString& text, const QString&,
                                                    int total) {
    // The progress object finds its box by index rather than by element pointer, so appending
    // boxes does not invalidate it. The seam must outlive it.
    class TScriptedProgress : public TProgress {
    public:
        TScriptedProgress(TScriptedModal& seam, size_t box) : m_seam(seam), m_box(box) {}
        bool step(int done) override {
            m_seam.progressBoxes[m_box].steps.push_back(done);
            // Each step is recorded, cancelled or not. With cancelProgressAt = 3, steps 0 to 2
            // return true and step 3 returns false.
            return !m_seam.cancelProgressAt || done < *m_seam.cancelProgressAt;
        }

    private:
        TScriptedModal& m_seam;
        size_t m_box;
    };
    // The caption is not kept; only the text and total are.
    progressBoxes.push_back({text, total, {}});
    return std::make_unique<TScriptedProgress>(*this, progressBoxes.size() - 1);
}

void TScriptedModal::showModal(QDialog* dialog) {
    // The dialog is never shown. Only its title and objectName are recorded, so the call returns
    // at once.
    m_calls.push_back(
        {QStringLiteral("dialog"), dialog->windowTitle(), {}, {}, {}, dialog->objectName()});
}

void TScriptedModal::shellOpen(QWidget*, const QString& target, const QString& workingDir) {
    m_calls.push_back({QStringLiteral("shell"), target, {}, {}, {}, workingDir});
}

TScriptedModalGuard::TScriptedModalGuard() {
    // The raw pointer is taken before ownership moves into installModal. What installModal returns
    // is kept so it can be put back.
    auto seam = std::make_unique<TScriptedModal>();
    m_seam = seam.get();
    m_previous = installModal(std::move(seam));
}

TScriptedModalGuard::~TScriptedModalGuard() {
    installModal(std::move(m_previous));
}
