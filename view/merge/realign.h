// SPDX-License-Identifier: MIT
// Blank-line realignment after a comparison that ignored white space: a blank line
// facing a non-blank line in a common stretch becomes a difference of its own with
// one filler row opposite, and a stretch's surplus rows become one more difference.
#pragma once

#include <string_view>

namespace view {

class Comparison;

/// Realigns the blank lines of every common stretch of comparison's file1 and file2,
/// inserting the new differences in line order. Does nothing when there are no
/// tables or no differences.
void realign_blank_lines(Comparison& comparison);

/// Whether every byte of line is one the engine ignores under -w (backspace, tab,
/// vertical tab, form feed, carriage return, space, no-break space 0xA0) or a line
/// feed; an empty line is blank.
bool is_blank_line(std::string_view line);

} // namespace view
