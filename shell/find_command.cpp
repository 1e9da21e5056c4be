// SPDX-License-Identifier: MIT
// Find in the window: the box, the steps on a worker, the match brought into sight
// and the caption.
//
// Invariants:
//  (1) At most one step runs (state.find.run); a new step, Escape, a load or the
//      window's end cancels it first. A cancelled step is kept in cancelled until its
//      worker has returned, so the window never waits for a matcher.
//  (2) The current match names a line of the files shown now: a load forgets it.
//  (3) The panes mark the matches of state.find.pattern only while marks_shown
//      (shell/pane.cpp), and a repaint follows every change of either.
#include "shell/find_command.h"

#include "shell/merged_pane.h"

#include "shell/pane_area.h"
#include "shell/pane_state.h"
#include "shell/row_layout.h"
#include "shell/scrolling.h"
#include "shell/shell_state.h"
#include "shell/test_script.h"
#include "shell/window_caption.h"

#include "engine/alert.h"
#include "platform/edit.h"
#include "platform/gdi.h"
#include "platform/window.h"

#include <algorithm>
#include <utility>

namespace shell {

using namespace platform;

namespace {

constexpr UINT TICK_MS = 100; // how often the caption looks at a running step

void repaint_panes(const MainWindowState& state)
{
    invalidate_rows(state.windows.pane1, Erase::None);
    invalidate_rows(state.windows.pane2, Erase::None);
}

// Cancels the running step and keeps it until its worker has returned (1).
void retire_run(FindState& find)
{
    find.busy_shown = false;
    if (!find.run)
        return;
    find.run->cancel();
    if (!find.run->finished())
        find.cancelled.push_back(std::move(find.run));
    find.run.reset();
}

void drop_returned(FindState& find)
{
    std::erase_if(find.cancelled, [](const std::unique_ptr<view::FindRun>& run) { return run->finished(); });
}

// Tells once why the pattern does not compile: in the box when it is open, else in
// the error box.
void tell_error(MainWindowState& state)
{
    FindState& find = state.find;
    if (find.error_told)
        return;
    find.error_told = true;
    if (!SetFindNote(find.record.box, find.pattern.error()))
        show_alert(find.pattern.error(), ALERT_ERROR);
}

// Brings the match into sight: its row into the panes (half a page down when it
// was out of sight) and its first columns into its pane.
void bring_into_sight(MainWindowState& state, const view::FindMatch& match)
{
    view::Comparison& comparison = state.comparison;
    std::int32_t page = std::max(1, state.panes.shared_page_rows);
    if (match.row < comparison.shared_top_row || match.row >= comparison.shared_top_row + page)
        scroll_vertical(state, SB_THUMBPOSITION, std::max(0, match.row - page / 2));

    const PaneState& geometry = state.panes.of(match.pane);
    const view::FileRecord& record = comparison.record_of(match.pane);
    view::MatchSpan bytes[] = { match.bytes };
    auto columns = view::drawn_match_columns(*record.lines, match.line, bytes);
    if (columns.empty())
        return;
    view::Column prefix = state.options.line_numbers == LineNumbers::Shown ? line_number_columns(match.line) : 0;
    view::Column shown = std::max<view::Column>(1, pane_text_columns(geometry) - prefix - 1);
    view::Column first = geometry.first_column;
    const view::ColumnRange& range = columns.front();
    if (range.first >= first && range.end <= first + shown)
        return;
    // A match wider than the pane starts at its left edge; else a quarter in.
    view::Column target
        = range.end - range.first >= shown ? range.first : std::max<view::Column>(0, range.first - shown / 4);
    scroll_horizontal(state, match.pane, SB_THUMBPOSITION, static_cast<std::int32_t>(target));
}

std::string pane_name(view::Pane pane)
{
    return pane == view::Pane::Left ? "File 1" : "File 2";
}

void take_result(MainWindowState& state, view::FindResult result)
{
    FindState& find = state.find;
    switch (result.outcome) {
    case view::FindOutcome::Cancelled: return;
    case view::FindOutcome::NotFound:
        find.current.reset();
        caption_after_find(state, "not found: " + find.pattern.text());
        repaint_panes(state);
        return;
    case view::FindOutcome::Found: break;
    }
    view::FindMatch match = result.match;
    // A Diff that ended meanwhile moved the rows; the line and the bytes still hold.
    if (result.tables_generation != state.comparison.tables_generation) {
        view::FindText now = view::FindText::of(state.comparison);
        match.row = view::point_at(now, match.pane, match.line, match.bytes.offset).row;
    }
    find.current = match;
    bring_into_sight(state, match);
    std::string where = "found in " + pane_name(match.pane) + ", line " + std::to_string(match.line + 1);
    caption_after_find(state, result.wrapped ? where + std::string(CAPTION_SEPARATOR) + "search wrapped" : where);
    repaint_panes(state);
}

// The merged pane's line i: the document's ended lines, then its tail.
std::string_view merged_line(const view::MergedDocument& document, std::int64_t i)
{
    return i < document.line_count() ? document.line(i) : std::string_view(document.tail());
}

// The UTF-16 code units (the edit control's positions) of UTF-8 bytes.
std::int64_t utf16_units(std::string_view bytes)
{
    std::int64_t units = 0;
    for (unsigned char c : bytes)
        units += (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1;
    return units;
}

// The byte offset in line of the position units code units into it.
view::ByteCount byte_at_unit(std::string_view line, std::int64_t units)
{
    std::size_t i = 0;
    while (i < line.size() && units > 0) {
        units -= static_cast<unsigned char>(line[i]) >= 0xF0 ? 2 : 1;
        ++i;
        while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80)
            ++i;
    }
    return static_cast<view::ByteCount>(i);
}

// A step in the merged pane's text, with the same pattern as in the panes: from
// the selection's start to the next match that is not the selection itself (or the
// last match before it), around the end once; the match is selected and scrolled
// into sight. Runs here: the pane's text is at most what the panes hold.
void find_in_merged_pane(MainWindowState& state, view::Direction direction)
{
    FindState& find = state.find;
    const MergedPaneState& pane = state.merged;
    const view::MergedDocument& document = pane.document;
    std::int64_t start = 0;
    std::int64_t end = 0;
    SendMessage(pane.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    auto first_unit = [&](std::int64_t line) {
        return static_cast<std::int64_t>(SendMessage(pane.edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    };
    auto line_of = [&](std::int64_t at) {
        return static_cast<std::int64_t>(SendMessage(pane.edit, EM_LINEFROMCHAR, static_cast<WPARAM>(at), 0));
    };
    std::int64_t from_line = line_of(start);
    view::ByteCount from = byte_at_unit(merged_line(document, from_line), start - first_unit(from_line));
    std::int64_t end_line = line_of(end);
    view::ByteCount to = byte_at_unit(merged_line(document, end_line), end - first_unit(end_line));
    bool next = direction == view::Direction::Next;
    std::int64_t lines = document.line_count() + 1;
    for (std::int64_t step = 0; step <= lines; ++step) {
        std::int64_t line = ((next ? from_line + step : from_line - step) % lines + lines) % lines;
        std::string_view text = merged_line(document, line);
        std::vector<view::MatchSpan> matches = find.pattern.matches_in_line(text);
        auto is_selection = [&](const view::MatchSpan& m) {
            return end_line == line && m.offset == from && m.offset + m.length == to;
        };
        // The start line is searched twice: on one side of the start first, on the
        // other once wrapped (the selection itself counts then, when it is the only one).
        auto allowed = [&](const view::MatchSpan& m) {
            if (step == 0)
                return next ? m.offset >= from && !is_selection(m) : m.offset < from;
            if (step == lines)
                return next ? m.offset <= from : m.offset >= from;
            return true;
        };
        const view::MatchSpan* found = nullptr;
        for (const view::MatchSpan& m : matches) {
            if (!allowed(m))
                continue;
            found = &m;
            if (next)
                break;
        }
        if (!found)
            continue;
        bool wrapped = next ? from_line + step >= lines : from_line - step < 0;
        std::int64_t at = first_unit(line) + utf16_units(text.substr(0, static_cast<std::size_t>(found->offset)));
        std::int64_t past = at
            + utf16_units(
                text.substr(static_cast<std::size_t>(found->offset), static_cast<std::size_t>(found->length)));
        SendMessage(pane.edit, EM_SETSEL, static_cast<WPARAM>(at), past);
        SendMessage(pane.edit, EM_SCROLLCARET, 0, 0);
        std::string where = "found in Merged Result, line " + std::to_string(line + 1);
        caption_after_find(state, wrapped ? where + std::string(CAPTION_SEPARATOR) + "search wrapped" : where);
        return;
    }
    caption_after_find(state, "not found: " + find.pattern.text());
}

} // namespace

view::FindOptions find_options_of(std::uint32_t flags)
{
    return { .match_case = (flags & FR_MATCHCASE) != 0,
        .whole_word = (flags & FR_WHOLEWORD) != 0,
        .regular_expression = (flags & FR_REGULAREXPRESSION) != 0 };
}

std::uint32_t find_flags_of(view::FindOptions options)
{
    return (options.match_case ? FR_MATCHCASE : 0u) | (options.whole_word ? FR_WHOLEWORD : 0u)
        | (options.regular_expression ? FR_REGULAREXPRESSION : 0u);
}

void open_find_box(MainWindowState& state)
{
    state.find.record.owner = state.windows.main;
    FindText(&state.find.record);
}

void start_find_step(MainWindowState& state, view::Direction direction)
{
    FindState& find = state.find;
    const std::string& text = find.record.find_what;
    if (text.empty()) {
        open_find_box(state);
        return;
    }
    retire_run(find);
    view::FindOptions options = find_options_of(find.record.flags);
    if (text != find.pattern.text() || options != find.pattern.options()) {
        find.pattern = view::FindPattern(text, options);
        find.error_told = false;
    }
    find.marks_shown = true;
    repaint_panes(state);
    if (!find.pattern.error().empty()) {
        find.current.reset();
        tell_error(state);
        caption_after_find(state, "not a valid regular expression: " + text);
        return;
    }
    SetFindNote(find.record.box, {}); // what it said of an earlier pattern
    if (find.in_merged_pane && state.merged.shown) {
        follow_merged_pane(state); // (the pane's text is the document's)
        if (state.merged.built) {
            find_in_merged_pane(state, direction);
            return;
        }
    }
    view::FindText panes = view::FindText::of(state.comparison);
    view::FindPoint from = find.current
        ? view::point_at(panes, find.current->pane, find.current->line, find.current->bytes.offset)
        : view::point_before_row(state.comparison.shared_top_row);
    HWND main = state.windows.main;
    find.run = view::FindRun::start(std::move(panes), find.pattern, from, direction,
        [main] { PostMessageFromAnyThread(main, WM_FIND_ENDED, 0, 0); });
    if (!find.run) { // no thread to be had: the step runs here
        take_result(state, view::find_step(view::FindText::of(state.comparison), find.pattern, from, direction));
        return;
    }
    find.started = std::chrono::steady_clock::now();
    SetTimer(main, FIND_TIMER, TICK_MS);
}

void run_script_find(MainWindowState& state)
{
    FindState& find = state.find;
    if (find.script.empty())
        return;
    ScriptFind next = std::move(find.script.front());
    find.script.pop_front();
    find.record.find_what = next.text;
    find.record.flags = find_flags_of(next.options);
    start_find_step(state, view::Direction::Next);
}

void on_find_message(MainWindowState& state, WPARAM request)
{
    if (request & FR_DIALOGTERM) {
        // The box is done with: so are its marks and the step it asked for.
        cancel_find(state);
        state.find.marks_shown = false;
        state.find.current.reset();
        repaint_panes(state);
        return;
    }
    if (request & FR_FINDNEXT)
        start_find_step(state, (request & FR_DOWN) ? view::Direction::Next : view::Direction::Prev);
}

void on_find_ended(MainWindowState& state)
{
    FindState& find = state.find;
    drop_returned(find);
    if (find.run && find.run->finished()) {
        auto run = std::move(find.run);
        find.busy_shown = false;
        KillTimer(state.windows.main, FIND_TIMER);
        take_result(state, run->result());
    }
    post_script_next(state.script, state.windows.main);
}

bool find_running(const MainWindowState& state)
{
    return state.find.run != nullptr;
}

void on_find_timer(MainWindowState& state)
{
    FindState& find = state.find;
    if (!find.run) {
        KillTimer(state.windows.main, FIND_TIMER);
        return;
    }
    if (find.busy_shown || std::chrono::steady_clock::now() - find.started < find.busy_delay)
        return;
    find.busy_shown = true;
    caption_after_find(state, "finding: " + find.pattern.text() + std::string(CAPTION_SEPARATOR) + "Esc: cancel");
}

void cancel_find(MainWindowState& state)
{
    bool told = state.find.busy_shown;
    retire_run(state.find);
    KillTimer(state.windows.main, FIND_TIMER);
    if (told)
        caption_after_find(state, "find cancelled");
}

void forget_find_position(MainWindowState& state)
{
    retire_run(state.find);
    state.find.current.reset();
}

void end_find(MainWindowState& state)
{
    FindState& find = state.find;
    if (find.record.box)
        DestroyWindow(find.record.box);
    find.record.box = nullptr;
    find.run.reset(); // waits for its worker
    find.cancelled.clear();
    if (find.mark_brush)
        DeleteObject(find.mark_brush);
    find.mark_brush = nullptr;
}

} // namespace shell
