// SPDX-License-Identifier: MIT
// Navigation between differences and picks: Next and Prev bring a difference's first
// row to the top of both panes; picks choose for each difference the left or the
// right version, which the panes show and the merged writer obeys.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/row_mapping.h"
#include "view/comparison/window_hooks.h"

namespace view {

enum class Direction { Prev = 0, Next = 1 };

/// Next or Prev: moves both panes (top_row and shared_top_row) and the shared bar so
/// that the next or previous difference's first row stands at the top, and
/// repaints both panes. Does nothing when there are no tables or no such difference.
void go_to_difference(Comparison& comparison, Direction direction);

/// Puts display row row (1-based) at the top of both panes and the shared bar, and
/// repaints both panes: the move of Next and Prev.
void bring_row_to_top(Comparison& comparison, LineNumber row);

/// bring_row_to_top for the first row R of a difference, which it makes current:
/// the move of Next, Prev and the conflict walk.
void go_to_row(Comparison& comparison, LineNumber row);

/// bring_row_to_top for difference k's row R(k) (difference_row); nothing without
/// tables or for a k out of range. The current difference stays as it is.
void bring_difference_to_top(Comparison& comparison, DiffIndex k);

/// R(k): the 1-based display row at which difference k starts in the left pane, its
/// first line or first filler row, whichever comes first; the row Next brings to the
/// top. Brought within 1 .. INT32_MAX; -1 without tables or for a k out of range.
LineNumber difference_row(const Comparison& comparison, DiffIndex k);

/// The 1-based position R of the difference to go to from top row top_row (0-based),
/// or -1 when there is none. Prev from below the last difference's first row gives
/// the last difference.
LineNumber find_difference_row(const Comparison& comparison, LineNumber top_row, Direction direction);

/// A left click on client row client_row (0-based from the pane's top; the shell
/// turns the click's pixel into it) of pane: picks the part of the difference shown
/// there and repaints both panes; a common line or a row past the content changes
/// and repaints nothing.
void pick_at_row(Comparison& comparison, Pane pane, LineNumber client_row);

/// Picks pane's part of the given kind of difference k and clears the other pane's
/// parts of k; pane's other part keeps its flag. Does not repaint.
void pick_part(Comparison& comparison, Pane pane, DiffIndex k, PartKind kind);

/// Pick Left (Left) or Pick Right (Right): picks pane's parts of every difference not
/// yet decided on the other side, and repaints both panes. Nothing without tables.
void pick_all(Comparison& comparison, Pane pane);

/// Unsel All: clears every pick and repaints both panes. Nothing without tables.
void unselect_all(Comparison& comparison);

} // namespace view
