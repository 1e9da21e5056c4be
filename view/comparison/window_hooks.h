// SPDX-License-Identifier: MIT
// What the comparison view asks of the window: repainting a pane and driving the
// shared vertical scroll bar. The shell implements these hooks and attaches them to
// its comparison; tests record them. A comparison without hooks has no window and
// every request does nothing.
#pragma once

namespace view {

/// The two panes: Left shows file1, Right shows file2.
enum class Pane { Left, Right };

/// Whether a repaint erases a pane's background first.
enum class Background { Erase, Keep };

struct WindowHooks {
    virtual ~WindowHooks() = default;
    /// Marks a whole pane for repainting, its background erased or kept.
    virtual void repaint_pane(Pane pane, Background background) = 0;
    /// Sets the range of the shared vertical bar and redraws it.
    virtual void set_scroll_range(int minimum, int maximum) = 0;
    /// Sets the position of the shared vertical bar and redraws it.
    virtual void set_scroll_position(int position) = 0;
};

} // namespace view
