/*
 * Records each edit as a step that holds the skin difference and the mock-up view before and
 * after, and keeps these steps on a QUndoStack through Command. record reads the state after an
 * edit, pushes a step unless nothing changed, and then trims. While a Command lives, it counts the
 * pictures its step holds in m_pictures, so heldBeyond can add up the bytes that only the history
 * keeps. When that sum passes the limit, trim drops the oldest steps by rebuilding the stack.
 */
#include "mainform/EditHistory.h"

#include <QSet>
#include <QSignalBlocker>
#include <QUndoStack>

struct TEditHistory::Step {
    QString text;
    const void* run = nullptr;
    TSkinChange change;
    TEditView before;
    TEditView after;
};

// A step on Qt's stack. Its edit is already done when it is pushed.
class TEditHistory::Command : public QUndoCommand {
public:
    Command(TEditHistory& history, std::shared_ptr<const Step> step)
        : QUndoCommand(step->text), m_history(history), m_step(std::move(step)) {
        // Each command adds one to every picture its step holds, and its destructor takes that
        // back, so m_pictures follows the commands on the stack.
        count(m_history.m_pictures, *m_step, 1);
    }
    ~Command() override { count(m_history.m_pictures, *m_step, -1); }

    const std::shared_ptr<const Step>& step() const { return m_step; }

    // QUndoStack calls mergeWith only for equal ids other than -1, so steps without a run never
    // merge.
    int id() const override { return m_step->run ? 1 : -1; }
    // QUndoStack offers only the step on top, so nothing came between the two.
    bool mergeWith(const QUndoCommand* other) override {
        const Step& next = *static_cast<const Command*>(other)->m_step;
        if (next.run != m_step->run || m_history.m_rebuilding)
            return false;
        auto merged = std::make_shared<Step>(*m_step);
        merged->change.append(next.change);
        merged->after = next.after;
        // The old step's pictures are uncounted and the merged step's are counted, since the
        // appended change may hold other pictures.
        count(m_history.m_pictures, *m_step, -1);
        m_step = std::move(merged);
        count(m_history.m_pictures, *m_step, 1);
        // A run that ends where it started, such as a key move and its reverse, leaves an obsolete
        // step, which QUndoStack then removes.
        setObsolete(m_step->change.isEmpty() && !m_step->before.styleDiffers(m_step->after));
        return true;
    }

    void undo() override { apply(&TSkinChange::putBefore, m_step->before); }
    void redo() override {
        // push calls redo once, but the edit is already shown, so only that first call is skipped.
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        apply(&TSkinChange::putAfter, m_step->after);
    }

private:
    void apply(void (TSkinChange::*put)(TSkin&) const, const TEditView& view) {
        // The step's values are put into a blank skin, and parts() tells m_apply which of its
        // parts to take.
        TSkin skin;
        std::invoke(put, m_step->change, skin);
        m_history.m_apply(skin, m_step->change.parts(), view);
    }

    TEditHistory& m_history;
    std::shared_ptr<const Step> m_step;
    bool m_pushed = true;
};

TEditHistory::TEditHistory(Read read, Apply apply)
    : m_read(std::move(read)), m_apply(std::move(apply)), m_stack(new QUndoStack) {}

TEditHistory::~TEditHistory() {
    m_stack.reset(); // its steps leave m_pictures
}

void TEditHistory::record(const QString& text, const TEditState& before, const void* run) {
    const TEditState after = m_read();
    TSkinChange change(before.skin, after.skin);
    // A change in sizes or unfold limit alone makes no step.
    if (change.isEmpty() && !before.view.styleDiffers(after.view))
        return;
    push(std::make_shared<const Step>(Step{text, run, std::move(change), before.view, after.view}));
    trim(after.skin);
}

void TEditHistory::push(std::shared_ptr<const Step> step) {
    m_stack->push(new Command(*this, std::move(step)));
}

qint64 TEditHistory::heldBytes() const {
    return heldBeyond(m_pictures, m_read().skin);
}

void TEditHistory::count(Pictures& pictures, const Step& step, int delta) {
    step.change.forEachPicture([&](const void* key, qint64 bytes) {
        HeldPicture& held = pictures[key];
        held.bytes = bytes;
        held.steps += delta;
        // For example, a picture held by two steps has steps 2; once both commands are gone it
        // reaches 0 and leaves the map.
        if (held.steps == 0)
            pictures.remove(key);
    });
}

qint64 TEditHistory::heldBeyond(const Pictures& pictures, const TSkin& shown) {
    QSet<const void*> inSkin;
    // For example, if steps hold A of 100 bytes and B of 50 and the shown skin still uses A, the
    // result is 50.
    forEachPicture(shown, [&](const void* key, qint64) { inSkin.insert(key); });
    qint64 total = 0;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        if (!inSkin.contains(it.key()))
            total += it->bytes;
    return total;
}

// Called right after a push, with nothing to redo. QUndoStack drops only steps that could be
// redone, so the steps kept are pushed again onto a cleared stack, without applying them.
void TEditHistory::trim(const TSkin& shown) {
    if (heldBeyond(m_pictures, shown) <= m_memoryLimit)
        return;
    std::vector<std::shared_ptr<const Step>> steps;
    for (int i = 0; i < m_stack->count(); ++i)
        steps.push_back(static_cast<const Command*>(m_stack->command(i))->step());
    Pictures kept = m_pictures;
    size_t first = 0;
    // Oldest steps are uncounted in a copy, so the live counts change only when clear and push
    // destroy and recreate commands.
    while (first < steps.size() && heldBeyond(kept, shown) > m_memoryLimit)
        count(kept, *steps[first++], -1);
    const int clean = m_stack->cleanIndex() - int(first); // below 0: a dropped state
    {
        // Those who follow the stack hear of the rebuilt stack once, not of every push.
        const QSignalBlocker quiet(m_stack.get());
        m_stack->clear();
        m_rebuilding = true; // steps kept apart stay apart
        for (size_t i = first; i < steps.size(); ++i) {
            // After pushing kept step i, the index is i - first + 1. For example, with cleanIndex
            // 5 and first 2, clean is 3 and is set after the third kept step.
            push(steps[i]);
            if (m_stack->index() == clean)
                m_stack->setClean();
        }
        m_rebuilding = false;
        if (clean < 0)
            m_stack->resetClean();
    }
    // The blocker hid the clear and every push, so the final clean state and index are announced
    // here, once.
    emit m_stack->cleanChanged(m_stack->isClean());
    emit m_stack->indexChanged(m_stack->index());
}
