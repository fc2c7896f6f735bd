#pragma once

#include "skin/core/SkinChange.h"

#include <QFont>
#include <QHash>
#include <QSize>
#include <array>
#include <functional>
#include <memory>

class QUndoStack;

// What an undo step gives back besides the skin: the state of the mock-up that follows an
// edit without being part of the skin. Folds are not in it: undo leaves them as they are.
struct TEditView {
    int unfoldLimit = 0;
    // The taskbar picture and the ten buttons, in that order, size themselves to their
    // pictures; without one they keep the size they had.
    std::array<QSize, 11> sizes{};
    // The panels' text shows the style last chosen for it, though skins do not store it.
    int panelWeight = QFont::Normal;
    bool panelItalic = false;
    bool operator==(const TEditView&) const = default;
    // What the user sees changed beside the skin: the panels' style. The rest follows the
    // skin or a drag, which are steps by themselves.
    bool styleDiffers(const TEditView& o) const {
        return panelWeight != o.panelWeight || panelItalic != o.panelItalic;
    }
};

struct TEditState {
    TSkin skin;
    TEditView view;
};

// The undo history of the mock-up: one step per edit, holding only what the edit changed.
// Undo and redo apply a step's values; they read no file and decode no picture.
class TEditHistory {
public:
    using Read = std::function<TEditState()>;
    // Applies the parts `parts` of `skin` (its other parts are blank) and `view`.
    using Apply =
        std::function<void(const TSkin& skin, const TSkinParts& parts, const TEditView& view)>;

    static constexpr qint64 DefaultMemoryLimit = qint64(256) << 20;

    TEditHistory(Read read, Apply apply);
    ~TEditHistory();
    TEditHistory(const TEditHistory&) = delete;
    TEditHistory& operator=(const TEditHistory&) = delete;

    QUndoStack& stack() const { return *m_stack; }

    // Pushes the step from `before` to the state now, called `text` ("перемещение"), unless
    // the skin and the panels' style stayed as they were. Steps of one `run` (an element
    // moved by keys) that follow each other are one step.
    void record(const QString& text, const TEditState& before, const void* run = nullptr);

    // The memory of the pictures that only the history holds, not the skin shown. Beyond
    // the limit the oldest steps are dropped.
    qint64 heldBytes() const;
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }

private:
    struct Step;
    class Command;
    struct HeldPicture {
        qint64 bytes = 0;
        int steps = 0; // the steps that hold it
    };
    using Pictures = QHash<const void*, HeldPicture>;

    static void count(Pictures& pictures, const Step& step, int delta);
    static qint64 heldBeyond(const Pictures& pictures, const TSkin& shown);
    void push(std::shared_ptr<const Step> step);
    void trim(const TSkin& shown);

    Read m_read;
    Apply m_apply;
    Pictures m_pictures; // every picture the steps hold; outlives the stack
    std::unique_ptr<QUndoStack> m_stack;
    qint64 m_memoryLimit = DefaultMemoryLimit;
    bool m_rebuilding = false;
};
