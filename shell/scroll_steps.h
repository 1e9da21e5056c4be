// SPDX-License-Identifier: MIT
// The arithmetic of scrolling: the new top row of both panes for a request of the
// shared bar or a vertical key, and the new horizontal offset of one pane for a
// request of its own bar or a horizontal key. The window side is in scrolling.h.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <optional>

namespace shell {

// Request codes (platform::SB_*) and virtual keys (platform::VK_*) are the
// platform's; both kinds of request reach the same steps, whose codes never collide
// (bar codes 0-8, keys 0x21-0x28).

/// Columns per page left or page right.
inline constexpr int HORIZONTAL_PAGE = 16;

/// Everything the vertical step reads besides the request.
struct VerticalScrollInput {
    std::int32_t top_row; // shared_top_row before the step, display row, >= 0
    std::int32_t visible_rows; // shared_visible_rows: the rows that fit, a partly visible one counted
    std::int32_t page_rows; // shared_page_rows: the rows wholly visible, >= 1; Page Up and Page Down move by them
    std::int32_t thumb; // thumb position of the request (used by code 4 only)
    std::int32_t row_count; // display rows: the maximum of the shared bar's range
};

/// Returns the new shared top row for a bar code (0-8) or a vertical key (Up, Down,
/// Page Up, Page Down), clamped at 0 with no upper limit; a page moves by the rows
/// wholly visible, so that every row is wholly shown on some page; to the bottom gives the
/// row that shows the last display row at the bottom of the pane,
/// max(0, row_count - (visible_rows - 1)). Returns nothing for requests that do not
/// move the view (thumb dragged, end of scrolling, any other code).
std::optional<std::int32_t> vertical_target(int request, const VerticalScrollInput& input);

/// Returns the new first_column for a bar code (0-8) or a horizontal key (Left,
/// Right, Home, End), clamped at 0 and at the largest 32-bit value; to the right end
/// (and End) gives range_max, the end of the pane's bar; nothing for requests that
/// do not move the text.
std::optional<std::int32_t> horizontal_target(
    int request, std::int32_t first_column, std::int32_t thumb, std::int32_t range_max);

/// The end of a pane's horizontal range: the first column at which the widest line
/// (widest columns) ends at the pane's right edge, given the text columns wholly
/// visible after a line-number prefix of prefix columns; 0 when everything fits.
std::int32_t horizontal_range_max(std::int64_t widest, std::int64_t prefix, std::int64_t text_columns);

} // namespace shell
