// SPDX-License-Identifier: MIT
// Scrolling of the panes: the shared bar and the vertical keys move both panes by
// whole rows together; each pane's own bar and the horizontal keys shift one pane's
// text, or both panes' with Scroll sideways together. Vertical steps move the pixels
// that stay visible and repaint only the band they uncover.
#pragma once

#include "shell/shell_state.h"

#include "view/comparison/window_hooks.h"

#include <cstdint>

namespace shell {

/// A vertical request: a bar code (0-8) with its thumb position, or a vertical key
/// (Up, Down, Page Up, Page Down; thumb unused). Sets the comparison's shared_top_row
/// and, unless the shared bar already stands there, its top_row, the bar, and
/// scrolls both panes' text areas by the rows they moved (nothing repaints when none
/// moved).
void scroll_vertical(MainWindowState& state, int request, std::int32_t thumb);

/// A horizontal request on pane (with its own bar): a bar code (0-8) with its thumb
/// position, or a horizontal key (Left, Right, Home, End). Sets the pane's
/// first_column, and with Scroll sideways together the other pane's to the same
/// column; for each pane whose column changed or whose bar stood elsewhere, moves
/// the bar and repaints the whole pane.
void scroll_horizontal(MainWindowState& state, view::Pane pane, int request, std::int32_t thumb);

/// Sets the range of pane's horizontal bar to 0 .. the column at which the widest
/// line of its file ends at the pane's right edge (horizontal_range_max), for the
/// pane's width and the Line numbers option; the thumb keeps the pane's first_column.
void update_horizontal_range(MainWindowState& state, view::Pane pane);

/// The pane under the pointer: pane 1 (Left) when the main window's child under the
/// pointer is pane 1; pane 2 in every other case (pane 2, a title strip, the shared
/// bar, the main window itself, or the pointer outside the window).
view::Pane pane_under_pointer(const MainWindowState& state);

} // namespace shell
