// SPDX-License-Identifier: MIT
// The text of a selection in a pane as the file holds it: the places between
// characters that a selection runs between, the steps of a caret over them, and the
// bytes of the lines they cover (filler rows skipped, each line with its own line
// end), or of one side of a difference.
#pragma once

#include "view/comparison/file_record.h"
#include "view/text/text_columns.h"

#include <compare>
#include <string>
#include <string_view>

namespace view {

/// A place between two characters of a pane: a display row (0-based; the display
/// row count for the place after the last row) and a byte offset into the line it
/// shows as the pane draws it (LineStore::drawn_text: zero bytes and inner carriage
/// returns included, each one character), at the start of a character (its
/// zero-width marks go with it) or at the line's end. A filler row and the place
/// after the last row have offset 0.
struct TextPoint {
    LineNumber row = 0;
    ByteCount offset = 0;
    auto operator<=>(const TextPoint&) const = default;
};

/// The place in line nearest to column, a boundary between columns (0-based from
/// the line's start): a character is entered from its nearer edge, so a click on
/// the left half of a wide character or a tab is before it. Past the line's end,
/// the line's end.
ByteCount offset_at_column(std::string_view line, Column column);

/// The column at which the character at offset (a place of the line) starts; the
/// line's width at its end.
Column column_of_offset(std::string_view line, ByteCount offset);

/// The place one character after offset, or the line's end; the place one before,
/// or 0. offset is clamped into the line first.
ByteCount next_place(std::string_view line, ByteCount offset);
ByteCount previous_place(std::string_view line, ByteCount offset);

/// The bytes between two places of record's pane (in either order), as the file
/// has them: every line from the first place's line to the last's, filler rows
/// skipped, each whole line with its own line end (raw_line, carriage returns
/// included), the first cut before its place and the last after it; a line's end
/// stands before its line end. A place in a
/// filler row stands before the line the block stands before. Empty without lines
/// or when the places are equal.
std::string selected_bytes(const FileRecord& record, TextPoint from, TextPoint to);

/// The lines of record's file in difference k as the file has them, line ends
/// included; empty when the file has no lines in it or k is not a difference of its
/// tables. Lines the tables name past the file's end are left out.
std::string difference_bytes(const FileRecord& record, DiffIndex k);

} // namespace view
