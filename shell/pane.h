// The difference panes: each draws its file row by row, aligned with the other pane,
// with filler rows, difference fills and picks; only the rows that meet the update
// rectangle are drawn.
#pragma once

#include "platform/types.h"
#include "view/file_record.h"
#include "view/window_hooks.h"

#include <cstdint>

namespace shell {

/// Draws display row r of pane (its row in the client area, not counting top_row):
/// a filler row of difference k when line is -1 (fill only), otherwise file line
/// line (0-based) with its fill when k is not -1 and its text over it.
void draw_row(platform::HDC hdc, const view::FileRecord& record, int r, view::LineNumber line, view::DiffIndex k);

/// What the panes have painted since the program started: a test seam for checking
/// that scrolling repaints only the uncovered band.
struct PanePaintCounts {
    std::int64_t paints = 0; // paint messages that drew rows
    std::int64_t rows = 0; // rows drawn (draw_row calls)
    platform::Rect last_rect; // update rectangle of the last paint that drew rows
};
/// The counts of one pane.
const PanePaintCounts& pane_paint_counts(view::Pane pane);

} // namespace shell
