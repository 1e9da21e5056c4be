// SPDX-License-Identifier: MIT
// The opening frame of the main window, inside its screen's available area. The
// arithmetic is 64-bit, so that no saved or screen rectangle can overflow it.
#include "view/settings/window_placement.h"

#include <algorithm>

namespace view {

namespace {

// One axis of the frame: its size kept between the smallest one and the area's,
// and its start moved in so that start + size stays inside the area.
struct Span {
    std::int64_t start;
    std::int64_t size;
};

Span placed(Span wanted, std::int64_t smallest, Span area)
{
    std::int64_t size = std::min(std::max(wanted.size, smallest), area.size);
    std::int64_t start = std::clamp(wanted.start, area.start, area.start + area.size - size);
    return { start, size };
}

WindowRect rect_of(Span horizontal, Span vertical)
{
    return { static_cast<std::int32_t>(horizontal.start), static_cast<std::int32_t>(vertical.start),
        static_cast<std::int32_t>(horizontal.size), static_cast<std::int32_t>(vertical.size) };
}

} // namespace

WindowRect opening_rect(const std::optional<WindowRect>& saved, const WindowRect& available, WindowSize first_size)
{
    if (available.width <= 0 || available.height <= 0)
        return saved.value_or(WindowRect { available.x, available.y, first_size.width, first_size.height });
    Span across { available.x, available.width };
    Span down { available.y, available.height };
    if (saved) {
        return rect_of(placed({ saved->x, saved->width }, SMALLEST_WINDOW_SIZE.width, across),
            placed({ saved->y, saved->height }, SMALLEST_WINDOW_SIZE.height, down));
    }
    std::int64_t width = std::clamp<std::int64_t>(first_size.width, 1, across.size);
    std::int64_t height = std::clamp<std::int64_t>(first_size.height, 1, down.size);
    return rect_of(
        { across.start + (across.size - width) / 2, width }, { down.start + (down.size - height) / 2, height });
}

} // namespace view
