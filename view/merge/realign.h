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

/// The same after a run under -B, which leaves out hunks of empty lines: a pair
/// that differs only in them comes back with no table at all, yet its rows do not
/// pair up, so both files are walked as one stretch when there is no difference.
/// Files found to pair line for line stay without tables (Write then copies File 1
/// as it is).
void realign_left_out_blank_lines(Comparison& comparison);

/// Whether every byte of line is one the engine ignores under -w (backspace, tab,
/// vertical tab, form feed, carriage return, space, no-break space 0xA0) or a line
/// feed; an empty line is blank.
bool is_blank_line(std::string_view line);

} // namespace view
