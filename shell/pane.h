// SPDX-License-Identifier: MIT
// The difference panes (class DiffEdit): each draws its file row by row, aligned
// with the other pane, with filler rows, difference fills and picks; only the rows
// that meet the update rectangle are drawn. Also the commands the menu bar and the
// panes' context menu share.
#pragma once

#include "shell/pane_state.h"
#include "shell/shell_state.h"

#include "platform/types.h"
#include "view/comparison/file_record.h"
#include "view/comparison/window_hooks.h"
#include "view/text/text_columns.h"

#include <cstdint>

namespace shell {

/// The creation data of a pane: the state of its main window, which the pane
/// attaches to itself, and the handle variable in state->windows where the pane
/// stores its own handle while it is made (its size message comes before
/// CreateWindow returns).
struct PaneCreation {
    MainWindowState* state = nullptr;
    platform::HWND* handle = nullptr; // &state->windows.pane1 or &state->windows.pane2
};

/// Draws client row r (0-based from the pane's top) of pane in state: a filler row
/// of difference k when line is -1 (fill only, yellow or picked cyan), otherwise
/// file line line (0-based) over the green or cyan fill of difference k, or over
/// the pane's background when k is -1, on the grid of character columns from the
/// pane's first column. With Changes in lines on, the changed characters of an
/// unpicked line paired with a line of the other side get the line-change fill over
/// the green. The selected part of the line is drawn last, light on the selection's
/// fill. Every row is drawn opaque, so drawing it again over itself changes
/// nothing.
void draw_row(
    platform::HDC hdc, MainWindowState& state, view::Pane pane, int r, view::LineNumber line, view::DiffIndex k);

/// What pane of state's main window has painted since it was made.
const PanePaintCounts& pane_paint_counts(const MainWindowState& state, view::Pane pane);

/// Next, Prev, Pick Left, Pick Right, Unsel All, Pick Both, Next Conflict and Prev
/// Conflict, which the menu bar and the panes' context menu share (Pick Left and
/// Pick Right act on their file whichever window the command came from). Returns
/// false, doing nothing, for any other command.
bool run_difference_command(MainWindowState& state, int command);

/// The panes' procedure: draws the aligned rows, picks, selects by dragging,
/// context menu, own bar. A
/// pane is created with a PaneCreation as its creation data.
platform::LRESULT EDITWNDPROC(
    platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);

} // namespace shell
