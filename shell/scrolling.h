// Scrolling of the panes: the shared bar and the vertical keys move both panes by
// whole rows together; each pane's own bar and the horizontal keys shift one pane's
// text. Vertical steps move the pixels that stay visible and repaint only the band
// they uncover.
#pragma once

#include "platform/types.h"
#include "view/file_record.h"

#include <cstdint>

namespace shell {

/// A vertical request: a bar code (0-8) with its thumb position, or a vertical key
/// (Up, Down, Page Up, Page Down; thumb unused). Sets shared_top_row and, unless the
/// shared bar already stands there, both records' top_row, the bar, and scrolls both
/// panes' text areas by the rows they moved (nothing repaints when none moved).
void scroll_vertical(int request, std::int32_t thumb);

/// A horizontal request on pane (with its bar and record): a bar code (0-8) with its
/// thumb position, or a horizontal key (Left, Right, Home, End). Sets the record's
/// first_column; when it changed or the bar stood elsewhere, moves the bar and
/// repaints the whole pane.
void scroll_horizontal(platform::HWND pane, platform::HWND bar, view::FileRecord& record, int request, std::int32_t thumb);

/// A pane with its own bar and record.
struct PaneTarget {
    platform::HWND pane;
    platform::HWND bar;
    view::FileRecord* record;
};

/// The pane under the pointer: pane 1 when the main window's child under the pointer
/// is pane 1; pane 2 in every other case (pane 2, a title strip, the shared bar, the
/// main window itself, or the pointer outside the window).
PaneTarget pane_under_pointer();

} // namespace shell
