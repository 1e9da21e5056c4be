// SPDX-License-Identifier: MIT
// EDITWNDPROC: pane creation and resize, painting the rows and the selection, the
// left-click pick and the drag that selects instead, the context menu and its
// commands, and the pane's own horizontal bar.
#include "shell/pane.h"

#include "shell/brushes.h"
#include "shell/drop_command.h"
#include "shell/history_commands.h"
#include "shell/pane_area.h"
#include "shell/resources.h"
#include "shell/row_layout.h"
#include "shell/scrolling.h"
#include "shell/selection.h"
#include "shell/window_caption.h"

#include "platform/drop_files.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "view/comparison/comparison.h"
#include "view/comparison/current_difference.h"
#include "view/comparison/line_end_marks.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/find/find.h"
#include "view/merge/merge_steps.h"
#include "view/merge/takes.h"
#include "view/text/text_columns.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

namespace shell {

using namespace platform;

namespace {

constexpr int HORIZONTAL_BAR_ID = 1;

view::Pane pane_of(const MainWindowState& state, HWND hwnd)
{
    // Each pane stores its handle first thing at WM_CREATE, before anything asks.
    assert((hwnd == state.windows.pane1 || hwnd == state.windows.pane2) && "EDITWNDPROC serves only the two panes");
    return hwnd == state.windows.pane1 ? view::Pane::Left : view::Pane::Right;
}

HWND bar_of(const MainWindowState& state, HWND hwnd)
{
    return hwnd == state.windows.pane1 ? state.windows.pane1_bar : state.windows.pane2_bar;
}

struct FontMetrics {
    int char_width;
    int row_height;
};

FontMetrics read_font_metrics(HWND hwnd)
{
    HDC hdc = GetDC(hwnd);
    TextMetrics metrics;
    GetTextMetrics(hdc, &metrics);
    ReleaseDC(hwnd, hdc);
    return { metrics.ave_char_width, metrics.height + metrics.external_leading };
}

LRESULT on_create(MainWindowState& state, HWND hwnd, const PaneCreation& creation, const CreateStruct* window)
{
    FontMetrics font = read_font_metrics(hwnd);
    make_pane_brushes(state.brushes);
    assert(creation.handle && "a pane is created with its handle variable");
    *creation.handle = hwnd;

    Rect client;
    GetClientRect(hwnd, &client);
    int bar_height = GetSystemMetrics(SM_CYHSCROLL);

    // The pane's geometry is its own; the comparison it shows is the main window's,
    // fresh since start_program, so nothing of the view is set here. visible_rows
    // comes with the first resize.
    PaneState& pane = state.panes.of(pane_of(state, hwnd));
    pane.client_width = window->width;
    pane.client_height = window->height - bar_height;
    pane.char_width = font.char_width;
    pane.row_height = font.row_height;
    pane.visible_columns = font.char_width > 0 ? window->width / font.char_width : 0;
    pane.first_column = 0;
    state.panes.shared_visible_rows = state.panes.pane1.visible_rows;

    HWND bar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, client.left, client.bottom - bar_height,
        client.width(), bar_height, hwnd, HORIZONTAL_BAR_ID, state.windows.instance, nullptr);
    if (hwnd == state.windows.pane1)
        state.windows.pane1_bar = bar;
    else
        state.windows.pane2_bar = bar;
    update_horizontal_range(state, pane_of(state, hwnd));
    DragAcceptFiles(hwnd, true);
    return 0;
}

LRESULT on_size(MainWindowState& state, HWND hwnd, std::uint16_t cx, std::uint16_t cy)
{
    FontMetrics font = read_font_metrics(hwnd);
    int bar_height = GetSystemMetrics(SM_CYHSCROLL);
    PaneState& pane = state.panes.of(pane_of(state, hwnd));
    pane.client_width = cx;
    pane.client_height = cy;
    // A pane lower than its bar still counts its one partly visible row.
    unsigned text_height = cy > bar_height ? static_cast<unsigned>(cy - bar_height) : 0u;
    unsigned row_height = font.row_height > 0 ? static_cast<unsigned>(font.row_height) : 1u;
    pane.visible_rows = static_cast<std::int32_t>(text_height / row_height + 1);
    state.panes.shared_visible_rows = pane.visible_rows;
    state.panes.shared_page_rows = static_cast<std::int32_t>(std::max(1u, text_height / row_height));
    pane.visible_columns = font.char_width > 0 ? cx / font.char_width : 0;
    MoveWindow(bar_of(state, hwnd), 0, cy - bar_height, cx, bar_height, true);
    update_horizontal_range(state, pane_of(state, hwnd));
    InvalidateRect(hwnd, nullptr, true);
    return 0;
}

// Rows r .. stop - 1 lie past the end of the content and show the background. They
// are filled rather than left alone: a band repainted without erasing after a
// scroll is not guaranteed to hold the pixels the scroll moved there (a window
// system may scroll on its side of the connection and keep a stale copy on ours),
// and what stood there before is the last line, which would then show again.
void fill_past_end(HDC hdc, const MainWindowState& state, const PaneState& geometry, int r, int stop)
{
    Rect rest { 0, r * geometry.row_height, geometry.client_width, stop * geometry.row_height };
    FillRect(hdc, &rest, state.brushes.background);
}

// Fills the columns of row r that hold changed characters of line (a line of
// difference k paired with a line on the other side) in the line-change colour;
// prefix is the columns of the row's line number, count the text columns after it.
void fill_line_changes(HDC hdc, MainWindowState& state, view::Pane pane, const Rect& row, view::LineNumber line,
    view::DiffIndex k, view::Column prefix, view::Column count)
{
    auto spans = state.line_changes.changes_of_line(state.comparison, pane, k, line);
    if (spans.empty())
        return;
    const PaneState& geometry = state.panes.of(pane);
    std::string_view shown = state.comparison.record_of(pane).lines->drawn_text(line);
    view::Column first = geometry.first_column;
    for (const view::ColumnRange& range : view::span_columns(shown, spans)) {
        view::Column from = std::max(range.first, first);
        view::Column to = std::min(range.end, first + count);
        if (from >= to)
            continue;
        Rect cells { static_cast<int>((prefix + from - first) * geometry.char_width), row.top,
            static_cast<int>((prefix + to - first) * geometry.char_width), row.bottom };
        FillRect(hdc, &cells, state.brushes.line_change);
    }
}

// The marks of line's matches on row (a pane row whose text starts after prefix
// columns and shows count columns from the pane's first column), over its fills and
// under its text: a frame around each match, the match gone to last filled.
void paint_find_marks(HDC hdc, MainWindowState& state, view::Pane pane, const Rect& row, view::LineNumber line,
    view::Column prefix, view::Column count)
{
    FindState& find = state.find;
    if (!find.marks_shown || !find.pattern.can_match())
        return;
    const view::LineStore& lines = *state.comparison.record_of(pane).lines;
    auto matches = find.pattern.matches_in_line(lines.line(line));
    if (matches.empty())
        return;
    if (!find.mark_brush)
        find.mark_brush = CreateSolidBrush(FIND_MARK_COLOUR);
    const PaneState& geometry = state.panes.of(pane);
    view::Column first = geometry.first_column;
    auto columns = view::drawn_match_columns(lines, line, matches);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const view::ColumnRange& range = columns[i];
        bool empty = range.end == range.first;
        bool before = empty ? range.first < first : range.end <= first;
        if (before || range.first > first + count || (!empty && range.first == first + count))
            continue;
        int x0 = static_cast<int>((prefix + std::max(range.first, first) - first) * geometry.char_width);
        int x1 = static_cast<int>((prefix + std::min(range.end, first + count) - first) * geometry.char_width);
        bool current = find.current && find.current->pane == pane && find.current->line == line
            && find.current->bytes.offset == matches[i].offset;
        if (empty) {
            // An empty match: a bar two pixels wide where it stands.
            Rect bar { x0 - 1, row.top, x0 + 1, row.bottom };
            FillRect(hdc, &bar, find.mark_brush);
            continue;
        }
        Rect cells { x0, row.top, x1, row.bottom };
        if (current) {
            FillRect(hdc, &cells, find.mark_brush);
            continue;
        }
        draw_frame(hdc, cells, find.mark_brush, 2);
    }
}

