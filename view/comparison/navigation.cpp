// SPDX-License-Identifier: MIT
// Next and Prev, and the picks.
//
// Invariants:
//  (1) Next and Prev set the comparison's top_row and shared_top_row to the same row.
//  (2) R(k), the 1-based first row of difference k in the left pane, grows with k:
//      differences are in line order.
//  (3) Every change of picks or of the top row repaints both panes, erased.
//  (4) The user's picks (a click, Pick Left, Pick Right, Unsel All) are each one
//      step of the comparison's history; pick_part, the step they are made of, is not.
//  (5) Next, Prev and a click make the difference they reach current.
#include "view/comparison/navigation.h"

#include "view/comparison/current_difference.h"
#include "view/comparison/history.h"
#include "view/comparison/window_hooks_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace view {

void go_to_difference(Comparison& comparison, Direction direction)
{
    LineNumber row = find_difference_row(comparison, comparison.top_row, direction);
    if (row == -1)
        return;
    go_to_row(comparison, row);
}

void go_to_row(Comparison& comparison, LineNumber row)
{
    // The difference that now stands at the top; bring_row_to_top repaints.
    if (DiffIndex k = difference_at_row(comparison, Pane::Left, row - 1); k >= 0)
        comparison.current_difference = k;
    bring_row_to_top(comparison, row);
}

void bring_difference_to_top(Comparison& comparison, DiffIndex k)
{
    if (LineNumber row = difference_row(comparison, k); row != -1)
        bring_row_to_top(comparison, row);
}

void bring_row_to_top(Comparison& comparison, LineNumber row)
{
    comparison.top_row = row - 1;
    comparison.shared_top_row = row - 1;
    request_scroll_position(comparison, row - 1);
    request_repaint_both(comparison);
}

// A difference's first row as a position to go to. Tables read from malformed
// output can put it before row 1 or past the 32-bit rows; it is then brought to the
// nearest row that exists, so that the top row stays a display row and R - 1 never
// overflows.
static LineNumber as_position(std::int64_t row)
{
    return static_cast<LineNumber>(std::clamp<std::int64_t>(row, 1, INT32_MAX));
}

LineNumber find_difference_row(const Comparison& comparison, LineNumber top_row, Direction direction)
{
    auto& file1 = comparison.file1;
    if (!file1.own_lines || !file1.fillers)
        return -1;
    // The stored records, each ending with a terminator: walked directly, since this
    // walk visits every difference above the target.
    auto& own1 = file1.own_lines->records();
    auto& fill1 = file1.fillers->records();
    std::size_t count = std::min(own1.size(), fill1.size()) - 1;
    std::int64_t top = std::int64_t { top_row } + 1;
    std::int64_t rows_above = 0; // S(k)
    std::int64_t previous = 0; // R(k - 1)
    for (std::size_t k = 0; k < count && !own1[k].is_end() && !fill1[k].is_end(); ++k) {
        std::int64_t first = own1[k].is_none() ? fill1[k].first : own1[k].first;
        std::int64_t row = first + rows_above;
        switch (direction) {
        case Direction::Next:
            if (top < row)
                return as_position(row);
            break;
        case Direction::Prev:
            if (top <= row)
                return k == 0 ? -1 : as_position(previous);
            break;
        }
        if (!fill1[k].is_none())
            rows_above += std::int64_t { fill1[k].last } - fill1[k].first + 1;
        previous = row;
    }
    // Every difference starts above the top row: Prev goes to the last one.
    bool any = !own1[0].is_end() && !fill1[0].is_end();
    return direction == Direction::Prev && any ? as_position(previous) : -1;
}

LineNumber difference_row(const Comparison& comparison, DiffIndex k)
{
    if (!comparison.has_difference_tables() || k < 0 || k >= comparison.difference_count())
        return -1;
    const DiffTable& own1 = *comparison.file1.own_lines;
    const DiffTable& fill1 = *comparison.file1.fillers;
    if (k >= fill1.size())
        return -1;
    std::int64_t first = own1[k].is_none() ? fill1[k].first : own1[k].first;
    return as_position(first + fill1.rows_before(k));
}

