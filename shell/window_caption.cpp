// SPDX-License-Identifier: MIT
// The caption steps of the commands: load, Diff, Next and Prev, Write.
#include "shell/window_caption.h"

#include "platform/window.h"
#include "shell/edit_menu.h"
#include "view/comparison/file_record.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/merge_decisions.h"

#include <iterator>
#include <utility>

namespace shell {

namespace {

RunStage stage_of(view::DiffProgress::Stage stage)
{
    switch (stage) {
    case view::DiffProgress::Stage::Starting: return RunStage::Starting;
    case view::DiffProgress::Stage::Reading: return RunStage::Reading;
    case view::DiffProgress::Stage::Hashing: return RunStage::Hashing;
    case view::DiffProgress::Stage::Searching: return RunStage::Searching;
    }
    return RunStage::Starting;
}

// Where a running Diff stands, from BUSY_DELAY on.
void add_run_facts(const DiffState& diff, CaptionFacts& facts)
{
    if (!diff.run || diff.run->cancelled())
        return;
    auto elapsed = std::chrono::steady_clock::now() - diff.started;
    if (elapsed < BUSY_DELAY)
        return;
    view::DiffProgress progress = diff.run->progress();
    facts.run_stage = stage_of(progress.stage);
    facts.run_percent = progress.percent;
    facts.run_with_base = progress.base;
    facts.faster_offered = !diff.run->fast() && elapsed >= diff.faster_delay;
    facts.run_seconds = static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

// The bytes each running load has read, from BUSY_DELAY on.
void add_load_facts(const LoadState& load, CaptionFacts& facts)
{
    if (!load.running() || std::chrono::steady_clock::now() - load.started < BUSY_DELAY)
        return;
    std::int64_t* bytes[] = { &facts.loading1, &facts.loading2 };
    for (std::size_t i = 0; i < std::size(load.runs); ++i) {
        if (load.runs[i] && !load.runs[i]->cancelled() && !load.runs[i]->finished())
            *bytes[i] = load.runs[i]->bytes_read();
    }
}

// The current difference a WentTo caption names, counted from the tables as they
// are now, so that undo and a take show where the merge stands.
void add_current_facts(const MainWindowState& state, CaptionFacts& facts)
{
    const view::Comparison& comparison = state.comparison;
    view::DiffIndex k = comparison.current_difference;
    if (facts.event != CaptionEvent::WentTo || k < 0)
        return;
    facts.difference = k;
    facts.difference_count = comparison.difference_count();
    // A merge handed to us: its caller takes a written file for resolved.
    bool merge = state.write_target.uncompared == UncomparedWrite::Refused;
    if (!merge || !view::difference_unresolved(comparison, k))
        return;
    facts.conflict = 0;
    facts.conflict_count = 0;
    for (view::DiffIndex j = 0; j < facts.difference_count; ++j) {
        if (!view::difference_unresolved(comparison, j))
            continue;
        facts.conflict += j < k ? 1 : 0;
        ++facts.conflict_count;
    }
}

} // namespace

void show_caption(MainWindowState& state)
{
    CaptionFacts facts = state.caption;
    facts.path1 = state.comparison.file1.path;
    facts.path2 = state.comparison.file2.path;
    // What the base decided is counted afresh from the picks at every showing, so
    // that the caption always matches the tables.
    view::BaseOutcome base = view::base_outcome(state.comparison);
    facts.base_applied = base.applied;
    facts.resolved_from_base = base.resolved;
    facts.conflicts_left = base.conflicts;
    facts.undone_base_picks = base.undone;
    // A difference answered by typing in the merged pane waits for nothing more.
    const MergedPaneState& merged = state.merged;
    if (base.applied && merged.built && merged.built_generation == state.comparison.tables_generation) {
        for (view::DiffIndex k = 0; k < merged.document.difference_count(); ++k) {
            if (!merged.document.is_typed(k) || !view::difference_unresolved(state.comparison, k))
                continue;
            bool conflict = view::base_verdict(state.comparison, k) == view::BaseVerdict::Conflict;
            (conflict ? facts.conflicts_left : facts.undone_base_picks) -= 1;
        }
    }
    facts.binary1 = view::looks_binary(state.comparison.file1);
    facts.binary2 = view::looks_binary(state.comparison.file2);
    facts.ignore = state.comparison.ignore;
    // A change seen while a Diff or a load runs waits for its end to be told.
    if (!state.diff.running() && !state.load.running()) {
        facts.changed1 = state.reload.changed[0];
        facts.changed2 = state.reload.changed[1];
    }
    add_current_facts(state, facts);
    add_run_facts(state.diff, facts);
    add_load_facts(state.load, facts);
    const DroppedFolders& dropped = state.dropped_folders;
    if (!dropped.left.empty() && dropped.right.empty())
        facts.dropped_folder = "left folder " + dropped.left + ": drop a folder on the right pane";
    if (dropped.left.empty() && !dropped.right.empty())
        facts.dropped_folder = "right folder " + dropped.right + ": drop a folder on the left pane";
    platform::SetWindowText(state.windows.main, compose_caption(facts).c_str());
    // The history changes with what the caption tells (a load, a Diff, a pick).
    show_edit_menu(state);
}

void caption_after_load(MainWindowState& state)
{
    state.caption = {};
    show_caption(state);
}

void caption_after_diff(MainWindowState& state, view::Search search)
{
    state.caption = {};
    state.caption.event = CaptionEvent::Compared;
    state.caption.faster_comparison = search == view::Search::CostLimited;
    state.caption.difference_count = state.comparison.difference_count();
    state.caption.line_ends = line_end_difference(state.comparison);
    show_caption(state);
}

void caption_after_picks(MainWindowState& state)
{
    if (!state.comparison.base_verdicts.applied)
        return;
    show_caption(state);
}

void caption_after_go_to(MainWindowState& state)
{
    // Next and Prev put a difference's first row at the top of both panes; the left
    // pane's row mapping tells which difference that row belongs to.
    const view::Comparison& comparison = state.comparison;
    if (!comparison.has_difference_tables())
        return;
    view::RowInfo top = view::classify_row(comparison.file1, comparison.top_row);
    // A filler row counts too: where the difference adds lines to File 2 alone, the left pane has
    // no line of its own to show.
    bool in_difference = top.row_class == view::RowClass::DifferenceLine || top.row_class == view::RowClass::Filler;
    if (!in_difference || top.difference < 0)
        return;
    // The other facts stay, so base_applied survives and caption_after_picks still works after
    // Next or Prev.
    state.caption.event = CaptionEvent::WentTo;
    state.caption.difference_count = comparison.difference_count();
    state.caption.difference = top.difference;
    show_caption(state);
}

void caption_at_current(MainWindowState& state)
{
    if (state.comparison.has_difference_tables() && state.comparison.current_difference >= 0) {
        state.caption.event = CaptionEvent::WentTo;
        show_caption(state);
        return;
    }
    caption_after_picks(state);
}

void caption_after_write(MainWindowState& state, const std::string& target)
{
    // Replaces the event and the path; the counts from the last Diff are kept.
    state.caption.event = CaptionEvent::Written;
    state.caption.written_path = target;
    show_caption(state);
}

void caption_after_find(MainWindowState& state, std::string note)
{
    state.caption.event = CaptionEvent::Found;
    state.caption.find_note = std::move(note);
    show_caption(state);
}

} // namespace shell
