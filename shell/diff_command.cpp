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
//      compares it with each file, so the busy caption and Cancel cover those runs;
//      the picks they decide are made here once the run has ended.
#include "shell/diff_command.h"

#include "shell/resources.h"
#include "shell/test_script.h"
#include "shell/window_caption.h"

#include "platform/window.h"
#include "view/diff_run.h"
#include "view/merge_steps.h"
#include "view/realign.h"
#include "view/row_mapping.h"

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
    return command == CMD_DIFF || command == CMD_FILE1 || command == CMD_FILE2 || command == CMD_WRITE;
}

void start_diff(MainWindowState& state, DiffSearch search)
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
    bool fast = search == DiffSearch::Faster;
    state.diff.run = view::DiffRun::start(comparison, comparison.file1.path, comparison.file2.path,
        [main] { PostMessageFromAnyThread(main, WM_DIFF_ENDED, 0, 0); }, fast, comparison.base_path,
        view::OperandBytes::Loaded);
    if (!state.diff.run) {
        // No temporary name (already reported): the bar's range follows as after
        // any Diff.
        view::update_scroll_range(comparison);
        return;
    }
    state.diff.started = std::chrono::steady_clock::now();
    // The pointer says a comparison is on, though the window still answers.
    state.diff.previous_cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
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
    start_diff(state, DiffSearch::Faster);
    show_caption(state); // the exact run's text and offer go at once
}

void on_diff_ended(MainWindowState& state)
{
    if (!state.diff.run || !state.diff.run->finished())
        return; // (2): a stale notice
    std::unique_ptr<view::DiffRun> run = std::move(state.diff.run);
    KillTimer(state.windows.main, DIFF_TIMER);
    view::Comparison& comparison = state.comparison;
    view::RunResult result = run->finish(comparison);
    DiffSearch search = run->fast() ? DiffSearch::Faster : DiffSearch::Exact;
    if (result != view::RunResult::Cancelled) {
        if (run->compress_spaces())
            view::realign_blank_lines(comparison);
        // The worker has compared the base with each file already (4).
        if (view::BaseComparisons* base = run->base_comparisons())
            view::resolve_differences_from_base(comparison, *base);
        SetCursor(state.diff.previous_cursor);
        view::update_scroll_range(comparison);
    }
    run.reset(); // the base's temporary directories go with it
    if (result == view::RunResult::Compared)
        caption_after_diff(state, search);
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
