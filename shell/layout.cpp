// SPDX-License-Identifier: MIT
// Child geometry of the main window: the start-up and the resize formulas, which
// compute the widths each in its own way and then place the five children alike.
#include "shell/layout.h"

#include <algorithm>

namespace shell {

namespace {

// The factor is the single-precision constant 0.5; every product is truncated.
constexpr float HALF = 0.5f;

int truncated(float value)
{
    return static_cast<int>(value);
}

// The two formulas differ only in the panes' width, pane 2's left edge and the
// strips' width (half). From those the children stand alike: the two strips along
// the top, bar_width high, and the bar and the panes under them, below high. Both
// formulas leave exactly bar_width between the panes, so the overview strip's
// pixels, taken half from each pane, fit between the bar and pane 2.
ChildLayout arranged(int pane_width, int pane2_x, int half, int below, int bar_width, int overview_width)
{
    int from_pane1 = overview_width / 2;
    int from_pane2 = overview_width - from_pane1;
    int bar_x = pane_width - from_pane1;
    return {
        .shared_bar = { bar_x, bar_width, bar_width, below },
        // A window too narrow for the strip leaves the panes no width, never less.
        .pane1 = { 0, bar_width, std::max(pane_width - from_pane1, 0), below },
        .pane2 = { pane2_x + from_pane2, bar_width, std::max(pane_width - from_pane2, 0), below },
        .title1 = { 0, 0, half, bar_width },
        .title2 = { half, 0, half, bar_width },
        .overview = { bar_x + bar_width, bar_width, overview_width, below },
    };
}

} // namespace

ChildLayout startup_layout(int width, int height, int bar_width, int overview_width)
{
    int half = truncated(static_cast<float>(width) * HALF);
    int pane_width = truncated(static_cast<float>(half) - static_cast<float>(bar_width) * HALF);
    int pane2_x = truncated(static_cast<float>(half) + static_cast<float>(bar_width) * HALF);
    int below = height - bar_width;
    return arranged(pane_width, pane2_x, half, below, bar_width, overview_width);
}

ChildLayout resize_layout(std::uint16_t cx, std::uint16_t cy, int bar_width, int overview_width)
{
    auto narrow = static_cast<std::uint16_t>(cx - bar_width);
    auto wide = static_cast<std::uint16_t>(cx + bar_width);
    int pane_width = truncated(static_cast<float>(narrow) * HALF);
    int pane2_x = truncated(static_cast<float>(wide) * HALF);
    int half = truncated(static_cast<float>(cx) * HALF);
    int below = static_cast<int>(cy) - bar_width;
    return arranged(pane_width, pane2_x, half, below, bar_width, overview_width);
}

} // namespace shell
