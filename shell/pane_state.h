// SPDX-License-Identifier: MIT
// The part of the main window's state that lays the two panes out: each pane's
// geometry on the screen, and the rows of a page that both share. The comparison
// the panes show works in rows and lines only.
#pragma once

#include "platform/types.h"
#include "view/comparison/window_hooks.h"
#include "view/text/text_columns.h"

#include <cstdint>

namespace shell {

/// What a pane has painted since it was made: a test seam for checking that
/// scrolling repaints only the uncovered band.
struct PanePaintCounts {
    std::int64_t paints = 0; // paint messages that drew rows
    std::int64_t rows = 0; // rows drawn (draw_row calls)
    platform::Rect last_rect; // update rectangle of the last paint that drew rows
};

/// How one pane lays its file out on the screen. The pane's create and size messages
/// set the sizes; its own bar and the horizontal keys set first_column.
struct PaneState {
    std::int32_t char_width = 0; // average character width of the pane's font, pixels
    std::int32_t row_height = 0; // height of one pane row, pixels; > 0 once created
    std::int32_t visible_columns = 0; // text columns that fit across the pane
    std::int32_t visible_rows = 0; // rows that fit, counting a partly visible last one
    // First character column of every line shown at the pane's left (after the line
    // number), >= 0: tabs to the next multiple of 8, wide characters two columns
    // (view/text/text_columns.h). Set by the pane's bar and the horizontal keys.
    std::int32_t first_column = 0;
    std::int32_t client_width = 0; // pane client width, pixels
    std::int32_t client_height = 0; // pane client height, pixels
    // Columns of the widest line of the pane's file, up to its first zero byte: the end
    // of the horizontal bar's range. Set when a file is loaded into the pane.
    view::Column max_line_width = 0;
    PanePaintCounts paint_counts; // what the pane has painted
};

/// Both panes, and what the vertical steps take from the pane resized last (both
/// panes always have the same size).
/// Columns of text that meet a pane's client width, a partly visible last one
/// included; 0 before the pane knows its font.
inline view::Column pane_text_columns(const PaneState& geometry)
{
    if (geometry.char_width <= 0)
        return 0;
    // The last column may be partly visible: it is drawn, and clipped by the pane.
    return (geometry.client_width + geometry.char_width - 1) / geometry.char_width;
}

struct PaneStates {
    /// The state of pane: pane1 for Left, pane2 for Right.
    PaneState& of(view::Pane pane) { return pane == view::Pane::Left ? pane1 : pane2; }
    const PaneState& of(view::Pane pane) const { return pane == view::Pane::Left ? pane1 : pane2; }

    PaneState pane1; // left pane, shows comparison.file1
    PaneState pane2; // right pane, shows comparison.file2
    // The visible_rows of the pane resized last: the rows of a page, counting a partly
    // visible last row (to the bottom measures with it).
    std::int32_t shared_visible_rows = 0;
    // Rows Page Up and Page Down move by: the rows wholly visible in the pane resized
    // last, at least 1, so that no row is left out between two pages.
    std::int32_t shared_page_rows = 1;
};

} // namespace shell
