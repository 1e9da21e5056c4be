// SPDX-License-Identifier: MIT
// The Diff command with its engine on a worker thread: the window repaints,
// resizes and scrolls the previous comparison while the engine runs, the caption
// tells what the run is doing from BUSY_DELAY on, and Cancel (Escape) stops it,
// keeping the previous tables, picks and top row as if Diff had not been pressed.
// With a base (--base), the base's comparisons with both files are part of the
// run, on its worker, under the same caption and Cancel. What follows the engine
// (reading its output, realigning, the picks the base decides, the bar's range,
// the repaint) happens on the window's thread once the run has ended: the view
// finishes the Diff, the window shows what it ended with.
//
// While a run goes on, Diff, File 1, File 2 and Write do nothing: they would start
// a second run, or change or write what the run is about to replace. Everything
// else (scrolling, Next, Prev, picks, the options, About) acts on the previous
// comparison as usual; Compress spaces applies to the next Diff, and the run
// realigns by the option it was started with.
#pragma once

#include "shell/shell_state.h"

#include "platform/types.h"
#include "platform/window.h"

namespace shell {

/// Posted by the run's worker when the engine has returned.
inline constexpr platform::UINT WM_DIFF_ENDED = platform::WM_USER + 50;
/// The main window's timer that refreshes the caption while a run goes on.
inline constexpr platform::UINT DIFF_TIMER = 50;

/// Diff (command 1): starts the run when both files are loaded (an empty one too)
/// and none is running; without a run only the bar's range is recomputed. The run compares
/// the bytes loaded into File 1 and File 2 (what the panes show), not the files as
/// they are on disk now, with the search given.
void start_diff(MainWindowState& state, view::Search search = view::Search::Exact);

/// Faster Diff (command 51, Ctrl+Shift+D): cancels a running exact Diff and starts
/// the cost-limited one in its place, or starts it when none runs; nothing while a
/// faster one runs. The caption offers it once an exact run has taken
/// DiffState::faster_delay, and says "faster comparison" after it.
void start_faster_diff(MainWindowState& state);

/// Cancel (command 50, Escape): stops the running Diff; nothing when none runs.
void cancel_diff(MainWindowState& state);

/// WM_DIFF_ENDED: has the view finish the Diff (nothing changes when it was
/// cancelled) and shows its outcome, then goes on with a waiting test script.
void on_diff_ended(MainWindowState& state);

/// DIFF_TIMER: shows in the caption how far the run has come.
void on_diff_timer(MainWindowState& state);

/// Whether a Diff's engine is running (or a cancelled one has not returned yet).
bool diff_running(const MainWindowState& state);

/// Whether command does nothing while a Diff runs (Diff, File 1, File 2, Write, Reload).
bool refused_while_diff_runs(int command);

/// Cancels a running Diff and waits for its engine (at most a few milliseconds):
/// the main window goes, or the program ends.
void end_diff(MainWindowState& state);

} // namespace shell
