// SPDX-License-Identifier: MIT
// The current difference and its rows.
//
// Invariant: current_difference is -1 or an index of the tables: every setter here
// brings a k out of range to -1.
#include "view/comparison/current_difference.h"

#include "view/comparison/row_mapping.h"
#include "view/comparison/window_hooks_internal.h"

#include <algorithm>

namespace view {

// Joins the difference's own lines and its filler rows in this pane into one span of 0-based rows.
DifferenceRows difference_rows(const Comparison& comparison, Pane pane, DiffIndex k)
{
    // Must come before the tables are dereferenced below; it also turns a current difference of -1
    // into empty rows.
    if (!comparison.has_difference_tables() || k < 0 || k >= comparison.difference_count())
        return {};
    const FileRecord& record = comparison.record_of(pane);
    const DiffTable& own = *record.own_lines;
    const DiffTable& fill = *record.fillers;
    // An inverted range, so that either part alone can set both ends, as when an added block has
    // only filler rows in the left pane.
    std::int64_t first = INT64_MAX, last = -1;
    if (!own[k].is_none()) {
        first = line_to_row(own[k].first - 1, record.fillers);
        last = line_to_row(own[k].last - 1, record.fillers);
    }
    if (!fill[k].is_none()) {
        // A filler block covers positions first + S(k) .. last + S(k), 1-based.
        std::int64_t above = fill.rows_before(k);
        // Filler can stand between own lines, hence min and max: as the first difference,
        // "3,5c3,6" gives the left pane filler 5..5, above is 0, and the block is row 4.
        first = std::min<std::int64_t>(first, fill[k].first + above - 1);
        last = std::max<std::int64_t>(last, fill[k].last + above - 1);
    }
    // Neither table had a part, so the range is still inverted.
    if (last < 0 || first > last)
        return {};
    auto row = [](std::int64_t r) { return static_cast<LineNumber>(std::clamp<std::int64_t>(r, 0, INT32_MAX)); };
    return { row(first), row(last) };
}

DifferenceRows current_difference_rows(const Comparison& comparison, Pane pane)
{
    return difference_rows(comparison, pane, comparison.current_difference);
}

void set_current_difference(Comparison& comparison, DiffIndex k)
{
    if (k < 0 || k >= comparison.difference_count())
        k = -1;
    // Setting the same difference again costs no repaint.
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
    // Leaving here keeps -1 from reaching the setter, which would clear the current difference.
    if (k < 0)
        return false;
    set_current_difference(comparison, k);
    return true;
}

} // namespace view
