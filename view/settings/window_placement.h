// SPDX-License-Identifier: MIT
// Where the main window opens: its remembered frame, or the first size it has
// always had, put inside the available area of the screen it opens on. Pure
// arithmetic on rectangles; the shell asks the window system for the area
// (platform MonitorFromRect and GetMonitorInfo).
#pragma once

#include "view/settings/settings.h"

#include <cstdint>
#include <optional>

namespace view {

/// A window's frame size, pixels.
struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// The frame the main window opens with when the window system chooses
/// (CreateWindow's CW_USEDEFAULT): 800 by 600 device-independent pixels whatever the
/// screen, so 1600 by 1200 of its pixels on a 1280 by 900 screen at twice the scale,
/// where the area is 640 by 450.
inline constexpr WindowSize FIRST_WINDOW_SIZE { 800, 600 };

/// The smallest frame a remembered window opens with where its screen has room: a
/// smaller one could hardly be seen or taken hold of.
inline constexpr WindowSize SMALLEST_WINDOW_SIZE { 200, 150 };

/// The frame the main window opens with on the screen whose available area (the
/// screen less the desktop's panels and docks, in the same coordinates) is
/// available; the result lies wholly inside that area. A saved frame is grown to
/// SMALLEST_WINDOW_SIZE, shrunk to the area where it is larger, and moved into it
/// by the least distance; with none saved, first_size shrunk to the area is centred
/// in it. An empty area (no screen known) changes nothing: saved as it was, or
/// first_size at the area's top-left corner.
WindowRect opening_rect(
    const std::optional<WindowRect>& saved, const WindowRect& available, WindowSize first_size = FIRST_WINDOW_SIZE);

} // namespace view
