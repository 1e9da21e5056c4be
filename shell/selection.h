// SPDX-License-Identifier: MIT
// Selecting text in a pane and copying it: a press that moves a few pixels becomes
// a drag that selects by characters (a press that does not stays a click, which
// picks), Shift with the arrows, Home and End moves a keyboard caret, Ctrl+C copies
// the selection as the file's bytes, Copy Difference one side of the current
// difference. A new selection becomes the primary selection.
#pragma once

#include "shell/selection_state.h"

#include "platform/types.h"
#include "view/comparison/selection_text.h"
#include "view/comparison/window_hooks.h"

#include <optional>

namespace shell {

struct MainWindowState;

/// Pixels a press must move, across or down, before it selects rather than picks.
inline constexpr int DRAG_DISTANCE = 4;
/// The pane's timer that scrolls both panes a row at a time while a drag stands
/// above or below the rows, and how often it does.
inline constexpr platform::UINT DRAG_SCROLL_TIMER = 1;
inline constexpr platform::UINT DRAG_SCROLL_MS = 50;

/// The part of display row row's line (a line of pane's file) that the selection
/// covers: bytes from up to to of its drawn text (LineStore::drawn_text), and whether its line end is
/// covered too (the selection goes on below it).
struct SelectedSpan {
    view::ByteCount from;
    view::ByteCount to;
    bool line_end;
};
std::optional<SelectedSpan> selected_span(const MainWindowState& state, view::Pane pane, view::LineNumber row);

/// The left button went down at lparam in pane: the pane becomes the one clicked
/// last, a shown selection goes, and the press waits to be a click or a drag.
void selection_press(MainWindowState& state, view::Pane pane, platform::WPARAM keys, platform::LPARAM lparam);
/// The pointer moved with the left button held: past DRAG_DISTANCE the press
/// selects from where it was pressed to where the pointer is.
void selection_move(MainWindowState& state, view::Pane pane, platform::LPARAM lparam);
/// DRAG_SCROLL_TIMER of pane: one row up or down towards the drag's pointer, the
/// caret following it; the timer stops once the drag ends or comes back.
void selection_drag_tick(MainWindowState& state, view::Pane pane);
/// The left button came up: a drag sets the primary selection; returns the press
/// when it was a click, which the pane then picks at; nothing after a drag.
std::optional<PaneSelection> selection_release(MainWindowState& state, view::Pane pane);

/// Shift with an arrow, Home or End: moves the caret (starting at the top left of
/// the pane clicked last when nothing is selected), keeps it in view and sets the
/// primary selection. Returns false, doing nothing, for another key.
bool extend_selection(MainWindowState& state, int virtual_key);

/// Forgets the selection (the rows it named are gone: a Diff or a load ended).
void forget_selection(MainWindowState& state);

/// Ctrl+C: the selection's bytes on the clipboard; nothing without a selection.
void copy_selection(MainWindowState& state);
/// Ctrl+A: the whole file of the pane clicked last selected, and the primary selection.
void select_all(MainWindowState& state);
/// Copy Difference: the current difference's lines of the pane clicked last, as its
/// file has them, on the clipboard; nothing when there is no current difference or
/// that side has no lines in it.
void copy_difference(MainWindowState& state);

/// The difference Copy Difference copies: the comparison's current difference, or
/// before one is current the one shown in the panes' top row; -1 when there is none.
view::DiffIndex current_difference(const MainWindowState& state);

} // namespace shell
