// SPDX-License-Identifier: MIT
// The overview strip's marks, placed from the tables alone.
//
// Invariants:
// (1) A side's line n (1-based) stands at display row n - 1 plus the rows of the
//     filler blocks before it: those of the differences before k, and difference
//     k's own block when that stands at or above n (a change's block stands before
//     its last line).
// (2) A pixel's mark is the highest of the marks the rows it shows would get one by
//     one (OverviewMark's order), so the strip equals a walk over every display row
//     with classify_row, which the tests check.
#include "view/overview/overview.h"

#include "view/comparison/row_mapping.h"
#include "view/merge/merge_decisions.h"

#include <algorithm>
#include <climits>

namespace view {

namespace {

std::int64_t rows_of(const DiffRecord& record)
{
    return record.is_none() || record.is_end() ? 0 : std::int64_t { record.last } - record.first + 1;
}

void raise(std::vector<OverviewMark>& column, PixelSpan span, OverviewMark mark)
{
    for (std::int32_t y = span.top; y < span.bottom; ++y) {
        OverviewMark& at = column[static_cast<std::size_t>(y)];
        at = std::max(at, mark);
    }
}

// One side of difference k; before is the filler rows of the differences before k
// on that side. Its filler block stands before line filler.first, so its own lines
// above that line come first and the rest follow the block (1).
void place_side(std::vector<OverviewMark>& column, const DiffRecord& own, const DiffRecord& filler, std::int64_t before,
    bool conflict, LineNumber rows, std::int32_t height)
{
    std::int64_t own_rows = rows_of(own);
    std::int64_t fill_rows = rows_of(filler);
    OverviewMark own_mark = conflict ? OverviewMark::Conflict
        : own.picked                 ? OverviewMark::Picked
                                     : OverviewMark::Difference;
    OverviewMark fill_mark = conflict ? OverviewMark::Conflict
        : filler.picked               ? OverviewMark::Picked
                                      : OverviewMark::Filler;
    // Rows are 0-based: line n (1-based) above the block stands at n - 1 + before.
    std::int64_t block = fill_rows > 0 ? std::int64_t { filler.first } : INT64_MAX;
    if (own_rows > 0) {
        std::int64_t above_end = std::min<std::int64_t>(own.last, block - 1);
        if (own.first <= above_end)
            raise(column, overview_span(own.first - 1 + before, above_end + before, rows, height), own_mark);
        std::int64_t below_first = std::max<std::int64_t>(own.first, block);
        if (below_first <= own.last)
            raise(column,
                overview_span(below_first - 1 + before + fill_rows, own.last + before + fill_rows, rows, height),
                own_mark);
    }
    if (fill_rows > 0)
        raise(column, overview_span(block - 1 + before, block - 1 + before + fill_rows, rows, height), fill_mark);
}

} // namespace

PixelSpan overview_span(std::int64_t first, std::int64_t end, LineNumber rows, std::int32_t height)
{
    if (rows <= 0 || height <= 0 || end <= first)
        return { 0, 0 };
    auto pixel = [&](std::int64_t row) { return row * height / rows; };
    std::int64_t top = pixel(first);
    std::int64_t bottom = std::max(pixel(end - 1) + MIN_MARK_PIXELS, pixel(end));
    return { static_cast<std::int32_t>(std::clamp<std::int64_t>(top, 0, height)),
        static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, 0, height)) };
}

LineNumber overview_row_at(std::int32_t y, LineNumber rows, std::int32_t height)
{
    if (rows <= 0 || height <= 0)
        return 0;
    std::int64_t row = std::int64_t { std::max(y, 0) } * rows / height;
    return static_cast<LineNumber>(std::clamp<std::int64_t>(row, 0, rows - 1));
}

OverviewMarks overview_marks(const Comparison& comparison, std::int32_t height, LineNumber scale_rows)
{
    OverviewMarks marks;
    marks.height = std::max(height, 0);
    marks.left.assign(static_cast<std::size_t>(marks.height), OverviewMark::None);
    marks.right.assign(static_cast<std::size_t>(marks.height), OverviewMark::None);
    if (!comparison.has_difference_tables() || comparison.file1.line_count < 0)
        return marks;
    marks.display_rows = display_row_count(comparison.file1);
    marks.scale_rows = std::max(marks.display_rows, scale_rows);
    const FileRecord& file1 = comparison.file1;
    const FileRecord& file2 = comparison.file2;
    std::int64_t before1 = 0, before2 = 0;
    DiffIndex count = comparison.difference_count();
    bool with_base = comparison.base_verdicts.applied;
    for (DiffIndex k = 0; k < count; ++k) {
        const DiffRecord& own1 = (*file1.own_lines)[k];
        const DiffRecord& fill1 = (*file1.fillers)[k];
        const DiffRecord& own2 = (*file2.own_lines)[k];
        const DiffRecord& fill2 = (*file2.fillers)[k];
        bool conflict
            = with_base && base_verdict(comparison, k) == BaseVerdict::Conflict && !difference_decided(comparison, k);
        place_side(marks.left, own1, fill1, before1, conflict, marks.scale_rows, marks.height);
        place_side(marks.right, own2, fill2, before2, conflict, marks.scale_rows, marks.height);
        before1 += rows_of(fill1);
        before2 += rows_of(fill2);
    }
    return marks;
}

OverviewCache::Key OverviewCache::key_of(const Comparison& comparison, std::int32_t height, LineNumber scale_rows)
{
    Key key;
    key.tables_generation = comparison.tables_generation;
    key.has_tables = comparison.has_difference_tables();
    if (key.has_tables) {
        key.pick_changes = comparison.file1.own_lines->pick_changes() + comparison.file1.fillers->pick_changes()
            + comparison.file2.own_lines->pick_changes() + comparison.file2.fillers->pick_changes();
    }
    key.base_applied = comparison.base_verdicts.applied;
    key.verdicts_generation = comparison.base_verdicts.tables_generation;
    key.height = height;
    key.scale_rows = scale_rows;
    key.display_rows = comparison.file1.line_count < 0 ? -1 : display_row_count(comparison.file1);
    return key;
}

const OverviewMarks& OverviewCache::marks(const Comparison& comparison, std::int32_t height, LineNumber scale_rows)
{
    Key key = key_of(comparison, height, scale_rows);
    if (key == m_key)
        return m_marks;
    m_marks = overview_marks(comparison, height, scale_rows);
    m_key = key;
    ++m_made;
    return m_marks;
}

} // namespace view
