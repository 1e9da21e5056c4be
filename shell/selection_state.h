// SPDX-License-Identifier: MIT
// The part of the main window's state that selects text: the selection of a pane,
// and the press that may start one (shell/selection.h has the steps).
#pragma once

#include "platform/types.h"
#include "view/comparison/selection_text.h"
#include "view/comparison/window_hooks.h"

namespace shell {

/// The selection of the main window: it lives in one pane, the pane clicked last,
/// which is also where the keyboard caret goes.
struct PaneSelection {
    view::Pane pane = view::Pane::Left; // the pane pressed last (Left at start)
    bool shown = false; // a selection stands between anchor and caret (they may be equal)
    view::TextPoint anchor; // where the selection started; fixed while it grows
    view::TextPoint caret; // where it ends: follows the drag and the Shift keys
    // The left button's press in pane, until its release.
    bool pressed = false;
    bool dragging = false; // the press has moved past DRAG_DISTANCE: it selects, and picks nothing
    platform::Point press_point; // client coordinates of the press
    platform::WPARAM press_keys = 0; // MK_* of the press (Shift picks both sides)
    platform::Point drag_point; // client coordinates of the drag's last move
    bool drag_scrolling = false; // the drag is above or below the rows: DRAG_SCROLL_TIMER runs
};

} // namespace shell
