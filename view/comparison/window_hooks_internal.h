// SPDX-License-Identifier: MIT
// Private to the view: forwarding of a comparison's window requests to the hooks of
// the window attached to it.
#pragma once

#include "view/comparison/window_hooks.h"

namespace view {

class Comparison;

/// Marks pane for repainting; nothing when no window is attached.
void request_repaint(const Comparison& comparison, Pane pane, Background background);
/// Marks both panes for repainting with their backgrounds erased.
void request_repaint_both(const Comparison& comparison);
void request_scroll_range(const Comparison& comparison, int minimum, int maximum);
void request_scroll_position(const Comparison& comparison, int position);

} // namespace view