// Draws name in a one-pixel box over columns column .. column + width - 1 of row
// (columns counted from the pane's left edge), in the hidden bytes' colour, or in
// the selected text's colour over the selection's fill, where the dark blue would
// not show.
void draw_boxed_name(HDC hdc, const MainWindowState& state, int char_width, const Rect& row, view::Column column,
    view::Column width, std::string_view name, bool selected = false)
{
    int left = static_cast<int>(column * char_width);
    int right = static_cast<int>((column + width) * char_width) - 1;
    Rect box { left, row.top + 1, right, row.bottom - 1 };
    FrameRect(hdc, &box, selected ? state.brushes.selected_text : state.brushes.hidden_byte);
    std::vector<std::uint8_t> columns(name.size(), 1);
    COLORREF before = SetTextColor(hdc, selected ? SELECTED_TEXT_COLOUR : HIDDEN_BYTE_COLOUR);
    DrawTextColumns(hdc, name.data(), static_cast<int>(name.size()), columns.data(), static_cast<int>(columns.size()),
        left, row.top);
    SetTextColor(hdc, before);
}

LRESULT paint_rows(MainWindowState& state, HWND hwnd, view::Pane pane)
{
    PaintStruct paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    PaneState& geometry = state.panes.of(pane);
    const view::FileRecord& record = state.comparison.record_of(pane);
    int row_height = geometry.row_height > 0 ? geometry.row_height : 1;
    int first = paint.paint_rect.top / row_height;
    int stop = paint.paint_rect.bottom / row_height + 1;
    PanePaintCounts& counts = geometry.paint_counts;
    counts.paints++;
    counts.last_rect = paint.paint_rect;
    int r = first;
    for (; r < stop; ++r) {
        std::int64_t row = static_cast<std::int64_t>(r) + state.comparison.top_row;
        if (row < 0)
            continue;
        if (row > INT32_MAX)
            break;
        view::RowInfo info = view::classify_row(record, static_cast<view::LineNumber>(row));
        if (info.row_class == view::RowClass::PastEnd)
            break;
        ++counts.rows;
        // A filler row comes with line -1 and a common line with difference -1,
        // which is how draw_row tells the three kinds of row apart.
        draw_row(hdc, state, pane, r, info.line, info.difference);
    }
    if (r < stop)
        fill_past_end(hdc, state, geometry, r, stop);
    EndPaint(hwnd, &paint);
    return 0;
}

