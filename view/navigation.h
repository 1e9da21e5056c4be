// Navigation between differences and picks: Next and Prev bring a difference's first
// row to the top of both panes; picks choose for each difference the left or the
// right version, which the panes show and the merged writer obeys.
#pragma once

#include "view/diff_table.h"
#include "view/file_record.h"
#include "view/row_mapping.h"
#include "view/window_hooks.h"

namespace view {

enum class Direction { Prev = 0, Next = 1 };

/// Next or Prev: moves both panes, shared_top_row and the shared bar so that the next
/// or previous difference's first row stands at the top, and repaints both panes.
/// Does nothing when there are no tables or no such difference.
void go_to_difference(Direction direction);

/// The 1-based position R of the difference to go to from top row top_row (0-based),
/// or -1 when there is none. Prev from below the last difference's first row gives
/// the last difference.
LineNumber find_difference_row(LineNumber top_row, Direction direction);

/// A left click at client coordinate y (pixels) in pane: picks the part of the
/// difference under it and repaints both panes; a common line, a row past the content
/// or a pane without a row height changes and repaints nothing.
void pick_at_row(Pane pane, int y);

/// Picks pane's part of the given kind of difference k and clears the other pane's
/// parts of k; pane's other part keeps its flag. Does not repaint.
void pick_part(Pane pane, DiffIndex k, PartKind kind);

/// Pick Left (Left) or Pick Right (Right): picks pane's parts of every difference not
/// yet decided on the other side, and repaints both panes. Nothing without tables.
void pick_all(Pane pane);

/// Unsel All: clears every pick and repaints both panes. Nothing without tables.
void unselect_all();

} // namespace view
