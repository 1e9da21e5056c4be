// SPDX-License-Identifier: MIT
// The part of the main window's state that finds: the find box's record, the
// pattern the panes mark, the match gone to last and the step that runs on a
// worker. find_command.h opens the box, starts, watches and ends the steps.
#pragma once

#include "platform/find_box.h"
#include "platform/types.h"
#include "platform/window.h"
#include "view/find/find.h"
#include "view/find/find_pattern.h"
#include "view/find/find_run.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

/// Posted by a find step's worker when the step has ended.
inline constexpr platform::UINT WM_FIND_ENDED = platform::WM_USER + 110;
/// Ticks while a step runs, so that the caption says so once it takes long.
inline constexpr platform::UINT FIND_TIMER = 110;

/// The colour of the marks of matches: a frame around every match in sight, and a
/// fill under the match gone to last. A crimson: black text on it keeps a contrast
/// of 4.6:1, and it stands apart from every fill it lies on (white, the green of a
/// difference, the yellow of a filler row, the cyan of a pick and the blue violet of
/// the changed characters).
inline constexpr platform::COLORREF FIND_MARK_COLOUR = platform::RGB(230, 0, 120);

/// A find the test script asks for: its text and options (the word "find").
struct ScriptFind {
    std::string text;
    view::FindOptions options;
};

/// Where the window's find stands: the box's record, the pattern its panes mark,
/// the match gone to last and the step that runs.
struct FindState {
    // The box's text and options, kept between openings; owner is the main window.
    platform::FindRecord record;
    // The pattern of the last step: what the panes mark while marks_shown.
    view::FindPattern pattern;
    // Whether the panes mark pattern's matches: from a step until the box closes.
    bool marks_shown = false;
    // The match gone to last, drawn as current; none before a step, after a step that
    // found nothing and once a file is loaded. Its row is that of the tables of its
    // step; the next step takes its row from the tables as they are then.
    std::optional<view::FindMatch> current;
    // Whether pattern's reason for not compiling has been told (once per pattern).
    bool error_told = false;
    // The step that runs, if any, from its start until its end has been handled.
    std::unique_ptr<view::FindRun> run;
    std::chrono::steady_clock::time_point started; // when run was started
    // How long a step runs before the caption says it is finding (a test seam).
    std::chrono::milliseconds busy_delay { 300 };
    // Whether the caption says that run is finding.
    bool busy_shown = false;
    // Cancelled steps whose workers have not returned yet (a matcher is not stopped
    // inside one search); dropped once they have.
    std::vector<std::unique_ptr<view::FindRun>> cancelled;
    // The texts of the test script's find words not yet taken, in order.
    std::deque<ScriptFind> script;
    platform::HBRUSH mark_brush = nullptr; // FIND_MARK_COLOUR, made at the first mark
    // Whether the steps search the merged result pane's text instead of the panes:
    // from the pane getting the keyboard focus until a click in either pane.
    bool in_merged_pane = false;
};

} // namespace shell
