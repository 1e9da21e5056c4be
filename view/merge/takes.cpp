// SPDX-License-Identifier: MIT
// The takes of the current difference, and where a merge starts.
//
// Invariant: a take changes the flags of the current difference alone.
#include "view/merge/takes.h"

#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/comparison/window_hooks_internal.h"
#include "view/merge/merge_decisions.h"

#include <algorithm>

namespace view {

// Scans in table order and takes the first match, so a difference above the top row is passed over
// even when it is unresolved.
void make_first_conflict_current(Comparison& comparison)
{
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k) {
        LineNumber row = difference_row(comparison, k);
        if (row == -1)
            break;
        // The row is compared less one: with top_row 10, a difference at row 11 qualifies and one
        // at row 10 does not.
        if (row - 1 >= comparison.top_row && difference_unresolved(comparison, k)) {
            set_current_difference(comparison, k);
            return;
        }
    }
    set_current_difference(comparison, -1);
}

std::string_view take_label(Take take)
{
    switch (take) {
    case Take::Left: return step_label::TAKE_LEFT;
    case Take::Right: return step_label::TAKE_RIGHT;
    case Take::Both: return step_label::TAKE_BOTH;
    case Take::Neither: return step_label::TAKE_NEITHER;
    }
    return step_label::TAKE_NEITHER;
}

// The guard comes first because the lambda dereferences the tables and indexes them with k.
PickMask take_mask(const Comparison& comparison, DiffIndex k, Take take)
{
    if (!comparison.has_difference_tables() || k < 0 || k >= comparison.difference_count())
        return 0;
    auto real = [k](const std::optional<DiffTable>& table, PickMask bit) -> PickMask {
        return (*table)[k].is_none() ? 0 : bit;
    };
    // Fillers count as parts too. For lines found only in File 2, own1 is none and Left yields
    // PICK_FILL1 alone, a pick for which write_merged_text writes no lines.
    PickMask left = real(comparison.file1.own_lines, PICK_OWN1) | real(comparison.file1.fillers, PICK_FILL1);
    PickMask right = real(comparison.file2.own_lines, PICK_OWN2) | real(comparison.file2.fillers, PICK_FILL2);
    switch (take) {
    case Take::Left: return left;
    case Take::Right: return right;
    case Take::Both: return static_cast<PickMask>(left | right);
    case Take::Neither: return 0;
    }
    return 0;
}

DiffIndex next_unresolved_after(const Comparison& comparison, DiffIndex k)
{
    if (k < 0)
        return first_unresolved_difference(comparison);
    DiffIndex count = comparison.difference_count();
    for (DiffIndex step = 1; step < count; ++step) {
        // With 5 differences and k = 3 the order is 4, 0, 1, 2; k itself is never tested. The sum
        // is 64-bit, so it cannot overflow before the modulo.
        DiffIndex candidate = static_cast<DiffIndex>((std::int64_t { k } + step) % count);
        if (difference_unresolved(comparison, candidate))
            return candidate;
    }
    return -1;
}

void take_current(Comparison& comparison, Take take, AfterTake after)
{
    DiffIndex k = comparison.current_difference;
    if (k < 0 || k >= comparison.difference_count())
        return;
    StepRecorder step(comparison, take_label(take), k);
    set_pick_mask(comparison, k, take_mask(comparison, k, take));
    // Neither leaves the mask 0, so nothing has been decided and the view stays on k.
    if (after == AfterTake::NextConflict && take != Take::Neither) {
        DiffIndex next = next_unresolved_after(comparison, k);
        if (next != -1) {
            comparison.current_difference = next;
            bring_difference_to_top(comparison, next);
        }
    }
    // Committed after the possible move, so the flags and the current difference are both final by
    // then.
    step.commit();
    request_repaint_both(comparison);
}

} // namespace view
