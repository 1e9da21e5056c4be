// SPDX-License-Identifier: MIT
// Scrolling arithmetic: pure functions from a request and the current offsets to
// the new offset, clamped to the offsets' ranges; no window is touched here.
#include "shell/scroll_steps.h"

#include <algorithm>

namespace shell {

using namespace platform;

namespace {

// Offsets stay within their 32-bit fields; sums are taken wide so that no step can
// overflow before the clamp.
constexpr std::int64_t COLUMN_MAX = INT32_MAX;
constexpr std::int64_t ROW_MAX = INT32_MAX;

std::int32_t clamped(std::int64_t value, std::int64_t max)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, max));
}

} // namespace

std::optional<std::int32_t> vertical_target(int request, const VerticalScrollInput& input)
{
    std::int64_t top = input.top_row;
    std::int64_t target;
    switch (request) {
    case SB_LINEUP:
    case VK_UP: target = top - 1; break;
    case SB_LINEDOWN:
    case VK_DOWN: target = top + 1; break;
    case SB_PAGEUP:
    case VK_PRIOR: target = top - std::max(1, input.page_rows); break;
    case SB_PAGEDOWN:
    case VK_NEXT: target = top + std::max(1, input.page_rows); break;
    case SB_THUMBPOSITION: target = input.thumb; break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM:
        target = static_cast<std::int64_t>(input.row_count) - (static_cast<std::int64_t>(input.visible_rows) - 1);
        break;
    default: return std::nullopt;
    }
    return clamped(target, ROW_MAX);
}

std::optional<std::int32_t> horizontal_target(
    int request, std::int32_t first_column, std::int32_t thumb, std::int32_t range_max)
{
    std::int64_t column = first_column;
    std::int64_t target;
    switch (request) {
    case SB_LINEUP:
    case VK_LEFT: target = column - 1; break;
    case SB_LINEDOWN:
    case VK_RIGHT: target = column + 1; break;
    case SB_PAGEUP: target = column - HORIZONTAL_PAGE; break;
    case SB_PAGEDOWN: target = column + HORIZONTAL_PAGE; break;
    case SB_THUMBPOSITION: target = thumb; break;
    case SB_TOP:
    case VK_HOME: target = 0; break;
    case SB_BOTTOM:
    case VK_END: target = range_max; break;
    default: return std::nullopt;
    }
    return clamped(target, COLUMN_MAX);
}

std::int32_t horizontal_range_max(std::int64_t widest, std::int64_t prefix, std::int64_t text_columns)
{
    return clamped(widest + prefix - text_columns, COLUMN_MAX);
}

} // namespace shell
