// SPDX-License-Identifier: MIT
// Geometry of the main window's children: the two panes, the shared bar between
// them, the overview strip beside the bar and the two title strips above. The
// start-up and the resize formulas differ by a pixel for odd widths; both are kept
// exactly, since the start-up geometry holds until the first resize. Without the
// strip (width 0) the panes and the bar stand exactly as those formulas give them.
#pragma once

#include <cstdint>

namespace shell {

/// Position and size of one child window in the main window's client area, pixels.
struct ChildGeometry {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const ChildGeometry&) const = default;
};

/// Pixels the overview strip takes beside the shared bar when it is shown; even, so
/// that each pane gives half of it and both stay the same size.
inline constexpr int OVERVIEW_WIDTH = 10;

/// The children in the order the resize moves them: bar, pane 1, pane 2, strip 1,
/// strip 2, then the overview strip.
struct ChildLayout {
    ChildGeometry shared_bar;
    ChildGeometry pane1;
    ChildGeometry pane2;
    ChildGeometry title1;
    ChildGeometry title2;
    ChildGeometry overview; // right of the bar; 0 wide when the strip is hidden
    bool operator==(const ChildLayout&) const = default;
};

/// The layout at start-up for a client area of width by height pixels and a
/// vertical scroll bar bar_width pixels wide: half = trunc(width * 0.5), the panes
/// trunc(half - bar_width * 0.5) wide, pane 2 at trunc(half + bar_width * 0.5), all
/// in single precision and truncated toward zero.
/// With overview_width (even, >= 0) the bar moves left by half of it, the strip
/// stands right of the bar, and each pane gives half of it: pane 1 at its right edge,
/// pane 2 at its left.
ChildLayout startup_layout(int width, int height, int bar_width, int overview_width = 0);

/// The layout at a size message with client width cx and height cy (unsigned 16-bit,
/// as the message carries them): cx - b and cx + b are taken as unsigned 16-bit
/// values before they are halved, so a client narrower than the bar wraps around.
/// overview_width as in startup_layout.
ChildLayout resize_layout(std::uint16_t cx, std::uint16_t cy, int bar_width, int overview_width = 0);

} // namespace shell
