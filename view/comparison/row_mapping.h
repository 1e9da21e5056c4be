// SPDX-License-Identifier: MIT
// Row mapping: the display rows of a pane are its file's lines with the filler
// blocks of its fillers table inserted among them. These functions are the only way
// the view and the shell turn display rows into file lines and back.
#pragma once

#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"

#include <optional>

namespace view {

/// Which part of a difference a search looks at.
enum class PartKind { OwnLines, Fillers };

/// The 0-based line shown in display row row (0-based), or -1 when the row is a
/// filler row; with no table the row itself.
LineNumber row_to_line(LineNumber row, const std::optional<DiffTable>& fillers);

/// The display row (0-based) that shows line (0-based): the line plus the rows of
/// the filler blocks that stand before it; with no table the line itself. The
/// inverse of row_to_line for the rows that show a line.
LineNumber line_to_row(LineNumber line, const std::optional<DiffTable>& fillers);

/// The first line (0-based) shown at or below display row row: the row's own line,
/// the line a filler block stands before, or, past the content, a line at or above
/// the line count. 0 for a row below 0.
LineNumber first_line_from_row(LineNumber row, const std::optional<DiffTable>& fillers);

struct LocatedDifference {
    bool found; // whether the position lies in a difference part of the kind
    DiffIndex difference; // its index, -1 when not found
};

/// Finds the difference whose part of the given kind holds position: a 0-based line
/// index for OwnLines, a 0-based display row for Fillers.
LocatedDifference locate_difference(LineNumber position, const FileRecord& record, PartKind kind);

/// First line (1-based) of difference k in record's file, or, when the file has no
/// lines in it, the line before which its filler rows stand.
LineNumber difference_first_line(const FileRecord& record, DiffIndex k);
/// Last line (1-based) of difference k in record's file, or, when the file has no
/// lines in it, one less than difference_first_line.
LineNumber difference_last_line(const FileRecord& record, DiffIndex k);

enum class RowClass {
    Filler, // a filler row of difference `difference`
    DifferenceLine, // line `line` belongs to difference `difference`
    CommonLine, // line `line` is common to both files
    PastEnd, // below the content
};

struct RowInfo {
    RowClass row_class;
    DiffIndex difference; // for Filler and DifferenceLine; -1 otherwise
    LineNumber line; // 0-based line shown; -1 for a filler row
};

/// Classifies display row row (0-based) of record's pane.
RowInfo classify_row(const FileRecord& record, LineNumber row);

/// Display rows of record's pane: its lines plus all its filler rows.
LineNumber display_row_count(const FileRecord& record);

class Comparison;

/// Sets the shared bar of comparison's window to the range 1 .. the display row count
/// of the left pane (line_count of file1 plus its filler rows) and has it redrawn.
void update_scroll_range(const Comparison& comparison);

} // namespace view
