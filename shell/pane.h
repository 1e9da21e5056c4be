// SPDX-License-Identifier: MIT
// The difference panes: each draws its file row by row, aligned with the other pane,
// with filler rows, difference fills and picks; only the rows that meet the update
// rectangle are drawn.
#pragma once

#include "shell/shell_state.h"

#include "platform/types.h"
#include "view/file_record.h"
#include "view/window_hooks.h"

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
/// the green. Every row is drawn opaque, so drawing it again over itself changes
/// nothing.
void draw_row(platform::HDC hdc, MainWindowState& state, view::Pane pane, int r, view::LineNumber line, view::DiffIndex k);

/// Columns of text that meet a pane's client width, a partly visible last one
/// included; 0 before the pane knows its font.
view::Column pane_text_columns(const PaneState& geometry);

/// The text area of a pane, where its rows are drawn: its client area without its
/// own horizontal bar along the bottom; empty, never of negative height, in a pane
/// lower than the bar.
platform::Rect text_area(platform::HWND pane);

/// Invalidates the text area of a pane, and not its own horizontal bar, which
/// repaints itself when it changes (a repaint of the pane would repaint it as well,
/// unchanged).
void invalidate_rows(platform::HWND pane, bool erase);

/// What pane of state's main window has painted since it was made.
const PanePaintCounts& pane_paint_counts(const MainWindowState& state, view::Pane pane);

} // namespace shell
