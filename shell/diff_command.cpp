// SPDX-License-Identifier: MIT
// The Diff command on a worker thread.
//
// Invariants:
//  (1) Only the window's thread touches the comparison; the worker only posts
//      WM_DIFF_ENDED, through the platform's one call made for other threads.
//  (2) state.diff.run is set from the start of a run until its WM_DIFF_ENDED has
//      been handled, so one run at most is alive, and its end is handled once.
//  (3) A cancelled run leaves the comparison, the bar and the panes as they were,
//      and the caption as it was before the run.
//  (4) No engine runs on the window's thread: with a base, the run's worker also
//      compares it with each file, so the busy caption and Cancel cover those runs.
//  (5) The view makes the whole Diff (DiffRun::finish); the window only shows its
//      outcome: the bar, the pointer, the caption, and a test script's next step.
#include "shell/diff_command.h"

#include "shell/file_watches.h"
#include "shell/resources.h"
#include "shell/test_script.h"
#include "shell/window_caption.h"

#include "platform/window.h"
#include "view/comparison/current_difference.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/takes.h"
#include "view/running/diff_run.h"

#include <utility>

namespace shell {

using namespace platform;

namespace {

constexpr UINT TICK_MS = 100; // how often the caption follows the run

} // namespace

bool diff_running(const MainWindowState& state)
{
    return state.diff.running();
}

bool refused_while_diff_runs(int command)
{
    return command == CMD_DIFF || command == CMD_FILE1 || command == CMD_FILE2 || command == CMD_WRITE
        || command == CMD_RELOAD;
}

void start_diff(MainWindowState& state, view::Search search)
{
    if (diff_running(state))
        return;
    view::Comparison& comparison = state.comparison;
    // An empty file is compared like any other (git difftool hands one for a file
    // added or deleted): every line of the other file is then one difference, and
    // two empty files are identical. Only a file not loaded leaves nothing to run.
    if (comparison.file1.line_count < 0 || comparison.file2.line_count < 0) {
        view::update_scroll_range(comparison);
        return;
    }
    HWND main = state.windows.main;
    // The pointer says a comparison is on, though the window still answers; set
    // before the engine starts, which may already be running when start returns.
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    state.diff.run
        = view::DiffRun::start(comparison, search, [main] { PostMessageFromAnyThread(main, WM_DIFF_ENDED, 0, 0); });
    if (!state.diff.run) {
        SetCursor(previous);
        // No temporary name (already reported): the bar's range follows as after
        // any Diff.
        view::update_scroll_range(comparison);
        return;
    }
    state.diff.started = std::chrono::steady_clock::now();
    state.diff.previous_cursor = previous;
    SetTimer(main, DIFF_TIMER, TICK_MS);
}

void cancel_diff(MainWindowState& state)
{
    if (!state.diff.run || state.diff.run->cancelled())
        return;
    state.diff.run->cancel();
    SetCursor(state.diff.previous_cursor);
    show_caption(state); // (3)
}

void start_faster_diff(MainWindowState& state)
{
    if (state.diff.run) {
        if (state.diff.run->fast() && !state.diff.run->cancelled())
            return;
        // The exact run goes whole, as a Cancel would leave it, before the faster one
        // starts: (2) holds one run at most. Its stale WM_DIFF_ENDED is ignored.
        end_diff(state);
        KillTimer(state.windows.main, DIFF_TIMER);
        SetCursor(state.diff.previous_cursor);
    }
    start_diff(state, view::Search::CostLimited);
    show_caption(state); // the exact run's text and offer go at once
}

void on_diff_ended(MainWindowState& state)
{
    if (!state.diff.run || !state.diff.run->finished())
        return; // (2): a stale notice
    std::unique_ptr<view::DiffRun> run = std::move(state.diff.run);
    KillTimer(state.windows.main, DIFF_TIMER);
    view::DiffOutcome outcome = run->finish(state.comparison); // (5)
    run.reset();
    if (outcome.result != view::RunResult::Cancelled) {
        SetCursor(state.diff.previous_cursor);
        view::update_scroll_range(state.comparison);
    }
    restore_reloaded_top_row(state);
    // A merge handed to us starts on its first conflict, so that a take acts at
    // once; a comparison starts on none, showing its fills as they are.
    if (outcome.result == view::RunResult::Compared && state.write_target.uncompared == UncomparedWrite::Refused)
        view::make_first_conflict_current(state.comparison);
    if (outcome.result == view::RunResult::Compared)
        caption_after_diff(state, outcome.search);
    else
        show_caption(state); // (3): without the run's text
    if (!state.script.commands.empty())
        post_script_next(state.script, state.windows.main);
}

void on_diff_timer(MainWindowState& state)
{
    if (!state.diff.run) {
        KillTimer(state.windows.main, DIFF_TIMER);
        return;
    }
    show_caption(state);
}

void end_diff(MainWindowState& state)
{
    state.diff.run.reset(); // cancels and waits for the worker
}

} // namespace shell
