// SPDX-License-Identifier: MIT
// The history on a comparison: the picked flags of a difference as a mask, a step
// undone and redone on the comparison it was made on, and the recording of a step
// from what a change did to it. Apart from the history's own bookkeeping
// (history.cpp), which knows nothing of a comparison, so that the comparison can
// own its history without the two including each other.
#include "view/comparison/history.h"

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
    return { &*comparison.file1.own_lines, &*comparison.file1.fillers, &*comparison.file2.own_lines,
        &*comparison.file2.fillers };
}

// A change of the base's verdicts: the whole record before and after, since a
// change of them is rare (a resolution) and they are one byte a difference.
class BaseVerdictsChange final : public StepPart {
public:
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

bool same_verdicts(const BaseVerdicts& a, const BaseVerdicts& b)
{
    return a.applied == b.applied && a.tables_generation == b.tables_generation && a.verdicts == b.verdicts;
}

} // namespace

PickMask pick_mask(const Comparison& comparison, DiffIndex k)
{
    if (!comparison.has_difference_tables() || k < 0)
        return 0;
    auto tables = tables_of(const_cast<Comparison&>(comparison));
    PickMask mask = 0;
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
    for (std::size_t bit = 0; bit < tables.size(); ++bit)
        if (k < tables[bit]->size())
            tables[bit]->set_picked(k, (mask >> bit) & 1u);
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
    if (m_active && k >= 0 && k < comparison.difference_count()) {
        m_first = k;
        m_before.push_back(pick_mask(comparison, k));
    }
}

void StepRecorder::watch_base_verdicts()
{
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
    m_active = false;
    // The tables went (a load inside the step would be a fault of its caller): no
    // step can refer to them.
    DiffIndex count = m_comparison.difference_count();
    assert(m_first + static_cast<DiffIndex>(m_before.size()) <= count && "a step keeps the tables it watched");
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
        if (open && open->before == m_before[i] && open->after == after && open->first + open->count == k) {
            ++open->count;
            continue;
        }
        m_step.picks.push_back({ k, 1, m_before[i], after });
        open = &m_step.picks.back();
    }
    m_step.picks.shrink_to_fit();
    if (m_verdicts) {
        auto& before = static_cast<BaseVerdictsChange&>(*m_verdicts).before();
        if (!same_verdicts(before, m_comparison.base_verdicts))
            m_step.parts.insert(
                m_step.parts.begin(), std::make_unique<BaseVerdictsChange>(before, m_comparison.base_verdicts));
        m_verdicts.reset();
    }
    m_step.current_after = m_comparison.current_difference;
    return m_comparison.history.push(std::move(m_step));
}

bool undo_step(Comparison& comparison)
{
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
