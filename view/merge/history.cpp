// SPDX-License-Identifier: MIT
// The undo history, its steps and their recording.
#include "view/merge/history.h"

#include "view/comparison/comparison.h"
#include "view/comparison/window_hooks_internal.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace view {

namespace {

// The four tables of a comparison with tables, in the order of the mask's bits.
std::array<DiffTable*, 4> tables_of(Comparison& comparison)
{
    // Dereferences each file's tables without a check, so callers must first see
    // has_difference_tables() true. The order fixes the bits: 0 and 1 are file1's own lines and
    // fillers, 2 and 3 are file2's. Stored masks depend on it.
    return { &*comparison.file1.own_lines, &*comparison.file1.fillers, &*comparison.file2.own_lines,
        &*comparison.file2.fillers };
}

// A change of the base's verdicts: the whole record before and after, since a
// change of them is rare (a resolution) and they are one byte a difference.
class BaseVerdictsChange final : public StepPart {
public:
    // Either record may be a placeholder: watch_base_verdicts passes an empty after, because only
    // before is known until the commit.
    BaseVerdictsChange(BaseVerdicts before, BaseVerdicts after)
        : m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void undo(Comparison& comparison) override { comparison.base_verdicts = m_before; }
    void redo(Comparison& comparison) override { comparison.base_verdicts = m_after; }
    std::size_t byte_size() const override
    {
        return sizeof(*this) + (m_before.verdicts.size() + m_after.verdicts.size()) * sizeof(BaseVerdict);
    }
    const BaseVerdicts& before() const { return m_before; }

private:
    BaseVerdicts m_before;
    BaseVerdicts m_after;
};

// Compares only these three fields, so a change confined to other kept fields, such as
// against_file1, counts as no change and adds nothing to a step.
bool same_verdicts(const BaseVerdicts& a, const BaseVerdicts& b)
{
    return a.applied == b.applied && a.tables_generation == b.tables_generation && a.verdicts == b.verdicts;
}

} // namespace

PickMask pick_mask(const Comparison& comparison, DiffIndex k)
{
    if (!comparison.has_difference_tables() || k < 0)
        return 0;
    // The cast only satisfies tables_of, which hands out writable pointers; nothing is written
    // here.
    auto tables = tables_of(const_cast<Comparison&>(comparison));
    PickMask mask = 0;
    // A table too short for k leaves its bit 0. With file1's own lines and file2's fillers picked,
    // bits 0 and 3 are set and the mask is 9.
    for (std::size_t bit = 0; bit < tables.size(); ++bit)
        if (k < tables[bit]->size() && (*tables[bit])[k].picked)
            mask |= static_cast<PickMask>(1u << bit);
    return mask;
}

void set_pick_mask(Comparison& comparison, DiffIndex k, PickMask mask)
{
    if (!comparison.has_difference_tables() || k < 0)
        return;
    auto tables = tables_of(comparison);
    // Writes all four flags, clearing as well as setting: mask 5 picks both files' own lines and
    // unpicks both fillers. This lets undo and redo restore a state without knowing the current
    // one.
    for (std::size_t bit = 0; bit < tables.size(); ++bit)
        if (k < tables[bit]->size())
            tables[bit]->set_picked(k, (mask >> bit) & 1u);
}

bool Step::changes_anything() const
{
    return !picks.empty() || !parts.empty();
}

std::size_t Step::byte_size() const
{
    // Counts capacities, since that is the memory held; the parts vector itself holds only
    // pointers, so each part adds its own size below.
    std::size_t bytes = sizeof(Step) + label.capacity() + picks.capacity() * sizeof(PickRun)
        + parts.capacity() * sizeof(parts[0]);
    for (const auto& part : parts)
        bytes += part->byte_size();
    return bytes;
}

void History::clear()
{
    m_steps.clear();
    m_sizes.clear();
    m_applied = 0;
    m_dropped = 0;
    // Position 0 counts as saved, so a cleared history answers saved() with true until a step is
    // pushed.
    m_saved_at = 0;
    m_bytes = 0;
}

