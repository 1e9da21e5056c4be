// SPDX-License-Identifier: MIT
// Row mapping between file lines and display rows. Every search answers what a walk
// of the table from record 0 answers; the tables' cached filler-row sums make each
// search logarithmic.
//
// Invariants:
//  (1) A filler record {first, last} is last - first + 1 rows standing just before
//      line first; in display rows it covers positions first + S(k) .. last + S(k)
//      (1-based), S(k) the rows of the real filler records before k.
//  (2) Positions and sums are 64-bit here, so no 32-bit row overflows on the way.
#include "view/comparison/row_mapping.h"

#include "view/comparison/comparison.h"
#include "view/comparison/window_hooks_internal.h"

#include <algorithm>
#include <climits>

namespace view {

LineNumber row_to_line(LineNumber row, const std::optional<DiffTable>& fillers)
{
    if (!fillers)
        return row;
    std::int64_t position = std::int64_t { row } + 1;
    DiffIndex k = fillers->first_reaching(position, PositionKind::DisplayRow);
    std::int64_t rows_above = fillers->rows_before(k);
    if (k < fillers->size() && rows_above + (*fillers)[k].first <= position)
        return -1;
    return static_cast<LineNumber>(std::clamp<std::int64_t>(row - rows_above, INT32_MIN, INT32_MAX));
}

LineNumber line_to_row(LineNumber line, const std::optional<DiffTable>& fillers)
{
    if (!fillers)
        return line;
    // Line n (1-based) stands at position n plus the rows of the blocks whose
    // first is at most n (1).
    std::int64_t n = std::int64_t { line } + 1;
    std::int64_t rows_above = fillers->rows_before(fillers->first_starting_after(n));
    return static_cast<LineNumber>(std::clamp<std::int64_t>(line + rows_above, INT32_MIN, INT32_MAX));
}

LineNumber first_line_from_row(LineNumber row, const std::optional<DiffTable>& fillers)
{
    if (row < 0)
        return 0;
    LineNumber line = row_to_line(row, fillers);
    if (line != -1)
        return line;
    // A filler row: its block stands just before line first (1-based) (1).
    DiffIndex k = fillers->first_reaching(std::int64_t { row } + 1, PositionKind::DisplayRow);
    return (*fillers)[k].first - 1;
}

LocatedDifference locate_difference(LineNumber position, const FileRecord& record, PartKind kind)
{
    bool fillers = kind == PartKind::Fillers;
    auto& table = fillers ? record.fillers : record.own_lines;
    if (!table)
        return { false, -1 };
    std::int64_t p = std::int64_t { position } + 1;
    DiffIndex k = table->first_reaching(p, fillers ? PositionKind::DisplayRow : PositionKind::Line);
    if (k >= table->size())
        return { false, -1 };
    std::int64_t rows_above = fillers ? table->rows_before(k) : 0;
    if (rows_above + (*table)[k].first <= p)
        return { true, k };
    return { false, -1 };
}

// The table of a record that must exist for a difference index to mean anything.
static const DiffRecord& record_at(const std::optional<DiffTable>& table, DiffIndex k)
{
    static const DiffRecord terminator {};
    return table ? (*table)[k] : terminator;
}

LineNumber difference_first_line(const FileRecord& record, DiffIndex k)
{
    auto& own = record_at(record.own_lines, k);
    if (own.first == DIFF_NONE)
        return record_at(record.fillers, k).first;
    return own.first;
}

LineNumber difference_last_line(const FileRecord& record, DiffIndex k)
{
    auto& own = record_at(record.own_lines, k);
    if (own.last == DIFF_NONE)
        return record_at(record.fillers, k).first - 1;
    return own.last;
}

RowInfo classify_row(const FileRecord& record, LineNumber row)
{
    LineNumber line = row_to_line(row, record.fillers);
    if (line >= record.line_count)
        return { RowClass::PastEnd, -1, line };
    if (line == -1) {
        auto located = locate_difference(row, record, PartKind::Fillers);
        return { RowClass::Filler, located.difference, -1 };
    }
    auto located = locate_difference(line, record, PartKind::OwnLines);
    if (located.found)
        return { RowClass::DifferenceLine, located.difference, line };
    return { RowClass::CommonLine, -1, line };
}

// Rows of the real filler records of record, walked up to the terminator of its
// own-lines table.
static std::int64_t filler_rows(const FileRecord& record)
{
    if (!record.own_lines || !record.fillers)
        return 0;
    DiffIndex end = std::min(record.own_lines->size(), record.fillers->size());
    return record.fillers->rows_before(end);
}

LineNumber display_row_count(const FileRecord& record)
{
    return static_cast<LineNumber>(
        std::clamp<std::int64_t>(record.line_count + filler_rows(record), INT32_MIN, INT32_MAX));
}

void update_scroll_range(const Comparison& comparison)
{
    request_scroll_range(comparison, 1, display_row_count(comparison.file1));
}

} // namespace view
