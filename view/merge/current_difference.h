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
#include "view/merge/history.h"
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

/// The current difference a merge starts with: the first difference Write waits for
/// that starts at or below the top row (the one Next Conflict from there would pass
/// over when it starts on the top row itself), or -1 when there is none. Repaints
/// both panes when that changed the current difference.
void make_first_conflict_current(Comparison& comparison);

/// What a take gives the current difference.
enum class Take {
    Left, // File 1's version: its parts picked, File 2's cleared
    Right, // File 2's version
    Both, // both: File 1's lines then File 2's, as Pick Both does
    Neither, // nothing picked on either side
};

/// Whether a take that decides the difference then moves on ("Go to the next
/// conflict after a pick").
enum class AfterTake {
    Stay,
    NextConflict, // to the next difference Write still waits for, as Next Conflict moves the panes
};

/// The label of a take's step: "Take Left", "Take Right", "Take Both", "Take Neither".
std::string_view take_label(Take take);

/// The picked flags that take gives difference k: only its parts that exist
/// (DIFF_NONE records get no flag); 0 for Neither.
PickMask take_mask(const Comparison& comparison, DiffIndex k, Take take);

/// Takes take for the current difference alone, as one step of the history; every
/// other difference keeps its flags. With NextConflict, a take other than Neither
/// then makes the next difference Write waits for (difference_unresolved) current,
/// after the current one or else from the first, and brings it to the top of both
/// panes; none left: the current one stays. Repaints both panes. Nothing without a
/// current difference.
void take_current(Comparison& comparison, Take take, AfterTake after = AfterTake::Stay);

/// The next difference Write waits for after k, wrapping to the first; -1 when none
/// but k (or none at all) is left.
DiffIndex next_unresolved_after(const Comparison& comparison, DiffIndex k);

} // namespace view
