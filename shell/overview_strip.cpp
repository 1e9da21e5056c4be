// SPDX-License-Identifier: MIT
// OVERVIEWPROC: paints the marks the view places (view/overview/overview.h) and
// the frame of the visible rows, and turns clicks and drags into the shared bar's
// thumb-released step.
#include "shell/overview_strip.h"

#include "shell/brushes.h"
#include "shell/scrolling.h"

#include "platform/gdi.h"
#include "platform/window.h"
#include "view/comparison/comparison.h"
#include "view/comparison/row_mapping.h"
#include "view/overview/overview.h"

#include <algorithm>

namespace shell {

using namespace platform;

namespace {

HBRUSH brush_of(const ShellBrushes& brushes, view::OverviewMark mark)
{
    switch (mark) {
    case view::OverviewMark::None: return brushes.background;
    case view::OverviewMark::Picked: return brushes.picked;
    case view::OverviewMark::Filler: return brushes.filler;
    case view::OverviewMark::Difference: return brushes.difference;
    case view::OverviewMark::Conflict: return brushes.conflict;
    }
    return brushes.background;
}

// One side's column, from x to right: each run of equal marks one fill.
void paint_column(HDC hdc, const ShellBrushes& brushes, const std::vector<view::OverviewMark>& marks, int x, int right)
{
    std::size_t y = 0;
    while (y < marks.size()) {
        std::size_t end = y + 1;
        while (end < marks.size() && marks[end] == marks[y])
            ++end;
        if (marks[y] != view::OverviewMark::None) {
            Rect run { x, static_cast<int>(y), right, static_cast<int>(end) };
            FillRect(hdc, &run, brush_of(brushes, marks[y]));
        }
        y = end;
    }
}

LRESULT on_paint(MainWindowState& state, HWND hwnd)
{
    PaintStruct paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    Rect client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, state.brushes.background);
    view::LineNumber rows = overview_rows(state);
    if (rows > 0 && client.height() > 0) {
        view::LineNumber scale = overview_scale(state);
        const view::OverviewMarks& marks = state.overview.marks(state.comparison, client.height(), scale);
        // Each side takes half of the strip inside a one-pixel margin, which the
        // frame of the visible rows covers.
        int middle = client.width() / 2;
        paint_column(hdc, state.brushes, marks.left, 1, middle);
        paint_column(hdc, state.brushes, marks.right, middle, client.width() - 1);
        std::int64_t top = state.comparison.top_row;
        view::PixelSpan shown
            = view::overview_span(top, top + std::max(state.panes.shared_visible_rows, 1), scale, client.height());
        // The view past the last row still shows where it is: at the strip's foot.
        if (shown.bottom <= shown.top)
            shown = { std::max(client.height() - 2, 0), client.height() };
        Rect frame { 0, shown.top, client.width(), std::max(shown.bottom, shown.top + 2) };
        FrameRect(hdc, &frame, GetStockObject(BLACK_BRUSH));
    }
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT on_pointer(MainWindowState& state, HWND hwnd, LPARAM lparam)
{
    Rect client;
    GetClientRect(hwnd, &client);
    if (overview_rows(state) <= 0 || client.height() <= 0)
        return 0;
    // As the shared bar's thumb released there, so both panes move alike.
    scroll_vertical(state, SB_THUMBPOSITION, overview_click_target(state, GET_Y_LPARAM(lparam), client.height()));
    return 0;
}

} // namespace

view::LineNumber overview_rows(const MainWindowState& state)
{
    const view::Comparison& comparison = state.comparison;
    view::LineNumber rows = 0;
    for (const view::FileRecord* record : { &comparison.file1, &comparison.file2 })
        if (record->line_count > 0)
            rows = std::max(rows, view::display_row_count(*record));
    return rows;
}

view::LineNumber overview_scale(const MainWindowState& state)
{
    return std::max(overview_rows(state), state.panes.shared_visible_rows);
}

view::LineNumber overview_click_target(const MainWindowState& state, std::int32_t y, std::int32_t height)
{
    view::LineNumber row = view::overview_row_at(y, overview_scale(state), height);
    std::int64_t bottom = std::int64_t { overview_rows(state) } - (state.panes.shared_visible_rows - 1);
    std::int64_t target = std::int64_t { row } - state.panes.shared_page_rows / 2;
    return static_cast<view::LineNumber>(std::max<std::int64_t>(std::min(target, bottom), 0));
}

LRESULT OVERVIEWPROC(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    MainWindowState& state = procedure_state(hwnd, message, lparam);
    switch (message) {
    case WM_CREATE: make_pane_brushes(state.brushes); return 0;
    case WM_PAINT: return on_paint(state, hwnd);
    case WM_LBUTTONDOWN: return on_pointer(state, hwnd, lparam);
    case WM_MOUSEMOVE: return (wparam & MK_LBUTTON) ? on_pointer(state, hwnd, lparam) : 0;
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

} // namespace shell
