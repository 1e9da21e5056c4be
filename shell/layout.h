// SPDX-License-Identifier: MIT
// Geometry of the main window's five children: the two panes, the shared bar
// between them and the two title strips above. The start-up and the resize
// formulas differ by a pixel for odd widths; both are kept exactly, since the
// start-up geometry holds until the first resize.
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

/// The children in the order the resize moves them: bar, pane 1, pane 2, strip 1, strip 2.
struct ChildLayout {
    ChildGeometry shared_bar;
    ChildGeometry pane1;
    ChildGeometry pane2;
    ChildGeometry title1;
    ChildGeometry title2;
    bool operator==(const ChildLayout&) const = default;
};

/// The layout at start-up for a client area of width by height pixels and a
/// vertical scroll bar bar_width pixels wide: half = trunc(width * 0.5), the panes
/// trunc(half - bar_width * 0.5) wide, pane 2 at trunc(half + bar_width * 0.5), all
/// in single precision and truncated toward zero.
ChildLayout startup_layout(int width, int height, int bar_width);

/// The layout at a size message with client width cx and height cy (unsigned 16-bit,
/// as the message carries them): cx - b and cx + b are taken as unsigned 16-bit
/// values before they are halved, so a client narrower than the bar wraps around.
ChildLayout resize_layout(std::uint16_t cx, std::uint16_t cy, int bar_width);

} // namespace shell