std::string_view History::undo_label() const
{
    // m_applied counts the steps now in effect: the one before that index is next to undo, the one
    // at it next to redo. The view points into the step's label and must not outlive the step.
    return can_undo() ? std::string_view(m_steps[m_applied - 1].label) : std::string_view();
}

std::string_view History::redo_label() const
{
    return can_redo() ? std::string_view(m_steps[m_applied].label) : std::string_view();
}

bool History::push(Step step)
{
    // Refusing while replaying keeps an undo or redo from recording itself as a new step.
    if (m_replaying || !step.changes_anything())
        return false;
    while (m_steps.size() > m_applied) {
        m_bytes -= m_sizes.back();
        m_steps.pop_back();
        m_sizes.pop_back();
    }
    // The saved state stood on the redo side, which is gone.
    if (m_saved_at && *m_saved_at > m_dropped + m_applied)
        m_saved_at.reset();
    // Measured before the move below empties the step.
    std::size_t bytes = step.byte_size();
    m_steps.push_back(std::move(step));
    m_sizes.push_back(bytes);
    m_bytes += bytes;
    ++m_applied;
    // Grows with each push and is not lowered when a step is undone or dropped.
    ++m_steps_kept;
    drop_oldest_over_limit();
    return true;
}

bool History::amend_newest(const std::function<void(Step&)>& amend)
{
    // With a redo side present, the back of m_steps is not the step last applied, so amending is
    // refused.
    if (m_replaying || !can_undo() || can_redo())
        return false;
    amend(m_steps.back());
    m_bytes -= m_sizes.back();
    m_sizes.back() = m_steps.back().byte_size();
    m_bytes += m_sizes.back();
    // The newest step now holds more than it did when the state was saved after it.
    if (m_saved_at && *m_saved_at == m_dropped + m_applied)
        m_saved_at.reset();
    drop_oldest_over_limit();
    return true;
}

const Step* History::newest() const
{
    return can_undo() && !can_redo() ? &m_steps.back() : nullptr;
}

bool History::undo(Comparison& comparison)
{
    if (!can_undo() || m_replaying)
        return false;
    m_replaying = true;
    Step& step = m_steps[m_applied - 1];
    for (const PickRun& run : step.picks)
        for (DiffIndex k = run.first; k < run.first + run.count; ++k)
            set_pick_mask(comparison, k, run.before);
    // Parts are undone last to first, the reverse of redo, so a part that built on an earlier one
    // is taken back before it.
    for (auto part = step.parts.rbegin(); part != step.parts.rend(); ++part)
        (*part)->undo(comparison);
    comparison.current_difference = step.current_before;
    --m_applied;
    m_replaying = false;
    return true;
}

bool History::redo(Comparison& comparison)
{
    if (!can_redo() || m_replaying)
        return false;
    m_replaying = true;
    Step& step = m_steps[m_applied];
    for (const PickRun& run : step.picks)
        for (DiffIndex k = run.first; k < run.first + run.count; ++k)
            set_pick_mask(comparison, k, run.after);
    for (auto& part : step.parts)
        part->redo(comparison);
    comparison.current_difference = step.current_after;
    ++m_applied;
    m_replaying = false;
    return true;
}

bool History::saved() const
{
    // Positions count dropped steps too. Saved with 2 dropped and 3 applied, the mark is 5; one
    // undo gives 4, which is unsaved, and a redo gives 5 again.
    return m_saved_at && *m_saved_at == m_dropped + m_applied;
}

void History::mark_saved()
{
    m_saved_at = m_dropped + m_applied;
}

void History::set_byte_limit(std::size_t bytes)
{
    m_byte_limit = bytes;
    drop_oldest_over_limit();
}

void History::drop_oldest_over_limit()
{
    // The newest step stays whatever it holds (4); only undoable steps are kept
    // over redoable ones, since push drops the redo side first.
    while (m_bytes > m_byte_limit && m_steps.size() > 1 && m_applied > 0) {
        m_bytes -= m_sizes.front();
        m_steps.pop_front();
        m_sizes.pop_front();
        // One step moves from applied to dropped, so their sum, and with it the current position,
        // stays the same.
        --m_applied;
        ++m_dropped;
        // Undo can go back no further than position m_dropped, so an earlier saved state is out of
        // reach. A mark equal to m_dropped stays valid.
        if (m_saved_at && *m_saved_at < m_dropped)
            m_saved_at.reset();
    }
}