// Without a loaded file the pane shows only its background.
LRESULT on_paint(MainWindowState& state, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    view::Pane pane = pane_of(state, hwnd);
    if (!state.comparison.record_of(pane).lines)
        return DefWindowProc(hwnd, message, wparam, lparam);
    return paint_rows(state, hwnd, pane);
}

LRESULT on_horizontal_scroll(MainWindowState& state, HWND hwnd, WPARAM wparam)
{
    scroll_horizontal(state, pane_of(state, hwnd), scroll_code(wparam), scroll_position(wparam));
    return 0;
}

// A left click picks what the clicked row shows: the pane turns the click's pixel
// into a row of its own, which the view counts from the top row. A pane without a
// row height has no rows to click.
// With Shift held, the click picks both files' lines of that difference.
void pick_at_click(MainWindowState& state, view::Pane pane, WPARAM keys, Point at)
{
    int row_height = state.panes.of(pane).row_height;
    if (row_height <= 0)
        return;
    int row = at.y / row_height;
    CaptionStep step(state);
    if (keys & MK_SHIFT)
        view::pick_both_at_row(state.comparison, pane, row);
    else
        view::pick_at_row(state.comparison, pane, row);
    caption_at_current(state);
    step.finish();
}

// A press is a click or the start of a drag: which one, its release tells.
LRESULT on_left_button(MainWindowState& state, HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    state.find.in_merged_pane = false; // F3 and the find box search the panes again
    selection_press(state, pane_of(state, hwnd), wparam, lparam);
    return 0;
}

LRESULT on_mouse_move(MainWindowState& state, HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    if (wparam & MK_LBUTTON)
        selection_move(state, pane_of(state, hwnd), lparam);
    return 0;
}

// A press released where it was (within DRAG_DISTANCE) picks at the press.
LRESULT on_left_button_up(MainWindowState& state, HWND hwnd)
{
    view::Pane pane = pane_of(state, hwnd);
    if (std::optional<PaneSelection> click = selection_release(state, pane))
        pick_at_click(state, pane, click->press_keys, click->press_point);
    return 0;
}

// The selected part of a drawn line: the selection's fill over the columns it
// covers (one more for a covered line end, so that a selected empty line shows), and
// those characters again in the selected text's colour, the boxed names of its zero
// bytes and carriage returns over the fill.
void draw_selected_text(HDC hdc, MainWindowState& state, view::Pane pane, const Rect& row, view::LineNumber line,
    view::Column prefix, view::Column count, const SelectedSpan& span)
{
    const PaneState& geometry = state.panes.of(pane);
    std::string_view shown = state.comparison.record_of(pane).lines->drawn_text(line);
    view::Column first = geometry.first_column;
    view::Column from = std::max(view::column_of_offset(shown, span.from), first);
    view::Column to = std::min(view::column_of_offset(shown, span.to) + (span.line_end ? 1 : 0), first + count);
    if (from >= to)
        return;
    Rect cells { static_cast<int>((prefix + from - first) * geometry.char_width), row.top,
        static_cast<int>((prefix + to - first) * geometry.char_width), row.bottom };
    FillRect(hdc, &cells, state.brushes.selection);
    RowLayout layout = layout_row(shown, from, to - from, LineNumbers::Hidden, line);
    if (layout.text.empty())
        return;
    COLORREF previous = SetTextColor(hdc, SELECTED_TEXT_COLOUR);
    DrawTextColumns(hdc, layout.text.data(), static_cast<int>(layout.text.size()), layout.columns.data(),
        static_cast<int>(layout.columns.size()), cells.left, row.top);
    SetTextColor(hdc, previous);
    for (const HiddenByteMark& hidden : layout.hidden)
        draw_boxed_name(hdc, state, geometry.char_width, row, prefix + from - first + hidden.column, hidden.width,
            hidden.name, true);
}

