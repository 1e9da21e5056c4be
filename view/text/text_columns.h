// SPDX-License-Identifier: MIT
// A line's UTF-8 text counted in character columns, as a pane lays it out: the
// decoding of characters (a byte that starts no valid sequence is one character),
// their widths (tabs to the next multiple of 8, wide East Asian characters and most
// emoji two columns, combining marks none), the cells to draw from a first column,
// scroll stops that split no character, and byte spans turned into column ranges.
#pragma once

#include "view/types.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace view {

/// A character column of a line, 0-based from the line's start.
using Column = std::int64_t;

/// Tabs expand to the next multiple of this many columns.
inline constexpr Column TAB_STOP = 8;

/// Columns of the bytes a pane draws as a boxed name, so that they are never
/// invisible: a zero byte ("NUL") and a carriage return inside a line ("CR").
inline constexpr Column NUL_WIDTH = 3;
inline constexpr Column CR_WIDTH = 2;

/// Marks a DecodedChar that is a lone byte starting no valid UTF-8 sequence.
inline constexpr char32_t INVALID_BYTE = 0xFFFFFFFF;

struct DecodedChar {
    char32_t code_point; // the character, or INVALID_BYTE
    ByteCount length; // bytes it takes: 1 to 4; 1 for INVALID_BYTE
};

/// A run of bytes in one line.
struct ByteSpan {
    ByteCount offset; // first byte, 0-based in the line
    ByteCount length; // bytes, at least 1
    bool operator==(const ByteSpan&) const = default;
};

/// A run of columns in one line: first up to, not including, end.
struct ColumnRange {
    Column first;
    Column end;
    bool operator==(const ColumnRange&) const = default;
};

/// One thing a pane draws: a character with the zero-width marks after it.
struct TextCell {
    ByteCount offset; // first byte of the character, 0-based in the line
    ByteCount length; // its bytes, attached zero-width marks included; at least 1
    Column column; // first column it covers, 0-based from the line's start
    Column width; // columns it covers: 1 or 2; 1 to 8 for a tab
    bool operator==(const TextCell&) const = default;
};

/// Decodes the character at offset (below text.size()): a valid UTF-8 sequence (no
/// overlong form, no surrogate, nothing past U+10FFFF), or else the one byte there
/// as INVALID_BYTE.
DecodedChar decode_char(std::string_view text, ByteCount offset);

/// The offset at which the character holding byte offset - 1 starts, as decode_char
/// reads the text from its start; 0 for offset 0.
ByteCount previous_char_start(std::string_view text, ByteCount offset);

/// Columns a character takes outside a tab: 0 for combining marks and other
/// zero-width characters, 2 for East Asian Wide and Fullwidth characters and most
/// emoji, NUL_WIDTH for U+0000 and CR_WIDTH for a carriage return, 1 for everything
/// else (the other control characters and INVALID_BYTE included).
Column code_point_width(char32_t code_point);

/// The columns the whole line takes.
Column line_width(std::string_view line);

/// The cells that meet columns first_column up to first_column + column_count, in
/// order. A wide character cut by the left edge is left out (its visible column
/// stays blank), one cut by the right edge is kept (the pane clips it); a tab cut by
/// an edge is kept with its visible columns only. Empty for column_count <= 0.
std::vector<TextCell> visible_cells(std::string_view line, Column first_column, Column column_count);

/// The smallest column after column at which no character of the line is split:
/// where a character starts, any column inside a tab, and every column past the
/// line's end.
Column next_scroll_column(std::string_view line, Column column);

/// The largest column before column (at least 0) at which no character of the line
/// is split, by the rule of next_scroll_column; 0 for column <= 0.
Column previous_scroll_column(std::string_view line, Column column);

/// The column ranges that the cells holding any byte of spans cover, in order, one
/// range per span (ranges of neighbouring spans may touch). spans must be ascending
/// and inside the line; a span holding only a zero-width mark gets its base's cell.
std::vector<ColumnRange> span_columns(std::string_view line, std::span<const ByteSpan> spans);

} // namespace view
