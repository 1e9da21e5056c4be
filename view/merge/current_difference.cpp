// SPDX-License-Identifier: MIT
// The current difference, its rows, and the takes.
//
// Invariants:
//  (1) current_difference is -1 or an index of the tables: every setter here brings
//      a k out of range to -1.
//  (2) A take changes the flags of the current difference alone.
#include "view/merge/current_difference.h"

#include "view/merge/merge_decisions.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/comparison/window_hooks_internal.h"

#include <algorithm>

namespace view {

// Joins two ranges, the rows of the pane's own lines in difference k and the rows of its fillers,
// into the smallest span that holds both. Either part may be absent.
DifferenceRows difference_rows(const Comparison& comparison, Pane pane, DiffIndex k)
{
    if (!comparison.has_difference_tables() || k < 0 || k >= comparison.difference_count())
        return {};
    const FileRecord& record = comparison.record_of(pane);
    const DiffTable& own = *record.own_lines;
    const DiffTable& fill = *record.fillers;
    // Starting from an inverted range lets an absent part drop out of the min and max below; when
    // both are absent, last stays -1 and the result is empty.
    std::int64_t first = INT64_MAX, last = -1;
    if (!own[k].is_none()) {
        // The table's line numbers are 1-based, so one is taken off before the mapping, which also
        // needs the fillers to find the display row.
        first = line_to_row(own[k].first - 1, record.fillers);
        last = line_to_row(own[k].last - 1, record.fillers);
    }
    if (!fill[k].is_none()) {
        // A filler block covers positions first + S(k) .. last + S(k), 1-based.
        std::int64_t above = fill.rows_before(k);
        // With a filler block 5 .. 6 and 3 filler rows before it, the block covers rows 7 .. 8;
        // own lines at rows 4 .. 6 would widen the result to 4 .. 8.
        first = std::min<std::int64_t>(first, fill[k].first + above - 1);
        last = std::max<std::int64_t>(last, fill[k].last + above - 1);
    }
    if (last < 0 || first > last)
        return {};
    // The sums are made in 64 bits and clamped here, so a row too large for 32 bits saturates
    // instead of wrapping.
    auto row = [](std::int64_t r) { return static_cast<LineNumber>(std::clamp<std::int64_t>(r, 0, INT32_MAX)); };
    return { row(first), row(last) };
}

DifferenceRows current_difference_rows(const Comparison& comparison, Pane pane)
{
    return difference_rows(comparison, pane, comparison.current_difference);
}

void set_current_difference(Comparison& comparison, DiffIndex k)
{
    // Comes before the comparison with the current value: with 5 differences, k = 7 becomes -1,
    // and nothing is repainted if none was current already.
    if (k < 0 || k >= comparison.difference_count())
        k = -1;
    if (k == comparison.current_difference)
        return;
    comparison.current_difference = k;
    request_repaint_both(comparison);
}

DiffIndex difference_at_row(const Comparison& comparison, Pane pane, LineNumber row)
{
    if (!comparison.has_difference_tables() || row < 0)
        return -1;
    RowInfo info = classify_row(comparison.record_of(pane), row);
    if (info.row_class != RowClass::DifferenceLine && info.row_class != RowClass::Filler)
        return -1;
    return info.difference < comparison.difference_count() ? info.difference : -1;
}

bool set_current_from_row(Comparison& comparison, Pane pane, LineNumber row)
{
    DiffIndex k = difference_at_row(comparison, pane, row);
    if (k < 0)
        return false;
    // Also returns true when k was current already; only the repaint is then skipped.
    set_current_difference(comparison, k);
    return true;
}

void make_first_conflict_current(Comparison& comparison)
{
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k) {
        LineNumber row = difference_row(comparison, k);
        if (row == -1)
            break;
        // difference_row counts from 1 and top_row from 0: with top_row 10, a difference at row 11
        // qualifies and one at row 10 does not.
        if (row - 1 >= comparison.top_row && difference_unresolved(comparison, k)) {
            set_current_difference(comparison, k);
            return;
        }
    }
    // Reached when nothing qualifies, so an earlier current difference is cleared rather than
    // kept.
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

PickMask take_mask(const Comparison& comparison, DiffIndex k, Take take)
{
    if (!comparison.has_difference_tables() || k < 0 || k >= comparison.difference_count())
        return 0;
    // Dereferences the table unchecked; the test for tables above must come first.
    auto real = [k](const std::optional<DiffTable>& table, PickMask bit) -> PickMask {
        return (*table)[k].is_none() ? 0 : bit;
    };
    // For lines only in File 1 opposite fillers in File 2, left is PICK_OWN1 and right is
    // PICK_FILL2, so taking the right side still sets a flag.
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
    // Stops short of a full circle so that k itself is not tested: with 5 differences and k = 3
    // the order is 4, 0, 1, 2. The sum is 64-bit so that it cannot overflow before the modulo.
    for (DiffIndex step = 1; step < count; ++step) {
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
    // Created before the flags change and committed after any move to the next conflict, so that
    // one step spans both. The return above leaves no step behind when nothing is current.
    StepRecorder step(comparison, take_label(take), k);
    set_pick_mask(comparison, k, take_mask(comparison, k, take));
    if (after == AfterTake::NextConflict && take != Take::Neither) {
        DiffIndex next = next_unresolved_after(comparison, k);
        if (next != -1) {
            // Set directly, since next is already in range and the repaint at the end covers this
            // change too.
            comparison.current_difference = next;
            LineNumber row = difference_row(comparison, next);
            if (row != -1)
                bring_row_to_top(comparison, row);
        }
    }
    step.commit();
    request_repaint_both(comparison);
}

} // namespace view
