// Private to the view: forwarding of window requests to the installed hooks.
#pragma once

#include "view/window_hooks.h"

namespace view {

/// Marks pane for repainting; nothing when no window is installed.
void request_repaint(Pane pane, bool erase);
/// Marks both panes for repainting with their backgrounds erased.
void request_repaint_both();
void request_scroll_range(int minimum, int maximum);
void request_scroll_position(int position);

} // namespace view
