// SPDX-License-Identifier: MIT
// Find in the window: the find box (Ctrl+F), the steps to the next and previous
// match across both panes (F3, Shift+F3) on a worker, the match brought into sight,
// and what the caption says of a step; the panes paint the marks (shell/pane.h). The searching
// itself is the view's (view/find/find.h, view/find/find_run.h).
#pragma once

#include "shell/shell_state.h"

#include "platform/types.h"
#include "view/find/find.h"
#include "view/text/text_columns.h"

#include <cstdint>

namespace shell {

/// The box's options of a record's flags.
view::FindOptions find_options_of(std::uint32_t flags);
/// A record's flags of the options.
std::uint32_t find_flags_of(view::FindOptions options);

/// Ctrl+F: opens the find box (or brings it to the front).
void open_find_box(MainWindowState& state);
/// F3 (Next) or Shift+F3 (Prev): starts a step from the current match (before any,
/// from the top row) with the record's text and options; a running step is
/// cancelled first. With no text yet, opens the box instead. A pattern that is not a
/// valid regular expression is told once, in the box when it is open, else in a
/// message box; every step with it says so in the caption.
void start_find_step(MainWindowState& state, view::Direction direction);
/// The test script's word "find": the next of state.find.script as the record's
/// text and options, then a step to the next match.
void run_script_find(MainWindowState& state);
/// A WM_FINDMSG from the box.
void on_find_message(MainWindowState& state, platform::WPARAM request);
/// WM_FIND_ENDED: takes the answer of the step that ended.
void on_find_ended(MainWindowState& state);
/// Whether a step runs (a cancelled one is not counted).
bool find_running(const MainWindowState& state);
/// FIND_TIMER: once a step has run for busy_delay, the caption says "finding: TEXT -
/// Esc: cancel".
void on_find_timer(MainWindowState& state);
/// Escape: cancels the running step; when the caption said it was finding, it says
/// "find cancelled".
void cancel_find(MainWindowState& state);
/// A file was loaded: the lines the current match stood in are gone; the next step
/// starts from the top row again.
void forget_find_position(MainWindowState& state);
/// The main window goes: the box closes, the steps stop and the brush is freed.
void end_find(MainWindowState& state);

} // namespace shell
