// SPDX-License-Identifier: MIT
// What a pane draws for one file line on its grid of character columns: the
// line-number prefix, then the line's characters from the pane's first column, each
// in the columns it takes (tabs to the next multiple of 8, wide characters two,
// marks none), handed to DrawTextColumns so that later columns stay aligned.
#pragma once

#include "shell/options.h"

#include "view/text/text_columns.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// A byte drawn as a boxed name in its columns (text holds blanks there).
struct HiddenByteMark {
    view::Column column; // first column of the box, 0-based from the row's left (the prefix included)
    view::Column width; // columns of the box
    const char* name; // "NUL" or "CR"
    bool operator==(const HiddenByteMark&) const = default;
};

/// One row's text as DrawTextColumns takes it.
struct RowLayout {
    std::string text; // UTF-8: the prefix, then the visible characters; tabs and blank columns as spaces
    std::vector<std::uint8_t> columns; // per character of text: 1 or 2, 0 for a mark drawn with the one before
    std::vector<HiddenByteMark> hidden; // the zero bytes and carriage returns of the row, left to right
};

/// Columns of the line-number prefix "%-4d  " of line_index (0-based): the number
/// left-aligned in four columns, or as many as it has digits, and two spaces.
view::Column line_number_columns(std::int64_t line_index);

/// Lays out shown (a line as a pane draws it, LineStore::drawn_text) from
/// first_column (>= 0) over column_count columns, after the line-number prefix of
/// line_index when numbers are Shown. A character is drawn whole or not at all: a
/// wide one cut by the left edge leaves its visible column blank; a byte that starts
/// no valid UTF-8 sequence is drawn as the Latin-1 character of its value, in one
/// column; a zero byte and a carriage return are blanks under a HiddenByteMark
/// (NUL_WIDTH and CR_WIDTH columns), with the text after them laid out as any other.
RowLayout layout_row(std::string_view shown, view::Column first_column, view::Column column_count, LineNumbers numbers,
    std::int64_t line_index);

} // namespace shell
