// SPDX-License-Identifier: MIT
// Takes, Undo and Redo from the menus and the keys.
//
// Invariants:
//  (1) Every step of the history made from the window carries the caption's facts
//      from before and after it; Undo and Redo show the caption of the state they
//      return to.
//  (2) After Undo and Redo the current difference is in sight: when its first row
//      is off the panes, they move there as Next does.
#include "shell/history_commands.h"

#include "shell/edit_menu.h"
#include "shell/resources.h"
#include "shell/window_caption.h"

#include "platform/menu.h"
#include "view/comparison/history.h"
#include "view/comparison/navigation.h"

#include <memory>
#include <utility>

namespace shell {

using namespace platform;

namespace {

// The caption's facts of a step: they belong to the window, not the view, and live
// as long as the window's state, which owns the comparison and so the history.
class CaptionPart final : public view::StepPart {
public:
    CaptionPart(CaptionFacts* facts, CaptionFacts before, CaptionFacts after)
        : m_facts(facts)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void undo(view::Comparison&) override { *m_facts = m_before; }
    void redo(view::Comparison&) override { *m_facts = m_after; }
    std::size_t byte_size() const override
    {
        return sizeof(*this) + m_before.written_path.capacity() + m_after.written_path.capacity()
            + m_before.folder_count.capacity() + m_after.folder_count.capacity();
    }

private:
    CaptionFacts* m_facts;
    CaptionFacts m_before;
    CaptionFacts m_after;
};

// (2)
void bring_current_into_sight(MainWindowState& state)
{
    view::Comparison& comparison = state.comparison;
    view::DifferenceRows rows = view::current_difference_rows(comparison, view::Pane::Left);
    if (rows.empty())
        return;
    std::int64_t top = comparison.top_row;
    std::int64_t bottom = top + std::max(1, state.panes.shared_page_rows) - 1;
    if (rows.first >= top && rows.first <= bottom)
        return;
    view::bring_difference_to_top(comparison, comparison.current_difference);
}

// Inside run_difference_command's CaptionStep.
void take(MainWindowState& state, view::Take which)
{
    view::take_current(state.comparison, which, state.options.after_take);
    caption_at_current(state);
}

void replay(MainWindowState& state, bool (*walk)(view::Comparison&))
{
    if (!walk(state.comparison))
        return;
    bring_current_into_sight(state);
    show_caption(state);
}

} // namespace

CaptionStep::CaptionStep(MainWindowState& state)
    : m_state(state)
    , m_before(state.caption)
    , m_steps_kept(state.comparison.history.steps_kept())
{
}

void CaptionStep::finish()
{
    view::History& history = m_state.comparison.history;
    if (history.steps_kept() != m_steps_kept) {
        history.amend_newest([&](view::Step& step) {
            step.parts.push_back(std::make_unique<CaptionPart>(&m_state.caption, m_before, m_state.caption));
        });
    }
    show_edit_menu(m_state);
}

void set_after_take(MainWindowState& state, view::AfterTake after)
{
    state.options.after_take = after;
    CheckMenuItem(GetMenu(state.windows.main), CMD_NEXT_CONFLICT_AFTER_PICK,
        MF_BYCOMMAND | (after == view::AfterTake::NextConflict ? MF_CHECKED : MF_UNCHECKED));
}

bool run_history_command(MainWindowState& state, int command)
{
    switch (command) {
    case CMD_TAKE_LEFT: take(state, view::Take::Left); return true;
    case CMD_TAKE_RIGHT: take(state, view::Take::Right); return true;
    case CMD_TAKE_BOTH: take(state, view::Take::Both); return true;
    case CMD_TAKE_NEITHER: take(state, view::Take::Neither); return true;
    case CMD_UNDO: replay(state, view::undo_step); return true;
    case CMD_REDO: replay(state, view::redo_step); return true;
    case CMD_NEXT_CONFLICT_AFTER_PICK:
        set_after_take(state,
            state.options.after_take == view::AfterTake::NextConflict ? view::AfterTake::Stay
                                                                      : view::AfterTake::NextConflict);
        return true;
    default: return false;
    }
}

} // namespace shell