// The context menu is the menu bar's untitled first popup, tracked at the pointer
// and owned by the pane, so that its command comes back here.
LRESULT show_context_menu(const MainWindowState& state, HWND hwnd, LPARAM lparam)
{
    HMENU popup = GetSubMenu(GetMenu(state.windows.main), 0);
    Point at { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
    ClientToScreen(hwnd, &at);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    return 0;
}

// The mark of the current difference over client row r of pane, which shows one of
// its rows (a line or a filler row): a bar down each edge of the pane beside every
// row of it, so its first and last rows show where the bars begin and end. Dark on
// every fill (green, yellow, cyan, the line-change violet) and on the background,
// and drawn over the row's two edge pixels only: no column moves, no fill changes
// colour, and the text keeps its rows (lines across a one-line difference would
// cover the tops and bottoms of its letters).
void draw_current_mark(HDC hdc, const MainWindowState& state, view::Pane pane, int r, const Rect& row)
{
    const view::Comparison& comparison = state.comparison;
    view::DifferenceRows rows = view::current_difference_rows(comparison, pane);
    std::int64_t shown = std::int64_t { r } + comparison.top_row;
    if (!rows.contains(static_cast<view::LineNumber>(std::clamp<std::int64_t>(shown, -1, INT32_MAX))))
        return;
    HBRUSH mark = state.brushes.current_mark;
    int width = std::min(CURRENT_MARK_WIDTH, std::max(1, (row.right - row.left) / 2));
    Rect left { row.left, row.top, row.left + width, row.bottom };
    Rect right { row.right - width, row.top, row.right, row.bottom };
    FillRect(hdc, &left, mark);
    FillRect(hdc, &right, mark);
}

} // namespace

void draw_row(HDC hdc, MainWindowState& state, view::Pane pane, int r, view::LineNumber line, view::DiffIndex k)
{
    const view::FileRecord& record = state.comparison.record_of(pane);
    const PaneState& geometry = state.panes.of(pane);
    const ShellBrushes& brushes = state.brushes;
    Rect row { 0, r * geometry.row_height, geometry.client_width, (r + 1) * geometry.row_height };
    SetBkMode(hdc, TRANSPARENT);
    // The row mapping gives a difference only with its tables, and a line of the file.
    assert((k == -1 || (record.own_lines && record.fillers && k >= 0 && k < record.own_lines->size()))
        && "a row's difference is a record of the tables");
    if (line == -1) {
        assert(k != -1 && "a filler row belongs to a difference");
        FillRect(hdc, &row, (*record.fillers)[k].picked ? brushes.picked : brushes.filler);
        if (k == state.comparison.current_difference)
            draw_current_mark(hdc, state, pane, r, row);
        return;
    }
    assert(record.lines && line >= 0 && line < record.line_count && "a drawn line is a line of the file");
    // A common row is filled with the pane's own background, which is what it shows
    // unfilled: smoothed text drawn twice over itself (a band repainted without
    // erasing after a scroll) would otherwise turn bold.
    bool picked = k != -1 && (*record.own_lines)[k].picked;
    if (k == -1)
        FillRect(hdc, &row, brushes.background);
    else
        FillRect(hdc, &row, picked ? brushes.picked : brushes.difference);

    LineNumbers numbers = state.options.line_numbers;
    view::Column prefix = numbers == LineNumbers::Shown ? line_number_columns(line) : 0;
    view::Column count = pane_text_columns(geometry) - prefix;
    // A picked part shows cyan alone: what is chosen, not what differs.
    if (k != -1 && !picked && state.options.line_changes == LineChanges::Shown)
        fill_line_changes(hdc, state, pane, row, line, k, prefix, count);
    paint_find_marks(hdc, state, pane, row, line, prefix, count);
    std::string_view drawn = record.lines->drawn_text(line);
    RowLayout layout = layout_row(drawn, geometry.first_column, count, numbers, line);
    if (!layout.text.empty())
        DrawTextColumns(hdc, layout.text.data(), static_cast<int>(layout.text.size()), layout.columns.data(),
            static_cast<int>(layout.columns.size()), 0, row.top);
    // Zero bytes and carriage returns show by name, so that two lines that differ
    // in them never look the same; so does a line end that alone changed.
    for (const HiddenByteMark& hidden : layout.hidden)
        draw_boxed_name(hdc, state, geometry.char_width, row, hidden.column, hidden.width, hidden.name);
    if (auto span = selected_span(state, pane, static_cast<view::LineNumber>(state.comparison.top_row + r)))
        draw_selected_text(hdc, state, pane, row, line, prefix, count, *span);
    if (k == -1)
        return;
    if (auto end = view::line_end_only_change(state.comparison, pane, k, line)) {
        view::Column at = prefix + view::line_width(drawn) - geometry.first_column;
        if (at >= prefix)
            draw_boxed_name(hdc, state, geometry.char_width, row, at, static_cast<view::Column>(end->size()), *end);
    }
    if (k == state.comparison.current_difference)
        draw_current_mark(hdc, state, pane, r, row);
}

