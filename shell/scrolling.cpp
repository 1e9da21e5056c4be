// SPDX-License-Identifier: MIT
// Vertical and horizontal scrolling of the panes.
//
// Invariants:
// (1) After a vertical step that moves the view, the comparison's top_row (of both
//     panes) equals its shared_top_row, and the shared bar stands there, clamped
//     into its range. A step that finds the bar already at the new shared_top_row
//     leaves top_row: the next step measures its movement from it.
// (2) shared_top_row >= 0 and first_column >= 0; neither has an upper limit besides
//     its width, so the view can move past the last row and the last column.
// (3) A step changes no difference table and no pick.
// (4) Both panes have the same row height: they are made with the same font.
#include "shell/scrolling.h"

#include "shell/pane_area.h"
#include "shell/row_layout.h"
#include "shell/scroll_steps.h"
#include "shell/shell_state.h"

#include "platform/window.h"
#include "view/comparison/comparison.h"

#include <algorithm>
#include <cassert>
#include <utility>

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

// Puts pane at first column column: its bar and its rows follow, unless both
// already stand there.
void show_first_column(MainWindowState& state, view::Pane pane, std::int32_t column)
{
    bool left = pane == view::Pane::Left;
    HWND bar = left ? state.windows.pane1_bar : state.windows.pane2_bar;
    std::int32_t& first_column = state.panes.of(pane).first_column;
    std::int32_t previous = std::exchange(first_column, column);
    // Past the range's end the thumb stays at its end while the offset goes on, so a
    // bar already at the new offset does not mean the text is already there.
    if (GetScrollPos(bar, SB_CTL) == first_column && first_column == previous)
        return;
    SetScrollPos(bar, SB_CTL, first_column, true);
    invalidate_rows(left ? state.windows.pane1 : state.windows.pane2, Erase::Background);
}

} // namespace

void scroll_vertical(MainWindowState& state, int request, std::int32_t thumb)
{
    auto& windows = state.windows;
    auto& comparison = state.comparison;
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(windows.shared_bar, SB_CTL, &minimum, &maximum);
    const PaneStates& panes = state.panes;
    VerticalScrollInput input { comparison.shared_top_row, panes.shared_visible_rows, panes.shared_page_rows, thumb,
        maximum };
    if (auto target = vertical_target(request, input))
        comparison.shared_top_row = *target;
    if (GetScrollPos(windows.shared_bar, SB_CTL) == comparison.shared_top_row)
        return;

    // Positive delta: the view moves toward the start and the text moves down.
    std::int64_t delta = static_cast<std::int64_t>(comparison.top_row) - comparison.shared_top_row;
    comparison.top_row = comparison.shared_top_row;
    SetScrollPos(windows.shared_bar, SB_CTL, comparison.shared_top_row, true);
    // The overview strip frames the rows the panes show.
    if (windows.overview)
        InvalidateRect(windows.overview, nullptr, false);
    // The bar stood apart from a top row the panes already show (row 0 against a
    // range from 1, or a row past the range's end): no row moves, none repaints.
    if (delta == 0)
        return;

    // Both panes have the size of pane 2.
    Rect area = text_area(windows.pane2);
    int limit = area.height() + 1;

    assert(panes.pane1.row_height == panes.pane2.row_height && "(4)");
    ScrollWindow(windows.pane1, 0, row_offset(delta, panes.pane1.row_height, limit), &area, nullptr);
    UpdateWindow(windows.pane1);
    ScrollWindow(windows.pane2, 0, row_offset(delta, panes.pane2.row_height, limit), &area, nullptr);
    UpdateWindow(windows.pane2);

    // The same band of both panes is painted once more, later, without erasing.
    Rect band = area;
    int row_height = panes.pane1.row_height;
    if (delta > 0) {
        band.bottom = area.top + row_offset(delta, row_height, limit);
    } else if (delta < 0) {
        std::int64_t top = (panes.pane1.visible_rows + delta - 2) * row_height - 1;
        band.top = static_cast<int>(std::clamp<std::int64_t>(top, -1, area.bottom));
    }
    InvalidateRect(windows.pane1, &band, false);
    InvalidateRect(windows.pane2, &band, false);
}

void scroll_horizontal(MainWindowState& state, view::Pane pane, int request, std::int32_t thumb)
{
    HWND bar = pane == view::Pane::Left ? state.windows.pane1_bar : state.windows.pane2_bar;
    std::int32_t column = state.panes.of(pane).first_column;
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(bar, SB_CTL, &minimum, &maximum);
    if (auto target = horizontal_target(request, column, thumb, maximum))
        column = *target;
    show_first_column(state, pane, column);
    // Together, the other pane goes to the same column, past its own bar's end too
    // (its lines may be shorter), so that the columns of both stay side by side.
    if (state.options.sideways == SidewaysScroll::Together)
        show_first_column(state, pane == view::Pane::Left ? view::Pane::Right : view::Pane::Left, column);
}

void update_horizontal_range(MainWindowState& state, view::Pane pane)
{
    const PaneState& geometry = state.panes.of(pane);
    HWND bar = pane == view::Pane::Left ? state.windows.pane1_bar : state.windows.pane2_bar;
    if (!bar)
        return;
    const view::FileRecord& record = state.comparison.record_of(pane);
    // The prefix of the file's last line is the widest.
    view::Column prefix = 0;
    if (state.options.line_numbers == LineNumbers::Shown && record.line_count > 0)
        prefix = line_number_columns(record.line_count - 1);
    view::Column whole = geometry.char_width > 0 ? geometry.client_width / geometry.char_width : 0;
    SetScrollRange(bar, SB_CTL, 0, horizontal_range_max(geometry.max_line_width, prefix, whole), true);
    SetScrollPos(bar, SB_CTL, geometry.first_column, true);
}

view::Pane pane_under_pointer(const MainWindowState& state)
{
    Point pointer;
    GetCursorPos(&pointer);
    ScreenToClient(state.windows.main, &pointer);
    if (ChildWindowFromPoint(state.windows.main, pointer) == state.windows.pane1)
        return view::Pane::Left;
    return view::Pane::Right;
}

} // namespace shell
