// SPDX-License-Identifier: MIT
// The steps of a three-way merge beyond the two-file picks: resolution of the
// differences from the common base, the walk over the conflicts that remain, and
// Pick Both, which keeps the lines of both files in one difference.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/navigation.h"
#include "view/merge/base_runs.h"
#include "view/merge/merge_decisions.h"

namespace view {

/// After a Diff of File 1 (LOCAL) with File 2 (REMOTE): takes the comparison's
/// base compared with each file from base (the Diff's engine run, flags and
/// reports) and picks every difference only one side made for that side, both its
/// parts, as clicks would; the rest stay unpicked. Keeps the verdict of every
/// difference in base_verdicts and returns the outcome (base_outcome). Nothing is
/// applied (and nothing asked of base) without tables or without a base; a base
/// that is missing, not a regular file, empty, unreadable (reported) or fails to
/// compare (reported) resolves nothing (applied, every difference a conflict).
/// Repaints both panes when it picked anything.
BaseOutcome resolve_differences_from_base(Comparison& comparison, BaseComparisons& base);

/// The same, comparing the base with each file here, waiting for the engine
/// (compare_base_here).
BaseOutcome resolve_differences_from_base(Comparison& comparison);

/// Next Conflict and Prev Conflict: Next and Prev over the differences Write waits
/// for (difference_unresolved) only. Nothing without tables or without such a
/// difference in that direction.
void go_to_conflict(Comparison& comparison, Direction direction);

/// Picks every part of difference k on both sides: the merged text takes its File 1
/// lines followed by its File 2 lines. Does not repaint; nothing for a k out of range.
void pick_both(Comparison& comparison, DiffIndex k);

/// Shift+click on client row client_row of pane: Pick Both for the difference shown
/// there, repainting both panes; nothing on a common line or past the content.
void pick_both_at_row(Comparison& comparison, Pane pane, LineNumber client_row);

/// Pick Both: Pick Both for every difference not yet decided on either side, as
/// Pick Left and Pick Right leave differences decided on the other side; repaints
/// both panes. Nothing without tables.
void pick_both_all(Comparison& comparison);

} // namespace view
