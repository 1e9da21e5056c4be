// SPDX-License-Identifier: MIT
// The current difference: the one the takes act on, which both panes frame and the
// caption names. It is Comparison::current_difference, an index of the tables, kept
// on the comparison so that it goes with the tables (a load, a Diff) and the
// history's steps restore it with the picks. Next, Prev, the conflict walk and a
// click set it; the merged result's cursor sets it from a row.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/window_hooks.h"

#include <string_view>

namespace view {

/// The display rows (0-based, first .. last inclusive) a difference covers in one
/// pane: its lines there and its filler rows there, which stand together.
struct DifferenceRows {
    LineNumber first = -1;
    LineNumber last = -1; // -1 with first: no rows (no such difference)
    bool empty() const { return first < 0 || last < first; }
    bool contains(LineNumber row) const { return !empty() && first <= row && row <= last; }
};

/// The rows difference k covers in pane; empty without tables or for a k out of range.
DifferenceRows difference_rows(const Comparison& comparison, Pane pane, DiffIndex k);

/// The rows the current difference covers in pane; empty when none is current.
DifferenceRows current_difference_rows(const Comparison& comparison, Pane pane);

/// Makes difference k current (-1: none; any k out of range: none) and repaints both
/// panes when that changed the current difference.
void set_current_difference(Comparison& comparison, DiffIndex k);

/// The difference shown at display row row (0-based) of pane, or -1 for a common row,
/// a row past the content or a comparison without tables.
DiffIndex difference_at_row(const Comparison& comparison, Pane pane, LineNumber row);

/// Makes the difference shown at display row row (0-based) of pane current, and
/// returns true; a common row, a row past the content or a comparison without
/// tables leaves the current difference as it is and returns false.
bool set_current_from_row(Comparison& comparison, Pane pane, LineNumber row);

} // namespace view
