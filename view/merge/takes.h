// SPDX-License-Identifier: MIT
// The takes: Take Left, Take Right, Take Both and Take Neither of the current
// difference alone, each a step of the history, and the current difference a merge
// starts with.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/current_difference.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/history.h"

#include <string_view>

namespace view {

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
