// Vertical and horizontal scrolling of the panes.
//
// Invariants:
// (1) After a vertical step that moves the view, file1.top_row == file2.top_row ==
//     shared_top_row, and the shared bar stands at shared_top_row clamped into its range.
// (2) shared_top_row >= 0 and first_column >= 0; neither has an upper limit besides
//     its width, so the view can move past the last row and the last column.
// (3) A step changes no difference table and no pick.
#include "shell/scrolling.h"

#include "shell/pane.h"
#include "shell/scroll_steps.h"
#include "shell/shell_state.h"

#include "platform/window.h"
#include "view/view_state.h"

#include <algorithm>

namespace shell {

using namespace platform;

namespace {

// A pixel offset of delta rows, kept within what a window can be scrolled by: a
// shift of more than the text area's height uncovers all of it either way.
int row_offset(std::int64_t delta, int row_height, int limit)
{
    std::int64_t pixels = delta * row_height;
    return static_cast<int>(std::clamp<std::int64_t>(pixels, -limit, limit));
}

} // namespace

void scroll_vertical(int request, std::int32_t thumb)
{
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(windows.shared_bar, SB_CTL, &minimum, &maximum);
    VerticalScrollInput input { view::shared_top_row, shared_visible_rows, thumb, maximum };
    if (auto target = vertical_target(request, input))
        view::shared_top_row = *target;
    if (GetScrollPos(windows.shared_bar, SB_CTL) == view::shared_top_row)
        return;

    // Positive delta: the view moves toward the start and the text moves down.
    std::int64_t delta = static_cast<std::int64_t>(view::file1.top_row) - view::shared_top_row;
    view::file2.top_row = view::shared_top_row;
    view::file1.top_row = view::shared_top_row;
    SetScrollPos(windows.shared_bar, SB_CTL, view::shared_top_row, true);
    // The bar stood apart from a top row the panes already show (row 0 against a
    // range from 1, or a row past the range's end): no row moves, none repaints.
    if (delta == 0)
        return;

    // Both panes have the size of pane 2.
    Rect area = text_area(windows.pane2);
    int limit = area.height() + 1;

    ScrollWindow(windows.pane1, 0, row_offset(delta, view::file1.row_height, limit), &area, nullptr);
    UpdateWindow(windows.pane1);
    ScrollWindow(windows.pane2, 0, row_offset(delta, view::file2.row_height, limit), &area, nullptr);
    UpdateWindow(windows.pane2);

    // The same band of both panes is painted once more, later, without erasing.
    Rect band = area;
    int row_height = view::file1.row_height;
    if (delta > 0) {
        band.bottom = area.top + row_offset(delta, row_height, limit);
    } else if (delta < 0) {
        std::int64_t top = (view::file1.visible_rows + delta - 2) * row_height - 1;
        band.top = static_cast<int>(std::clamp<std::int64_t>(top, -1, area.bottom));
    }
    InvalidateRect(windows.pane1, &band, false);
    InvalidateRect(windows.pane2, &band, false);
}

void scroll_horizontal(HWND pane, HWND bar, view::FileRecord& record, int request, std::int32_t thumb)
{
    std::int32_t previous = record.first_column;
    if (auto target = horizontal_target(request, record.first_column, thumb))
        record.first_column = *target;
    // Past column 79 the thumb stays at its end while the offset goes on, so a bar
    // already at the new offset does not mean the text is already there.
    if (GetScrollPos(bar, SB_CTL) == record.first_column && record.first_column == previous)
        return;
    SetScrollPos(bar, SB_CTL, record.first_column, true);
    invalidate_rows(pane, true);
}

PaneTarget pane_under_pointer()
{
    Point pointer;
    GetCursorPos(&pointer);
    ScreenToClient(windows.main, &pointer);
    if (ChildWindowFromPoint(windows.main, pointer) == windows.pane1)
        return { windows.pane1, windows.pane1_bar, &view::file1 };
    return { windows.pane2, windows.pane2_bar, &view::file2 };
}

} // namespace shell
