// SPDX-License-Identifier: MIT
// Selection in a pane and the copy commands. Invariants:
// (1) A selection's places are places of the rows the panes show now: a Diff or a
//     load that changes the rows forgets it.
// (2) A press picks only when it is released without having moved DRAG_DISTANCE
//     pixels: a drag selects and leaves the picks as they were.
// (3) What is copied comes from the file's bytes (selection_text.h), never from the
//     drawn text: no filler rows, no line numbers, tabs as tabs.
#include "shell/selection.h"

#include "shell/pane_area.h"
#include "shell/pane_state.h"
#include "shell/row_layout.h"
#include "shell/scrolling.h"
#include "shell/shell_state.h"

#include "platform/clipboard.h"
#include "platform/window.h"
#include "view/comparison/comparison.h"
#include "view/comparison/row_mapping.h"
#include "view/text/line_store.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace shell {

using namespace platform;

namespace {

HWND pane_window(const MainWindowState& state, view::Pane pane)
{
    return pane == view::Pane::Left ? state.windows.pane1 : state.windows.pane2;
}

void repaint(const MainWindowState& state, view::Pane pane)
{
    invalidate_rows(pane_window(state, pane), Erase::None);
}

// The line display row row shows, or -1 for a filler row or a row past the content.
view::LineNumber line_of_row(const view::FileRecord& record, view::LineNumber row)
{
    if (!record.lines || row < 0)
        return -1;
    view::LineNumber line = view::row_to_line(row, record.fillers);
    return line < record.line_count ? line : -1;
}

// The text a selection's places count in: the line as its pane draws it, so that a
// place after a zero byte or an inner carriage return is one the pointer can reach.
std::string_view shown_of(const view::FileRecord& record, view::LineNumber line)
{
    return record.lines->drawn_text(line);
}

// The place nearest to a pixel of pane: its row (clamped into the rows and the
// place after the last), and in a line the character boundary nearest to x, counted
// from the pane's first column after the line number.
view::TextPoint point_at(const MainWindowState& state, view::Pane pane, Point client)
{
    const view::FileRecord& record = state.comparison.record_of(pane);
    const PaneState& geometry = state.panes.of(pane);
    int row_height = std::max(geometry.row_height, 1);
    int char_width = std::max(geometry.char_width, 1);
    std::int64_t row = (client.y < 0 ? -1 : client.y / row_height) + std::int64_t { state.comparison.top_row };
    view::LineNumber rows = record.lines ? view::display_row_count(record) : 0;
    if (row < 0)
        return { 0, 0 };
    if (row >= rows)
        return { rows, 0 };
    auto at = static_cast<view::LineNumber>(row);
    view::LineNumber line = line_of_row(record, at);
    if (line < 0)
        return { at, 0 };
    view::Column prefix = state.options.line_numbers == LineNumbers::Shown ? line_number_columns(line) : 0;
    view::Column boundary = (std::max(client.x, 0) + char_width / 2) / char_width;
    view::Column column = std::max<view::Column>(boundary - prefix, 0) + geometry.first_column;
    return { at, view::offset_at_column(shown_of(record, line), column) };
}

Point point_of(LPARAM lparam)
{
    return { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
}

std::string selection_bytes(const MainWindowState& state)
{
    const PaneSelection& selection = state.selection;
    return view::selected_bytes(state.comparison.record_of(selection.pane), selection.anchor, selection.caret);
}

void set_primary(const MainWindowState& state)
{
    SetClipboardData(CF_PRIMARY_TEXT, selection_bytes(state));
}

// The caret after one key, in record's rows (rows is their count).
view::TextPoint moved_caret(const view::FileRecord& record, view::LineNumber rows, view::TextPoint caret, int key)
{
    view::LineNumber line = line_of_row(record, caret.row);
    std::string_view text = line >= 0 ? shown_of(record, line) : std::string_view();
    auto end = static_cast<view::ByteCount>(text.size());
    switch (key) {
    case VK_LEFT:
        if (caret.offset > 0)
            return { caret.row, view::previous_place(text, caret.offset) };
        if (caret.row == 0)
            return caret;
        if (view::LineNumber above = line_of_row(record, caret.row - 1); above >= 0)
            return { caret.row - 1, static_cast<view::ByteCount>(shown_of(record, above).size()) };
        return { caret.row - 1, 0 };
    case VK_RIGHT:
        if (caret.offset < end)
            return { caret.row, view::next_place(text, caret.offset) };
        return caret.row < rows ? view::TextPoint { caret.row + 1, 0 } : caret;
    case VK_UP:
    case VK_DOWN: {
        view::LineNumber row = std::clamp<view::LineNumber>(caret.row + (key == VK_UP ? -1 : 1), 0, rows);
        view::LineNumber to = line_of_row(record, row);
        if (to < 0)
            return { row, 0 };
        view::Column column = view::column_of_offset(text, caret.offset);
        return { row, view::offset_at_column(shown_of(record, to), column) };
    }
    case VK_HOME: return { caret.row, 0 };
    case VK_END: return { caret.row, end };
    default: return caret;
    }
}

// Scrolls both panes so that the caret's row is in view, and the caret's pane so
// that its column is.
void keep_in_view(MainWindowState& state, view::Pane pane, view::TextPoint caret)
{
    std::int32_t top = state.comparison.top_row;
    std::int32_t page = std::max(state.panes.shared_page_rows, 1);
    if (caret.row < top)
        scroll_vertical(state, SB_THUMBPOSITION, caret.row);
    else if (caret.row >= top + page)
        scroll_vertical(state, SB_THUMBPOSITION, caret.row - page + 1);

    const view::FileRecord& record = state.comparison.record_of(pane);
    view::LineNumber line = line_of_row(record, caret.row);
    if (line < 0)
        return;
    const PaneState& geometry = state.panes.of(pane);
    view::Column prefix = state.options.line_numbers == LineNumbers::Shown ? line_number_columns(line) : 0;
    // Whole columns only: the last, partly visible one does not count as in view.
    view::Column shown = std::max<view::Column>(geometry.client_width / std::max(geometry.char_width, 1) - prefix, 1);
    view::Column column = view::column_of_offset(shown_of(record, line), caret.offset);
    auto clamped = [](view::Column c) { return static_cast<std::int32_t>(std::clamp<view::Column>(c, 0, INT32_MAX)); };
    if (column < geometry.first_column)
        scroll_horizontal(state, pane, SB_THUMBPOSITION, clamped(column));
    else if (column >= geometry.first_column + shown)
        scroll_horizontal(state, pane, SB_THUMBPOSITION, clamped(column - shown + 1));
}

void stop_drag_scrolling(MainWindowState& state, view::Pane pane)
{
    if (!state.selection.drag_scrolling)
        return;
    state.selection.drag_scrolling = false;
    KillTimer(pane_window(state, pane), DRAG_SCROLL_TIMER);
}

// The caret at the drag's pointer; above or below the rows the panes scroll
// towards it a row each tick of DRAG_SCROLL_TIMER.
void follow_drag(MainWindowState& state, view::Pane pane, bool repaint_always)
{
    PaneSelection& selection = state.selection;
    Rect rows = text_area(pane_window(state, pane));
    bool outside = selection.drag_point.y < rows.top || selection.drag_point.y >= rows.bottom;
    if (outside && !selection.drag_scrolling) {
        selection.drag_scrolling = true;
        SetTimer(pane_window(state, pane), DRAG_SCROLL_TIMER, DRAG_SCROLL_MS);
    } else if (!outside) {
        stop_drag_scrolling(state, pane);
    }
    view::TextPoint caret = point_at(state, pane, selection.drag_point);
    if (!repaint_always && caret == selection.caret)
        return;
    selection.caret = caret;
    repaint(state, pane);
}

} // namespace

std::optional<SelectedSpan> selected_span(const MainWindowState& state, view::Pane pane, view::LineNumber row)
{
    const PaneSelection& selection = state.selection;
    if (!selection.shown || selection.pane != pane)
        return std::nullopt;
    view::TextPoint first = std::min(selection.anchor, selection.caret);
    view::TextPoint last = std::max(selection.anchor, selection.caret);
    if (row < first.row || row > last.row || first == last)
        return std::nullopt;
    const view::FileRecord& record = state.comparison.record_of(pane);
    view::LineNumber line = line_of_row(record, row);
    if (line < 0)
        return std::nullopt;
    auto end = static_cast<view::ByteCount>(shown_of(record, line).size());
    SelectedSpan span { row == first.row ? std::min(first.offset, end) : 0,
        row == last.row ? std::min(last.offset, end) : end, row != last.row };
    if (span.from >= span.to && !span.line_end)
        return std::nullopt;
    return span;
}

void selection_press(MainWindowState& state, view::Pane pane, WPARAM keys, LPARAM lparam)
{
    PaneSelection& selection = state.selection;
    forget_selection(state);
    selection.pane = pane;
    selection.pressed = true;
    selection.dragging = false;
    selection.press_point = point_of(lparam);
    selection.press_keys = keys;
}

void selection_move(MainWindowState& state, view::Pane pane, LPARAM lparam)
{
    PaneSelection& selection = state.selection;
    if (!selection.pressed || selection.pane != pane)
        return;
    Point at = point_of(lparam);
    bool starts = !selection.dragging;
    if (starts) {
        if (std::abs(at.x - selection.press_point.x) < DRAG_DISTANCE
            && std::abs(at.y - selection.press_point.y) < DRAG_DISTANCE)
            return;
        selection.dragging = true;
        selection.shown = true;
        selection.anchor = point_at(state, pane, selection.press_point);
    }
    selection.drag_point = at;
    follow_drag(state, pane, starts);
}

void selection_drag_tick(MainWindowState& state, view::Pane pane)
{
    PaneSelection& selection = state.selection;
    if (!selection.dragging || selection.pane != pane) {
        stop_drag_scrolling(state, pane);
        return;
    }
    int request = selection.drag_point.y < 0 ? SB_LINEUP : SB_LINEDOWN;
    scroll_vertical(state, request, 0);
    follow_drag(state, pane, false);
}

std::optional<PaneSelection> selection_release(MainWindowState& state, view::Pane pane)
{
    PaneSelection& selection = state.selection;
    if (!selection.pressed || selection.pane != pane)
        return std::nullopt;
    selection.pressed = false;
    if (!selection.dragging)
        return selection;
    selection.dragging = false;
    stop_drag_scrolling(state, pane);
    if (selection.anchor != selection.caret)
        set_primary(state);
    return std::nullopt;
}

bool extend_selection(MainWindowState& state, int virtual_key)
{
    if (virtual_key != VK_LEFT && virtual_key != VK_RIGHT && virtual_key != VK_UP && virtual_key != VK_DOWN
        && virtual_key != VK_HOME && virtual_key != VK_END)
        return false;
    PaneSelection& selection = state.selection;
    const view::FileRecord& record = state.comparison.record_of(selection.pane);
    if (!record.lines)
        return true;
    view::LineNumber rows = view::display_row_count(record);
    if (!selection.shown) {
        view::LineNumber row = std::clamp<view::LineNumber>(state.comparison.top_row, 0, rows);
        view::LineNumber line = line_of_row(record, row);
        view::ByteCount offset = line < 0
            ? 0
            : view::offset_at_column(shown_of(record, line), state.panes.of(selection.pane).first_column);
        selection.anchor = selection.caret = { row, offset };
        selection.shown = true;
    }
    selection.caret = moved_caret(record, rows, selection.caret, virtual_key);
    keep_in_view(state, selection.pane, selection.caret);
    repaint(state, selection.pane);
    if (selection.anchor != selection.caret)
        set_primary(state);
    return true;
}

void forget_selection(MainWindowState& state)
{
    PaneSelection& selection = state.selection;
    if (selection.shown)
        repaint(state, selection.pane);
    stop_drag_scrolling(state, selection.pane);
    // A press under way is neither a click nor a drag any more: its release does nothing.
    selection.pressed = false;
    selection.shown = false;
    selection.dragging = false;
    selection.anchor = selection.caret = {};
}

void copy_selection(MainWindowState& state)
{
    if (!state.selection.shown || state.selection.anchor == state.selection.caret)
        return;
    SetClipboardData(CF_TEXT, selection_bytes(state));
}

void select_all(MainWindowState& state)
{
    PaneSelection& selection = state.selection;
    const view::FileRecord& record = state.comparison.record_of(selection.pane);
    if (!record.lines || record.line_count <= 0)
        return;
    selection.shown = true;
    selection.anchor = { 0, 0 };
    selection.caret = { view::display_row_count(record), 0 };
    repaint(state, selection.pane);
    set_primary(state);
}

void copy_difference(MainWindowState& state)
{
    view::DiffIndex k = current_difference(state);
    if (k < 0)
        return;
    std::string bytes = view::difference_bytes(state.comparison.record_of(state.selection.pane), k);
    if (!bytes.empty())
        SetClipboardData(CF_TEXT, bytes);
}

view::DiffIndex current_difference(const MainWindowState& state)
{
    const view::Comparison& comparison = state.comparison;
    if (!comparison.file1.lines || !comparison.file1.own_lines)
        return -1;
    // The current difference (Next, Prev, the conflict walk, a click); before any,
    // the one at the panes' top row.
    if (comparison.current_difference >= 0)
        return comparison.current_difference;
    view::RowInfo top = view::classify_row(comparison.file1, comparison.top_row);
    return top.row_class == view::RowClass::Filler || top.row_class == view::RowClass::DifferenceLine ? top.difference
                                                                                                      : -1;
}

} // namespace shell