const PanePaintCounts& pane_paint_counts(const MainWindowState& state, view::Pane pane)
{
    return state.panes.of(pane).paint_counts;
}

static bool run_picks_and_walks(MainWindowState& state, int command);

bool run_difference_command(MainWindowState& state, int command)
{
    // The picks below are steps of the history, which carry the caption with them.
    CaptionStep step(state);
    bool known = run_picks_and_walks(state, command) || run_history_command(state, command);
    step.finish();
    return known;
}

// Next, Prev, the picks of every difference and the conflict walk.
static bool run_picks_and_walks(MainWindowState& state, int command)
{
    view::Comparison& comparison = state.comparison;
    switch (command) {
    case CMD_NEXT:
        view::go_to_difference(comparison, view::Direction::Next);
        caption_after_go_to(state);
        return true;
    case CMD_PREV:
        view::go_to_difference(comparison, view::Direction::Prev);
        caption_after_go_to(state);
        return true;
    case CMD_PICK_LEFT:
        view::pick_all(comparison, view::Pane::Left);
        caption_after_picks(state);
        return true;
    case CMD_PICK_RIGHT:
        view::pick_all(comparison, view::Pane::Right);
        caption_after_picks(state);
        return true;
    case CMD_UNSELECT_ALL:
        view::unselect_all(comparison);
        caption_after_picks(state);
        return true;
    case CMD_PICK_BOTH:
        view::pick_both_all(comparison);
        caption_after_picks(state);
        return true;
    case CMD_NEXT_CONFLICT:
        view::go_to_conflict(comparison, view::Direction::Next);
        caption_after_go_to(state);
        return true;
    case CMD_PREV_CONFLICT:
        view::go_to_conflict(comparison, view::Direction::Prev);
        caption_after_go_to(state);
        return true;
    default: return false;
    }
}

namespace {

// The pane's creation data, which name its main window's state.
const PaneCreation& pane_creation(LPARAM lparam)
{
    return *static_cast<const PaneCreation*>(create_struct_from(lparam)->create_params);
}

} // namespace

LRESULT EDITWNDPROC(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE)
        attach_state(hwnd, *pane_creation(lparam).state);
    MainWindowState& state = state_of(hwnd);
    switch (message) {
    case WM_CREATE: return on_create(state, hwnd, pane_creation(lparam), create_struct_from(lparam));
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE:
        return on_size(
            state, hwnd, LOWORD(static_cast<std::uint64_t>(lparam)), HIWORD(static_cast<std::uint64_t>(lparam)));
    case WM_PAINT: return on_paint(state, hwnd, message, wparam, lparam);
    case WM_COMMAND: run_difference_command(state, LOWORD(wparam)); return 0;
    case WM_HSCROLL: return on_horizontal_scroll(state, hwnd, wparam);
    case WM_LBUTTONDOWN: return on_left_button(state, hwnd, wparam, lparam);
    case WM_MOUSEMOVE: return on_mouse_move(state, hwnd, wparam, lparam);
    case WM_LBUTTONUP: return on_left_button_up(state, hwnd);
    case WM_TIMER:
        if (wparam == DRAG_SCROLL_TIMER)
            selection_drag_tick(state, pane_of(state, hwnd));
        return 0;
    case WM_RBUTTONDOWN: return show_context_menu(state, hwnd, lparam);
    case WM_DROPFILES: on_drop_files(state, pane_of(state, hwnd), drop_of(wparam)); return 0;
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

} // namespace shell