static Pane other_pane(Pane pane)
{
    return pane == Pane::Left ? Pane::Right : Pane::Left;
}

void pick_at_row(Comparison& comparison, Pane pane, LineNumber client_row)
{
    auto& record = comparison.record_of(pane);
    // With a top row near the end of the 32-bit rows (malformed tables can put a
    // difference there), the clicked row may lie past every row: nothing is there.
    std::int64_t clicked = std::int64_t { client_row } + comparison.top_row;
    if (clicked < 0 || clicked > INT32_MAX)
        return;
    auto info = classify_row(record, static_cast<LineNumber>(clicked));
    PartKind kind = PartKind::OwnLines;
    switch (info.row_class) {
    case RowClass::CommonLine:
    case RowClass::PastEnd: return;
    case RowClass::Filler:
        if (info.difference < 0)
            return;
        kind = PartKind::Fillers;
        break;
    case RowClass::DifferenceLine: break;
    }
    StepRecorder step(comparison, step_label::CLICK, info.difference);
    pick_part(comparison, pane, info.difference, kind);
    comparison.current_difference = info.difference;
    step.commit();
    request_repaint_both(comparison);
}

void pick_part(Comparison& comparison, Pane pane, DiffIndex k, PartKind kind)
{
    auto& self = comparison.record_of(pane);
    auto& other = comparison.record_of(other_pane(pane));
    if (!comparison.has_difference_tables())
        return;
    auto& self_table = kind == PartKind::Fillers ? *self.fillers : *self.own_lines;
    auto& other_same = kind == PartKind::Fillers ? *other.fillers : *other.own_lines;
    auto& other_opposite = kind == PartKind::Fillers ? *other.own_lines : *other.fillers;
    if (k < 0 || k >= self_table.size() || k >= other_same.size())
        return;
    self_table.set_picked(k, true);
    other_same.set_picked(k, false);
    if (!other_opposite[k].is_none() && k < other_opposite.size())
        other_opposite.set_picked(k, false);
}

// Whether the other side already decided difference k: its part of the same kind is
// picked, or it has no such part and its part of the opposite kind is picked.
static bool decided_on_other_side(const DiffTable& same, const DiffTable& opposite, DiffIndex k)
{
    if (same[k].picked)
        return true;
    return same[k].is_none() && opposite[k].picked;
}

void pick_all(Comparison& comparison, Pane pane)
{
    auto& self = comparison.record_of(pane);
    auto& other = comparison.record_of(other_pane(pane));
    if (!comparison.has_difference_tables())
        return;
    StepRecorder step(comparison, pane == Pane::Left ? step_label::PICK_LEFT : step_label::PICK_RIGHT);
    for (DiffIndex k = 0; k < self.own_lines->size(); ++k) {
        if (!decided_on_other_side(*other.own_lines, *other.fillers, k))
            self.own_lines->set_picked(k, true);
    }
    for (DiffIndex k = 0; k < self.fillers->size(); ++k) {
        if (!decided_on_other_side(*other.fillers, *other.own_lines, k))
            self.fillers->set_picked(k, true);
    }
    step.commit();
    request_repaint_both(comparison);
}

void unselect_all(Comparison& comparison)
{
    if (!comparison.has_difference_tables())
        return;
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    StepRecorder step(comparison, step_label::UNSEL_ALL);
    for (DiffIndex k = 0; k < file2.own_lines->size(); ++k) {
        file2.own_lines->set_picked(k, false);
        if (k < file1.own_lines->size())
            file1.own_lines->set_picked(k, false);
    }
    for (DiffIndex k = 0; k < file2.fillers->size(); ++k) {
        file2.fillers->set_picked(k, false);
        if (k < file1.fillers->size())
            file1.fillers->set_picked(k, false);
    }
    step.commit();
    request_repaint_both(comparison);
}

} // namespace view
