// The text a pane draws for one file line: tabs expanded and ampersands doubled
// (prepare_row_text), then shifted by the pane's horizontal offset and, with line
// numbers on, prefixed by the 1-based line number (visible_row_text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

/// The most bytes of text a row ever holds; longer rows are cut there.
inline constexpr std::size_t ROW_TEXT_LIMIT = 255;

/// Returns the line's displayable text: each tab becomes exactly eight spaces
/// (whatever its column), each ampersand two ampersands (so that the mnemonic prefix
/// of DrawText shows it as itself), every other byte is copied unchanged. A zero
/// byte ends the text. The result holds at most ROW_TEXT_LIMIT bytes: a tab's spaces
/// or an ampersand pair that reaches the limit is cut there.
std::string prepare_row_text(std::string_view line);

/// Returns what a pane draws for a prepared line: the prepared text from byte
/// first_column on (empty when it is not longer than first_column bytes); with
/// line_numbers_on, prefixed as "%-4d  " by line_index + 1 and cut to
/// ROW_TEXT_LIMIT bytes. first_column below 0 counts as 0.
std::string visible_row_text(std::string_view prepared, std::int64_t first_column,
    bool line_numbers_on, std::int64_t line_index);

} // namespace shell
