// SPDX-License-Identifier: MIT
// FOLDERLISTPROC and the folder list's commands. Invariants:
//  (1) rows only grow while the scan runs, in list order; marks has one entry per
//      row; top and selected stay inside rows (selected may be -1).
//  (2) The list and the pair never show together: FolderView::Pair hides the list
//      and shows the panes, their strips and the shared bar; otherwise the reverse.
//  (3) The scan's worker touches nothing here: it only posts WM_FOLDER_ROWS, and
//      the rows are taken on the window's thread.
#include "shell/folder_list.h"

#include "shell/brushes.h"
#include "shell/caption.h"
#include "shell/load_command.h"
#include "shell/resources.h"
#include "shell/test_script.h"

#include "engine/alert.h"
#include "platform/gdi.h"
#include "platform/window.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace shell {

using namespace platform;

namespace {

constexpr std::size_t STATE_COLUMN = 40; // where the state words start, in columns
constexpr int DOUBLE_CLICK_MS = 500; // two clicks on one row this close open it
constexpr int WHEEL_ROWS_PER_NOTCH = 3;
constexpr COLORREF STATUS_COLOUR = RGB(224, 224, 224);
constexpr COLORREF SELECTION_COLOUR = RGB(0, 0, 0);

// on_paint uses a row state's numeric value as an index into brushes, and on_create fills brushes
// in this order. The order here must therefore stay that of the enumerators' values, and a new
// state needs an entry. The status row's brush follows at index std::size(ALL_STATES), the
// selection's comes last.
constexpr view::RowState ALL_STATES[] = {
    view::RowState::OnlyLeft,
    view::RowState::OnlyRight,
    view::RowState::Identical,
    view::RowState::Differing,
    view::RowState::BinaryDiffering,
    view::RowState::Unreadable,
    view::RowState::FileAndFolder,
    view::RowState::Folder,
};

const char* kind_word(view::EntryKind kind)
{
    switch (kind) {
    case view::EntryKind::Missing: return "nothing";
    case view::EntryKind::File: return "file";
    case view::EntryKind::Folder: return "folder";
    case view::EntryKind::Other: return "special file";
    case view::EntryKind::Unknown: return "unknown";
    }
    return "";
}

// Normalises by text alone: "/a/b/../c" becomes "/a/c" without asking the disk, and links are not
// resolved. A trailing slash survives, which side_path allows for. When the absolute path cannot
// be formed, the path comes back as it was given.
std::string absolute_path(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// Uses the overload that does not throw: a path that is missing or cannot be examined counts as no
// folder.
bool is_folder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Gives a row's full path on one side. A root that is itself a file is that path, whatever the row
// is called. Otherwise "/a" with "x/y" gives "/a/x/y", and "/" gives "/x/y" rather than "//x/y".
std::string side_path(const std::string& root, bool root_is_folder, const std::string& relative)
{
    if (!root_is_folder)
        return root;
    return root.ends_with('/') ? root + relative : root + "/" + relative;
}

// Rows of the list that fit below the status row, at least one.
std::int32_t page_rows(const FolderListState& list)
{
    // row_height is set in on_create; until then there is nothing to divide by.
    if (list.row_height <= 0)
        return 1;
    // One row is taken off for the status row, and a row cut at the bottom is not counted: a
    // height of 200 with rows of 16 gives 12 - 1 = 11. A window too low for two rows still pages
    // by one.
    return std::max(1, list.client_height / list.row_height - 1);
}

// Signed, so that it can be compared with a selected of -1 and subtracted from without wrapping
// round.
std::int32_t row_count(const FolderListState& list)
{
    return static_cast<std::int32_t>(list.rows.size());
}

// The greatest top that still fills the page: 100 rows with 11 to a page give 89. It is 0 when all
// rows fit.
std::int32_t last_top(const FolderListState& list)
{
    return std::max(0, row_count(list) - page_rows(list));
}

// Gives the bar the range 0 to last_top, so a thumb position is directly a value for top. Needed
// whenever the row count or the page size changes; top must already be in range.
void update_bar(const FolderListState& list)
{
    SetScrollRange(list.bar, SB_CTL, 0, last_top(list), true);
    SetScrollPos(list.bar, SB_CTL, list.top, true);
}

// Clamps, so callers may pass any sum or difference without checking it. An unchanged top returns
// before anything is redrawn, so a caller that changed something else must invalidate the window
// itself. The selection does not move with the scroll.
void set_top(FolderListState& list, std::int32_t top)
{
    top = std::clamp(top, 0, last_top(list));
    if (top == list.top)
        return;
    list.top = top;
    SetScrollPos(list.bar, SB_CTL, top, true);
    InvalidateRect(list.window, nullptr, false);
}

void show_list_caption(const MainWindowState& state);

// Selects the nearest existing row and scrolls just far enough to show it. With top 0 and a page
// of 11, row 15 gives top 5, so the row stands last on the page. An empty list keeps its selection
// as it is.
void select_row(MainWindowState& state, std::int32_t row)
{
    FolderListState& list = *state.folders;
    if (list.rows.empty())
        return;
    row = std::clamp(row, 0, row_count(list) - 1);
    list.selected = row;
    if (row < list.top)
        set_top(list, row);
    else if (row >= list.top + page_rows(list))
        set_top(list, row - page_rows(list) + 1);
    // set_top repaints only when it scrolls; the frame has to move to the new row in the other
    // case too.
    InvalidateRect(list.window, nullptr, false);
    if (list.notice.empty() || row == list.notice_row)
        return;
    list.notice.clear(); // it was about another row
    show_list_caption(state);
}

// Counts text and binary differences alike, though step_to_differing stops only at the former. It
// walks all rows on each call, so the count follows a row whose state note_pair_written has
// changed.
std::size_t differing_count(const FolderListState& list)
{
    std::size_t differing = 0;
    for (const view::FolderRow& row : list.rows)
        differing += row.state == view::RowState::Differing || row.state == view::RowState::BinaryDiffering;
    return differing;
}

// The caption names the folders and counts their names while the list is shown.
void show_list_caption(const MainWindowState& state)
{
    const FolderListState& list = *state.folders;
    CaptionFacts facts;
    facts.path1 = list.left;
    facts.path2 = list.right;
    // The differing count is given only once the scan has finished; before that the caption says
    // how many names have come in, such as "12 names so far".
    facts.folder_count = list.progress.finished
        ? std::to_string(list.rows.size()) + " names, " + std::to_string(differing_count(list)) + " differing"
        : std::to_string(list.rows.size()) + " names so far";
    if (!list.notice.empty())
        facts.folder_count += std::string(CAPTION_SEPARATOR) + list.notice;
    SetWindowText(state.windows.main, compose_caption(facts).c_str());
}

// Chooses the status row's text. An unfinished scan is tested first, so the outcome is read only
// when the scan has ended. The running text uses the scan's own counters, while the final one
// counts the rows afresh and so reflects later changes to them.
std::string status_text(const FolderListState& list)
{
    const view::ScanProgress& progress = list.progress;
    std::string sides = list.left + "  |  " + list.right;
    if (!progress.finished)
        return "Comparing " + sides + ": " + std::to_string(progress.rows_found) + " names so far, "
            + std::to_string(progress.files_compared) + " pairs compared";
    if (progress.outcome.kind == view::FolderOutcome::Kind::Failed)
        return "Cannot compare " + progress.outcome.path + ": " + progress.outcome.reason;
    return sides + ": " + std::to_string(list.rows.size()) + " names, " + std::to_string(differing_count(list))
        + " differing";
}

// Shows the list or the pair and hides the other (2).
void show_view(MainWindowState& state, FolderView view)
{
    FolderListState& list = *state.folders;
    // on_rows reads this to decide whether it may set the caption, and the commands read it to
    // tell which view they act on.
    list.shown = view;
    bool pair = view == FolderView::Pair;
    const ShellWindows& windows = state.windows;
    int pair_command = pair ? SW_SHOW : SW_HIDE;
    for (HWND child :
        { windows.pane1, windows.pane2, windows.shared_bar, windows.title1, windows.title2, windows.overview })
        ShowWindow(child, pair_command);
    ShowWindow(list.window, pair ? SW_HIDE : SW_SHOW);
    // The caption is composed here for the list only; a row count must not stand over an open
    // pair.
    if (pair)
        return;
    InvalidateRect(list.window, nullptr, false);
    show_list_caption(state);
}

// The second line of the box that says why row does not open as a pair; empty for
// a folder on both sides, whose entries are the rows after it.
std::string why_not_opened(const FolderListState& list, const view::FolderRow& row)
{
    std::string left = side_path(list.left, list.left_is_folder, row.path);
    std::string right = side_path(list.right, list.right_is_folder, row.path);
    switch (row.state) {
    case view::RowState::BinaryDiffering: return "Binary files " + left + " and " + right + " differ";
    case view::RowState::Unreadable:
        // With no side named, the reason belongs to the pair as a whole, so the row's relative
        // path is shown instead of one side's full path.
        if (row.reason_side == view::Side::None)
            return row.path + ": " + row.reason;
        return (row.reason_side == view::Side::Left ? left : right) + ": " + row.reason;
    case view::RowState::FileAndFolder:
        if (row.left == view::EntryKind::Folder)
            return left + " is a folder but " + right + " is not";
        return right + " is a folder but " + left + " is not";
    case view::RowState::OnlyLeft:
    case view::RowState::OnlyRight: {
        bool on_left = row.state == view::RowState::OnlyLeft;
        const std::string& path = on_left ? left : right;
        // Only the kind on the side that has the name matters. A regular file is not expected
        // here, since opens_as_pair accepts it; the kinds that break out go on to the status query
        // below.
        switch (on_left ? row.left : row.right) {
        case view::EntryKind::Folder: return path + " is a folder: its entries are the rows under it";
        case view::EntryKind::Other: return path + ": not a regular file";
        case view::EntryKind::Missing:
        case view::EntryKind::File:
        case view::EntryKind::Unknown: break;
        }
        // Its status failed in the walk (a dangling link); ask again for the reason.
        std::error_code error;
        auto status = std::filesystem::status(path, error);
        // A missing path can be reported by the file type with no error set, so the text of ENOENT
        // stands in for the absent message.
        if (error || status.type() == std::filesystem::file_type::not_found)
            return path + ": " + (error ? error.message() : std::strerror(ENOENT));
        return path + ": could not be examined";
    }
    case view::RowState::Identical:
    case view::RowState::Differing:
    case view::RowState::Folder: return {};
    }
    return {};
}

// Says in a box why a row does not open, and for binary and unreadable pairs in
// the caption too, while the row stays selected.
void explain_unopened(MainWindowState& state, std::int32_t index)
{
    FolderListState& list = *state.folders;
    const view::FolderRow& row = list.rows[static_cast<std::size_t>(index)];
    std::string why = why_not_opened(list, row);
    if (why.empty())
        return;
    // Cleared for every row that gets a box, so that a notice about an earlier row does not stay
    // in the caption when this row's state sets none.
    list.notice.clear();
    if (row.state == view::RowState::BinaryDiffering)
        list.notice = row.path + " not opened: binary files";
    else if (row.state == view::RowState::Unreadable)
        list.notice = row.path + " not opened: " + row.reason;
    // select_row compares against this: the notice lasts while this row is selected again and goes
    // when another one is.
    list.notice_row = index;
    show_list_caption(state);
    show_alert("Cannot open the pair\n" + why, ALERT_ERROR);
}

// Opens a row: loads its two files as `duoscan FILE1 FILE2` loads them (a name on
// one side only against an empty file titled with the path it would have), so that
// Write writes the right-hand file, through its links. A folder reached again goes
// to the row that lists it; a row that cannot open says why.
void open_row(MainWindowState& state, std::int32_t index)
{
    FolderListState& list = *state.folders;
    // Covers a selected of -1, which is what Enter passes on before any row has been selected.
    if (index < 0 || index >= row_count(list))
        return;
    const view::FolderRow& row = list.rows[static_cast<std::size_t>(index)];
    if (!row.listed_as.empty()) {
        // Searches only the rows before this one, as the listing row comes earlier. If it is found
        // it is selected, not opened; if it is not, nothing happens.
        auto first = std::find_if(list.rows.begin(), list.rows.begin() + index,
            [&](const view::FolderRow& listed) { return listed.path == row.listed_as; });
        if (first != list.rows.begin() + index)
            select_row(state, static_cast<std::int32_t>(first - list.rows.begin()));
        return;
    }
    if (!opens_as_pair(row)) {
        explain_unopened(state, index);
        return;
    }
    std::string left = side_path(list.left, list.left_is_folder, row.path);
    std::string right = side_path(list.right, list.right_is_folder, row.path);
    // Stays unset when both sides have a file. Otherwise it names the pane without one: a row only
    // on the left leaves the right pane empty.
    std::optional<view::Pane> empty_side;
    if (row.state == view::RowState::OnlyLeft)
        empty_side = view::Pane::Right;
    else if (row.state == view::RowState::OnlyRight)
        empty_side = view::Pane::Left;
    // Remembered so that note_pair_written can find the row again after a write.
    list.open_row = index;
    // The right-hand file is the one written (a working-tree file under git difftool
    // -d), so it keeps its files' line ends, as a merge handed to us does.
    state.write_target = WriteTarget { right, TargetLineEnds::Kept, UncomparedWrite::Copies };
    // Both panes and their bars go back to the first column together, so a sideways scroll in the
    // previous pair does not carry over to this one.
    for (PaneState* pane : { &state.panes.pane1, &state.panes.pane2 })
        pane->first_column = 0;
    SetScrollPos(state.windows.pane1_bar, SB_CTL, 0, true);
    SetScrollPos(state.windows.pane2_bar, SB_CTL, 0, true);
    show_view(state, FolderView::Pair);
    load_command_line_files(state, { left, right }, empty_side);
}

// Looks from the row beside the selection in the direction of the command, without wrapping round.
// With nothing selected (-1), Next starts at row 0 and Prev at -2, which ends the loop at once.
// When no row is Differing that way, the selection stays; binary differences are passed over.
void step_to_differing(MainWindowState& state, int command)
{
    FolderListState& list = *state.folders;
    int step = command == CMD_NEXT ? 1 : -1;
    for (std::int32_t row = list.selected + step; row >= 0 && row < row_count(list); row += step) {
        if (list.rows[static_cast<std::size_t>(row)].state == view::RowState::Differing) {
            select_row(state, row);
            return;
        }
    }
}

LRESULT on_create(MainWindowState& state, HWND hwnd)
{
    FolderListState& list = *state.folders;
    // Stored here because WM_CREATE arrives before CreateWindow has returned the handle.
    list.window = hwnd;
    HDC hdc = GetDC(hwnd);
    TextMetrics metrics;
    GetTextMetrics(hdc, &metrics);
    ReleaseDC(hwnd, hdc);
    list.row_height = metrics.height + metrics.external_leading;
    // The order in which brushes are added is the order they are looked up in: one for each state,
    // then the status row's, then the selection's, which on_paint takes with back().
    for (view::RowState row_state : ALL_STATES)
        list.brushes.push_back(CreateSolidBrush(row_state_colour(row_state)));
    list.brushes.push_back(CreateSolidBrush(STATUS_COLOUR));
    list.brushes.push_back(CreateSolidBrush(SELECTION_COLOUR));
    // Created without a size; on_size places it along the right edge.
    list.bar = CreateWindow(
        "scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd, 1, state.windows.instance, nullptr);
    SetScrollRange(list.bar, SB_CTL, 0, 0, true);
    return 0;
}

LRESULT on_size(FolderListState& list, int cx, int cy)
{
    list.client_width = cx;
    list.client_height = cy;
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    MoveWindow(list.bar, std::max(0, cx - bar), 0, bar, cy, true);
    // A taller window lowers last_top: with 100 rows, a page growing from 11 to 21 takes it from
    // 89 to 79. top must be brought back before the bar is given the new range. The height is
    // stored first because page_rows reads it.
    list.top = std::clamp(list.top, 0, last_top(list));
    update_bar(list);
    InvalidateRect(list.window, nullptr, false);
    return 0;
}

void draw_line(HDC hdc, const Rect& band, HBRUSH fill, const std::string& text)
{
    FillRect(hdc, &band, fill);
    Rect at = band;
    at.left += 2;
    // DT_NOPREFIX draws an ampersand in a file name as it is instead of underlining the next
    // letter. DT_EXTERNALLEADING matches row_height, which includes the external leading.
    DrawText(hdc, text.data(), static_cast<int>(text.size()), &at, DT_SINGLELINE | DT_NOPREFIX | DT_EXTERNALLEADING);
}

// Draws the status row in band 0 and list rows from band 1 on, so band r shows row top + r - 1;
// on_left_button inverts the same sum. The status row is drawn on every paint, the others only
// where the paint rectangle reaches.
LRESULT on_paint(FolderListState& list, HWND hwnd)
{
    PaintStruct paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    ++list.paint_counts.paints;
    int width = std::max(0, list.client_width - GetSystemMetrics(SM_CXVSCROLL));
    int row_height = std::max(1, list.row_height);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    draw_line(hdc, Rect { 0, 0, width, row_height }, list.brushes[std::size(ALL_STATES)], status_text(list));
    int first = std::max(1, paint.paint_rect.top / row_height);
    // One past the last band touched: with rows of 16, a bottom of 40 gives 3, so band 2 (32 to
    // 48) is still drawn though only part of it is needed.
    int stop = paint.paint_rect.bottom / row_height + 1;
    assert(list.marks.size() == list.rows.size() && "(1)");
    for (int r = first; r < stop; ++r) {
        Rect band { 0, r * row_height, width, (r + 1) * row_height };
        std::int64_t index = static_cast<std::int64_t>(list.top) + r - 1;
        // Below the last row the band is filled here, because the list invalidates itself without
        // asking for the background to be erased.
        if (index >= row_count(list)) {
            FillRect(hdc, &band, GetSysColorBrush(COLOR_WINDOW));
            continue;
        }
        const view::FolderRow& row = list.rows[static_cast<std::size_t>(index)];
        RowMark mark = list.marks[static_cast<std::size_t>(index)];
        draw_line(
            hdc, band, list.brushes[static_cast<std::size_t>(row.state)], folder_row_text(row, mark, STATE_COLUMN));
        ++list.paint_counts.rows;
        if (index != list.selected)
            continue;
        // The selected row keeps its state's fill inside a frame.
        draw_frame(hdc, band, list.brushes.back(), 2);
    }
    EndPaint(hwnd, &paint);
    return 0;
}

// Rows waiting in the scan join the list (3).
LRESULT on_rows(MainWindowState& state)
{
    FolderListState& list = *state.folders;
    // A message posted before the scan was stopped can still arrive after it; there is then
    // nothing to take rows from.
    if (!list.scan)
        return 0;
    // Kept from before the update, so that the work at the end of a scan is done once even if
    // another message follows the one that finished it.
    bool was_finished = list.progress.finished;
    list.progress = list.scan->take_rows(list.rows);
    // Rows only grow, so the marks already set keep their places and only the new rows get None.
    list.marks.resize(list.rows.size(), RowMark::None);
    update_bar(list);
    InvalidateRect(list.window, nullptr, false);
    // Rows can keep arriving while a pair is open; the caption is then the pair's and is left
    // alone.
    if (list.shown == FolderView::List)
        show_list_caption(state);
    if (!list.progress.finished || was_finished)
        return 0;
    if (list.progress.outcome.kind == view::FolderOutcome::Kind::Failed)
        show_alert("Cannot compare " + list.progress.outcome.path + ": " + list.progress.outcome.reason, ALERT_ERROR);
    // One at a time, as the program's script: a Diff's engine runs on its worker.
    state.script.commands.assign(list.after_scan.begin(), list.after_scan.end());
    list.after_scan.clear();
    post_script_next(state.script, state.windows.main);
    return 0;
}

// Turns each scroll code into a new top. set_top clamps it, so a line or page step past either end
// needs no check here.
LRESULT on_vertical_scroll(FolderListState& list, WPARAM wparam)
{
    int page = page_rows(list);
    switch (scroll_code(wparam)) {
    case SB_LINEUP: set_top(list, list.top - 1); break;
    case SB_LINEDOWN: set_top(list, list.top + 1); break;
    case SB_PAGEUP: set_top(list, list.top - page); break;
    case SB_PAGEDOWN: set_top(list, list.top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: set_top(list, scroll_position(wparam)); break;
    case SB_TOP: set_top(list, 0); break;
    case SB_BOTTOM: set_top(list, last_top(list)); break;
    default: break;
    }
    return 0;
}

LRESULT on_left_button(MainWindowState& state, LPARAM lparam)
{
    FolderListState& list = *state.folders;
    if (list.row_height <= 0)
        return 0;
    int r = GET_Y_LPARAM(lparam) / list.row_height;
    std::int32_t index = list.top + r - 1;
    // Band 0 is the status row, and a click below the last row hits nothing; neither changes the
    // selection or the double-click record.
    if (r < 1 || index >= row_count(list))
        return 0;
    auto now = std::chrono::steady_clock::now();
    bool twice = index == list.last_click_row && now - list.last_click < std::chrono::milliseconds(DOUBLE_CLICK_MS);
    list.last_click = now;
    // After a double click the record is emptied. Clicks at 0, 300 and 400 ms open the row once:
    // the third finds -1, which no row's index equals, and counts as a first click again.
    list.last_click_row = twice ? -1 : index;
    select_row(state, index);
    if (twice)
        open_row(state, index);
    return 0;
}

// A notch is a delta of 120 and moves three rows, upwards when positive. Multiplying before
// dividing lets a finer wheel count too: a delta of 40 gives 40 * 3 / 120 = 1 row.
LRESULT on_mouse_wheel(FolderListState& list, WPARAM wparam)
{
    set_top(list, list.top - wheel_delta(wparam) * WHEEL_ROWS_PER_NOTCH / 120);
    return 0;
}

LRESULT on_destroy(MainWindowState& state)
{
    FolderListState& list = *state.folders;
    // The scan goes first, since its callback posts to this window's handle.
    list.scan.reset();
    for (HBRUSH brush : list.brushes)
        DeleteObject(brush);
    list.brushes.clear();
    return 0;
}

} // namespace

// Builds the words after the name: the state, then where a folder reached again is listed, then
// whether the pair was written. An unreadable left file gives, for example, "could not be read
// (left: Permission denied)"; with no side known the prefix is left out.
std::string row_state_words(const view::FolderRow& row, RowMark mark)
{
    std::string words;
    switch (row.state) {
    case view::RowState::OnlyLeft: words = "only in the left folder"; break;
    case view::RowState::OnlyRight: words = "only in the right folder"; break;
    case view::RowState::Identical: words = "identical"; break;
    case view::RowState::Differing: words = "differing"; break;
    case view::RowState::BinaryDiffering: words = "binary, differing"; break;
    case view::RowState::Unreadable:
        words = "could not be read (";
        if (row.reason_side != view::Side::None)
            words += row.reason_side == view::Side::Left ? "left: " : "right: ";
        words += row.reason + ")";
        break;
    case view::RowState::FileAndFolder:
        words = std::string(kind_word(row.left)) + " on the left, " + kind_word(row.right) + " on the right";
        break;
    case view::RowState::Folder: words = "folder"; break;
    }
    if (!row.listed_as.empty())
        words += ", already listed as " + row.listed_as;
    if (mark == RowMark::Written)
        words += ", written";
    return words;
}

// Indents two spaces for each level of depth and marks a folder on either side with a slash. At
// depth 1, "src" becomes 6 characters and is padded with 34 to reach column 40. Text too long for
// the column gets two spaces, so that name and state never run together.
std::string folder_row_text(const view::FolderRow& row, RowMark mark, std::size_t state_column)
{
    std::string text(static_cast<std::size_t>(std::max(0, row.depth)) * 2, ' ');
    text += row.name();
    if (row.left == view::EntryKind::Folder || row.right == view::EntryKind::Folder)
        text += '/';
    text.append(text.size() + 2 <= state_column ? state_column - text.size() : 2, ' ');
    return text + row_state_words(row, mark);
}

// on_create asks for these once and keeps the brushes, so the colours are fixed for the life of
// the list window. They lie under black text.
COLORREF row_state_colour(view::RowState state)
{
    switch (state) {
    case view::RowState::OnlyLeft: return RGB(255, 255, 0);
    case view::RowState::OnlyRight: return RGB(255, 255, 160);
    case view::RowState::Identical: return RGB(255, 255, 255);
    case view::RowState::Differing: return RGB(0, 255, 0);
    case view::RowState::BinaryDiffering: return RGB(160, 224, 160);
    case view::RowState::Unreadable: return RGB(255, 160, 160);
    case view::RowState::FileAndFolder: return RGB(208, 176, 255);
    case view::RowState::Folder: return RGB(192, 192, 192);
    }
    return RGB(255, 255, 255);
}

// A name on one side opens only if it is a regular file there; a folder, a special file or a link
// that leads nowhere does not. open_row deals with listed_as before asking this, and
// explain_unopened gives the reason after a false.
bool opens_as_pair(const view::FolderRow& row)
{
    switch (row.state) {
    case view::RowState::Differing:
    case view::RowState::Identical: return true;
    case view::RowState::OnlyLeft: return row.left == view::EntryKind::File;
    case view::RowState::OnlyRight: return row.right == view::EntryKind::File;
    case view::RowState::BinaryDiffering:
    case view::RowState::Unreadable:
    case view::RowState::FileAndFolder:
    case view::RowState::Folder: return false;
    }
    return false;
}

// Order matters here. The list's state must exist before CreateWindow, because FOLDERLISTPROC
// handles WM_CREATE during that call and on_create fills it. The scan starts last, when there is a
// window to post to. From then on the worker posts WM_FOLDER_ROWS, on_rows takes the rows, and
// after_scan runs once the scan has finished. Returns false, with no list left, if the window
// cannot be made.
bool start_folder_comparison(MainWindowState& state, const std::string& left, const std::string& right,
    view::FolderOptions options, std::vector<int> after_scan)
{
    stop_folder_comparison(state);
    state.folders = std::make_unique<FolderListState>();
    FolderListState& list = *state.folders;
    list.left = absolute_path(left);
    list.right = absolute_path(right);
    list.left_is_folder = is_folder(list.left);
    list.right_is_folder = is_folder(list.right);
    // A copy is kept because the scan below takes the argument itself; note_pair_written compares
    // a written pair again with these options.
    list.options = options;
    list.after_scan = std::move(after_scan);
    Rect client;
    GetClientRect(state.windows.main, &client);
    // The last argument hands the window's state to FOLDERLISTPROC.
    HWND window = CreateWindow("FolderList", "folders", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.width(),
        client.height(), state.windows.main, 0, state.windows.instance, &state);
    if (!window) {
        state.folders.reset();
        return false;
    }
    show_view(state, FolderView::List);
    // The worker only posts (3); the list's handle outlives the scan, which the
    // list's destruction stops first.
    list.scan = std::make_unique<view::FolderScan>(list.left, list.right, std::move(options),
        [window] { PostMessageFromAnyThread(window, WM_FOLDER_ROWS, 0, 0); });
    return true;
}

// Drops only the scan; the window and the rows taken so far stay. on_rows ignores messages from
// then on, so a scan stopped before its end never starts the after_scan commands.
void stop_folder_comparison(MainWindowState& state)
{
    if (state.folders)
        state.folders->scan.reset();
}

bool folder_list_shown(const MainWindowState& state)
{
    return state.folders && state.folders->shown == FolderView::List;
}

// True means the command is dealt with, even when there was nothing to do, as with opening a pair
// while one is shown. False leaves it to the caller: for Next and Prev that is the case while the
// pair is shown, since they then do not step through the list.
bool run_folder_command(MainWindowState& state, int command)
{
    if (!state.folders)
        return false;
    FolderListState& list = *state.folders;
    bool shown = list.shown == FolderView::List;
    switch (command) {
    case CMD_FOLDER_LIST:
        if (!shown)
            show_view(state, FolderView::List);
        return true;
    case CMD_OPEN_PAIR:
        if (shown)
            open_row(state, list.selected);
        return true;
    case CMD_NEXT:
    case CMD_PREV:
        if (!shown)
            return false;
        step_to_differing(state, command);
        return true;
    case CMD_FILE1:
    case CMD_FILE2:
    case CMD_DIFF:
    case CMD_WRITE:
    case CMD_PICK_LEFT:
    case CMD_PICK_RIGHT:
    case CMD_UNSELECT_ALL:
    case CMD_FIND:
    case CMD_FIND_NEXT:
    case CMD_FIND_PREV:
    case CMD_SCRIPT_FIND: return shown; // nothing to act on while the list is shown
    default: return false;
    }
}

// Needs state.folders to exist. The sums may leave the range, as select_row clamps them: with
// nothing selected, Up asks for -2 and Down for 0, and both select the first row.
void folder_list_key(MainWindowState& state, int key)
{
    FolderListState& list = *state.folders;
    int page = page_rows(list);
    switch (key) {
    case VK_UP: select_row(state, list.selected - 1); break;
    case VK_DOWN: select_row(state, list.selected + 1); break;
    case VK_PRIOR: select_row(state, list.selected - page); break;
    case VK_NEXT: select_row(state, list.selected + page); break;
    case VK_HOME: select_row(state, 0); break;
    case VK_END: select_row(state, row_count(list) - 1); break;
    case VK_RETURN: open_row(state, list.selected); break;
    default: break;
    }
}

// Returns true only if a pair was shown and has given way to the list. The rows, the selection and
// the scroll position are as they were before the pair was opened.
bool close_pair(MainWindowState& state)
{
    if (!state.folders || state.folders->shown != FolderView::Pair)
        return false;
    show_view(state, FolderView::List);
    return true;
}

// Acts only while a pair is shown and the last write succeeded. It marks the row, then compares
// just that pair again, so a row that was differing can become identical and leave the count.
// Nothing is redrawn here: the list is hidden, and show_view repaints it and its caption on the
// way back.
void note_pair_written(MainWindowState& state)
{
    if (!state.folders || state.folders->shown != FolderView::Pair
        || state.write_target.last_write != view::WriteResult::Written)
        return;
    FolderListState& list = *state.folders;
    if (list.open_row < 0 || list.open_row >= row_count(list))
        return;
    auto index = static_cast<std::size_t>(list.open_row);
    view::FolderRow& row = list.rows[index];
    list.marks[index] = RowMark::Written;
    std::string left = side_path(list.left, list.left_is_folder, row.path);
    std::string right = side_path(list.right, list.right_is_folder, row.path);
    // A pair one side of which is still missing gives no row: it stays as it is.
    view::compare_folders(left, right, list.options, [&row](view::FolderRow&& fresh) {
        // Only what the comparison found is copied. The row's path, depth and listed_as stay,
        // because the fresh row comes from a comparison rooted at the two files themselves, not at
        // the folders.
        row.left = fresh.left;
        row.right = fresh.right;
        row.state = fresh.state;
        row.reason = std::move(fresh.reason);
        row.reason_side = fresh.reason_side;
        return true;
    });
}

void layout_folder_list(MainWindowState& state, int cx, int cy)
{
    // No repaint is asked for, as on_size invalidates the whole list itself.
    if (state.folders && state.folders->window)
        MoveWindow(state.folders->window, 0, 0, cx, cy, false);
}

LRESULT FOLDERLISTPROC(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    MainWindowState& state = procedure_state(hwnd, message, lparam);
    // Without a list state there is nothing for the handlers below to work on, and each of them
    // relies on it being there.
    if (!state.folders)
        return DefWindowProc(hwnd, message, wparam, lparam);
    FolderListState& list = *state.folders;
    switch (message) {
    case WM_CREATE: return on_create(state, hwnd);
    case WM_DESTROY: return on_destroy(state);
    case WM_SIZE:
        return on_size(list, LOWORD(static_cast<std::uint64_t>(lparam)), HIWORD(static_cast<std::uint64_t>(lparam)));
    case WM_PAINT: return on_paint(list, hwnd);
    case WM_VSCROLL: return on_vertical_scroll(list, wparam);
    case WM_LBUTTONDOWN: return on_left_button(state, lparam);
    case WM_MOUSEWHEEL: return on_mouse_wheel(list, wparam);
    case WM_FOLDER_ROWS: return on_rows(state);
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

} // namespace shell