// Passing -1 makes the other constructor watch no difference; the masks of all differences are
// then taken here, before the caller changes any pick.
StepRecorder::StepRecorder(Comparison& comparison, std::string_view label)
    : StepRecorder(comparison, label, -1)
{
    if (!m_active)
        return;
    m_first = 0;
    DiffIndex count = comparison.difference_count();
    m_before.resize(static_cast<std::size_t>(count));
    for (DiffIndex k = 0; k < count; ++k)
        m_before[static_cast<std::size_t>(k)] = pick_mask(comparison, k);
}

StepRecorder::StepRecorder(Comparison& comparison, std::string_view label, DiffIndex k)
    : m_comparison(comparison)
    , m_active(!comparison.history.replaying())
{
    m_step.label = std::string(label);
    m_step.current_before = comparison.current_difference;
    // A k out of range leaves m_before empty: the commit then records no picks, but added parts
    // and verdicts still count.
    if (m_active && k >= 0 && k < comparison.difference_count()) {
        m_first = k;
        m_before.push_back(pick_mask(comparison, k));
    }
}

void StepRecorder::watch_base_verdicts()
{
    // Must run before the verdicts change, as it copies them now; later calls keep the first copy.
    if (m_active && !m_verdicts)
        m_verdicts = std::make_unique<BaseVerdictsChange>(m_comparison.base_verdicts, BaseVerdicts {});
}

void StepRecorder::add_part(std::unique_ptr<StepPart> part)
{
    if (m_active && part)
        m_step.parts.push_back(std::move(part));
}

bool StepRecorder::commit()
{
    if (!m_active)
        return false;
    // A recorder commits once; later calls return false.
    m_active = false;
    // The tables went (a load inside the step would be a fault of its caller): no
    // step can refer to them.
    DiffIndex count = m_comparison.difference_count();
    assert(m_first + static_cast<DiffIndex>(m_before.size()) <= count && "a step keeps the tables it watched");
    // Points at the run still growing. A push_back may move the vector's elements, so the pointer
    // is taken afresh after each one.
    PickRun* open = nullptr;
    for (std::size_t i = 0; i < m_before.size(); ++i) {
        DiffIndex k = m_first + static_cast<DiffIndex>(i);
        if (k >= count)
            break;
        PickMask after = pick_mask(m_comparison, k);
        if (after == m_before[i]) {
            open = nullptr;
            continue;
        }
        // Neighbours with the same change share a run: if 4, 5 and 6 go from 0 to 1 and 7 from 2
        // to 1, the runs are {4, 3, 0, 1} and {7, 1, 2, 1}.
        if (open && open->before == m_before[i] && open->after == after && open->first + open->count == k) {
            ++open->count;
            continue;
        }
        m_step.picks.push_back({ k, 1, m_before[i], after });
        open = &m_step.picks.back();
    }
    // Spare capacity would count against the history's byte limit.
    m_step.picks.shrink_to_fit();
    if (m_verdicts) {
        auto& before = static_cast<BaseVerdictsChange&>(*m_verdicts).before();
        // Put in front, the verdicts are redone before the other parts and undone after them. The
        // reference before points into m_verdicts, so the reset must come after this copy.
        if (!same_verdicts(before, m_comparison.base_verdicts))
            m_step.parts.insert(m_step.parts.begin(),
                std::make_unique<BaseVerdictsChange>(before, m_comparison.base_verdicts));
        m_verdicts.reset();
    }
    m_step.current_after = m_comparison.current_difference;
    // The push refuses a step without picks or parts, so moving only the current difference leaves
    // nothing to undo.
    return m_comparison.history.push(std::move(m_step));
}

bool undo_step(Comparison& comparison)
{
    // When nothing was undone, no repaint is requested.
    if (!comparison.history.undo(comparison))
        return false;
    request_repaint_both(comparison);
    return true;
}

bool redo_step(Comparison& comparison)
{
    if (!comparison.history.redo(comparison))
        return false;
    request_repaint_both(comparison);
    return true;
}

} // namespace view
