// SPDX-License-Identifier: MIT
// Changes in lines: the lines of one difference paired by similarity, and for a
// pair the bytes that differ on each side, found by our own comparison of the two
// lines' tokens (words, single spaces, single other characters). Pure functions,
// bounded in cost whatever the lines' lengths.
#pragma once

#include "view/text/text_columns.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace view {

/// Two lines of one difference shown as a pair: indexes into its left and right
/// lines, 0-based.
struct LinePair {
    std::int32_t left;
    std::int32_t right;
    bool operator==(const LinePair&) const = default;
};

/// Pairs the left and right lines of one difference by similarity, in order: both
/// indexes ascend, so an inserted line leaves the later pairs in place. Lines with
/// no similar partner stay unpaired. Large differences are paired by a cheaper
/// walk with a bounded look-ahead; the cost stays linear in their lines.
std::vector<LinePair> pair_lines(std::span<const std::string_view> left, std::span<const std::string_view> right);

/// What differs inside one pair of lines.
struct LineChanges {
    std::vector<ByteSpan> left; // changed bytes of the left line: ascending, disjoint, whole characters
    std::vector<ByteSpan> right; // the same for the right line
    bool whole_lines = false; // too different to compare inside: each non-empty line is one span
};

/// The bytes that differ between left and right. A changed word is given whole (a
/// run of word characters longer than 64 bytes, such as a hex dump, counts as no
/// word: its changed characters are given), a whitespace-only change is given as
/// the blanks that differ, and lines that have too little in common give whole_lines. Spans never split a UTF-8 character nor
/// separate a character from its zero-width marks. The cost is linear in the lines'
/// lengths plus a bounded search over the part between their common ends; when
/// that part is too large the spans are that part on each side.
LineChanges changes_in_pair(std::string_view left, std::string_view right);

} // namespace view
