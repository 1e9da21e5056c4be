// SPDX-License-Identifier: MIT
// Scrolling and keys: the shared bar and the vertical keys move both panes together,
// the horizontal keys and each pane's bar shift one pane; only the uncovered band
// is repainted.
#include "shell_fixture.h"

#include "shell/scrolling.h"

#include "view/comparison/row_mapping.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;

class Scrolling : public ShellTest {
protected:
    // Both files have lines lines "line N", so the range is 1 .. lines.
    void load_lines(int lines)
    {
        std::string text;
        for (int i = 1; i <= lines; ++i)
            text += "line " + std::to_string(i) + "\n";
        load(1, write_file("left.txt", text));
        load(2, write_file("right.txt", text));
    }

    int bar_position() const { return GetScrollPos(shell_state().windows.shared_bar, SB_CTL); }

    // Both files have one line of width letters, so their bars reach past column 79.
    void load_wide_line(int width)
    {
        std::string line;
        for (int i = 0; i < width; ++i)
            line += static_cast<char>('A' + i % 26);
        load(1, write_file("left.txt", line + "\n"));
        load(2, write_file("right.txt", line + "\n"));
    }

    /// The end of a bar's range.
    static int range_end(HWND bar)
    {
        int minimum = 0;
        int maximum = 0;
        GetScrollRange(bar, SB_CTL, &minimum, &maximum);
        return maximum;
    }

    /// Scroll sideways together, on at start, off: each pane's bar and the
    /// horizontal keys move that pane alone.
    void scroll_each_pane_alone()
    {
        SendMessage(main(), WM_COMMAND, shell::CMD_SCROLL_TOGETHER, 0);
        pump();
        ASSERT_EQ(GetMenuState(menu(), shell::CMD_SCROLL_TOGETHER, MF_BYCOMMAND) & MF_CHECKED, 0u);
    }

    void expect_top_row(int row)
    {
        EXPECT_EQ(comparison().shared_top_row, row);
        EXPECT_EQ(comparison().top_row, row);
    }
};

TEST_F(Scrolling, VerticalKeysMoveBothPanes)
{
    load_lines(100);
    // Rows of a page as a pane of that height would have them.
    shell_state().panes.shared_visible_rows = 20;
    shell_state().panes.shared_page_rows = 20;
    struct Case {
        const char* id;
        int start;
        int key;
        int expected_top;
        int expected_thumb;
    };
    const Case cases[] = {
        { "1.1 Down", 3, VK_DOWN, 4, 4 },
        { "1.2 Down to the last row", 99, VK_DOWN, 100, 100 },
        { "1.3 Down past the last row, thumb stays at the end", 100, VK_DOWN, 101, 100 },
        { "1.4 and on into empty space", 101, VK_DOWN, 102, 100 },
        { "1.5 Up at row 0", 0, VK_UP, 0, 1 },
        { "1.6 Up", 7, VK_UP, 6, 6 },
        { "1.7 Page Down from 5 with 20 rows", 5, VK_NEXT, 25, 25 },
        { "1.8 Page Up from 10 stops at 0", 10, VK_PRIOR, 0, 1 },
        { "1.9 Page Up from 50", 50, VK_PRIOR, 30, 30 },
        { "1.10 Up to row 0 from 1", 1, VK_UP, 0, 1 },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        shell::scroll_vertical(shell_state(), SB_THUMBPOSITION, row.start);
        pump();
        expect_top_row(row.start);
        key(row.key);
        expect_top_row(row.expected_top);
        EXPECT_EQ(bar_position(), row.expected_thumb);
    }
}

TEST_F(Scrolling, DownFromRowZeroWaitsForTheThumb)
{
    // Given the range 1 .. n, the thumb stands at its top end for rows 0 and 1: Down
    // from row 0 sets the shared top row to 1 with the thumb already there, so the
    // panes stay; the next step measures its movement from the rows they show.
    load_lines(100);
    key(VK_DOWN);
    EXPECT_EQ(comparison().shared_top_row, 1);
    EXPECT_EQ(comparison().top_row, 0);
    key(VK_DOWN);
    expect_top_row(2);
    EXPECT_EQ(bar_position(), 2);
}

TEST_F(Scrolling, BarRequestsMoveBothPanes)
{
    load_lines(100);
    shell_state().panes.shared_visible_rows = 20;
    shell_state().panes.shared_page_rows = 20;
    struct Case {
        const char* id;
        int start;
        int code;
        int thumb;
        int expected_top;
    };
    const Case cases[] = {
        { "2.1 line down", 3, SB_LINEDOWN, 0, 4 },
        { "2.2 line up", 3, SB_LINEUP, 0, 2 },
        { "2.3 page down", 3, SB_PAGEDOWN, 0, 23 },
        { "2.4 page up", 30, SB_PAGEUP, 0, 10 },
        { "2.5 thumb released", 3, SB_THUMBPOSITION, 60, 60 },
        { "2.6 thumb dragged changes nothing", 3, SB_THUMBTRACK, 60, 3 },
        { "2.7 end of scrolling changes nothing", 3, SB_ENDSCROLL, 60, 3 },
        { "2.8 to the top", 40, SB_TOP, 0, 0 },
        { "2.9 to the bottom shows the last row at the bottom", 0, SB_BOTTOM, 0, 81 },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        shell::scroll_vertical(shell_state(), SB_THUMBPOSITION, row.start);
        pump();
        SendMessage(main(), WM_VSCROLL, make_scroll_wparam(row.code, row.thumb),
            lparam_from_handle(shell_state().windows.shared_bar));
        pump();
        expect_top_row(row.expected_top);
    }
}

TEST_F(Scrolling, DraggingTheThumbScrollsOnlyOnRelease)
{
    load_lines(100);
    HWND bar = shell_state().windows.shared_bar;
    Rect rect;
    GetClientRect(bar, &rect);
    int x = rect.width() / 2;
    int arrow = rect.width(); // the arrows are as high as the bar is wide
    ptest::mouse_press(bar, ptest::Button::Left, { x, arrow + 3 });
    ptest::mouse_move(bar, { x, arrow + 40 });
    ptest::mouse_move(bar, { x, rect.height() / 2 });
    pump();
    expect_top_row(0);
    EXPECT_EQ(bar_position(), 1);
    ptest::mouse_release(bar, ptest::Button::Left, { x, rect.height() / 2 });
    pump();
    EXPECT_GT(comparison().shared_top_row, 30);
    EXPECT_LT(comparison().shared_top_row, 70);
    expect_top_row(comparison().shared_top_row);
    EXPECT_EQ(bar_position(), comparison().shared_top_row);
}

TEST_F(Scrolling, HorizontalKeysActOnThePaneUnderThePointer)
{
    scroll_each_pane_alone();
    load_lines(10);
    struct Case {
        const char* id;
        HWND* over; // the window the pointer is moved over; null: outside the window
        bool left_pane;
    };
    const Case cases[] = {
        { "3.1 over the left pane", &shell_state().windows.pane1, true },
        { "3.2 over the right pane", &shell_state().windows.pane2, false },
        { "3.3 over title strip 1", &shell_state().windows.title1, false },
        { "3.4 over the shared bar", &shell_state().windows.shared_bar, false },
        { "3.5 outside the window", nullptr, false },
        { "3.6 over the left pane's own bar", &shell_state().windows.pane1_bar, true },
        { "3.7 over title strip 2", &shell_state().windows.title2, false },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        shell_state().panes.pane1.first_column = 5;
        shell_state().panes.pane2.first_column = 5;
        if (row.over)
            ptest::mouse_move(*row.over, { 3, 3 });
        else
            ptest::mouse_move(main(), { -40, -40 });
        pump();
        key(VK_HOME);
        EXPECT_EQ(shell_state().panes.pane1.first_column, row.left_pane ? 0 : 5);
        EXPECT_EQ(shell_state().panes.pane2.first_column, row.left_pane ? 5 : 0);
    }
}

TEST_F(Scrolling, EndThenRightGoesPastTheThumbsEnd)
{
    scroll_each_pane_alone();
    load_wide_line(300);
    ptest::mouse_move(shell_state().windows.pane2, { 10, 10 });
    // End shows the widest line's last column at the pane's right edge.
    const auto& geometry = shell_state().panes.pane2;
    int end = 300 - geometry.client_width / geometry.char_width;
    ASSERT_GT(end, 79);
    key(VK_END);
    EXPECT_EQ(shell_state().panes.pane2.first_column, end);
    EXPECT_EQ(GetScrollPos(shell_state().windows.pane2_bar, SB_CTL), end);
    EXPECT_EQ(range_end(shell_state().windows.pane2_bar), end);
    key(VK_RIGHT);
    EXPECT_EQ(shell_state().panes.pane2.first_column, end + 1);
    key(VK_RIGHT);
    EXPECT_EQ(shell_state().panes.pane2.first_column, end + 2);
    EXPECT_EQ(GetScrollPos(shell_state().windows.pane2_bar, SB_CTL), end);
    key(VK_LEFT);
    EXPECT_EQ(shell_state().panes.pane2.first_column, end + 1);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 0);

    // The pane's own bar: page right and left, and a released thumb.
    HWND bar = shell_state().windows.pane1_bar;
    auto send = [&](int code, int thumb) {
        SendMessage(shell_state().windows.pane1, WM_HSCROLL, make_scroll_wparam(code, thumb), lparam_from_handle(bar));
        pump();
    };
    send(SB_PAGERIGHT, 0);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 16);
    send(SB_THUMBTRACK, 40);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 16);
    send(SB_THUMBPOSITION, 40);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 40);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
    send(SB_PAGELEFT, 0);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 24);
    EXPECT_EQ(shell_state().panes.pane2.first_column, end + 1);
}

TEST_F(Scrolling, EachPanesBarReachesItsOwnWidestLine)
{
    // Given lines that fit the pane on the left and a long one on the right, we
    // should find End doing nothing on the left and reaching the end on the right;
    // Line numbers widen the range by their prefix.
    load(1, write_file("left.txt", "short\nlines\n"));
    load(2, write_file("right.txt", std::string(500, 'x') + "\nshort\n"));
    const auto& geometry = shell_state().panes.pane2;
    int columns = geometry.client_width / geometry.char_width;
    EXPECT_EQ(range_end(shell_state().windows.pane1_bar), 0);
    EXPECT_EQ(range_end(shell_state().windows.pane2_bar), 500 - columns);
    ptest::mouse_move(shell_state().windows.pane1, { 10, 10 });
    key(VK_END);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 0);
    SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
    pump();
    EXPECT_EQ(range_end(shell_state().windows.pane2_bar), 500 + 6 - columns);
}

TEST_F(Scrolling, ClicksOnAPanesOwnBarShiftOnlyThatPane)
{
    scroll_each_pane_alone();
    load_wide_line(300);
    HWND bar = shell_state().windows.pane1_bar;
    Rect rect;
    GetClientRect(bar, &rect);
    int middle = rect.height() / 2;
    click(bar, { rect.width() - 4, middle }); // right arrow
    EXPECT_EQ(shell_state().panes.pane1.first_column, 1);
    click(bar, { rect.width() - 4, middle });
    EXPECT_EQ(shell_state().panes.pane1.first_column, 2);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
    click(bar, { rect.width() * 3 / 4, middle }); // the trough right of the thumb
    EXPECT_EQ(shell_state().panes.pane1.first_column, 18);
    click(bar, { 4, middle }); // left arrow
    EXPECT_EQ(shell_state().panes.pane1.first_column, 17);
    EXPECT_EQ(shell_state().panes.pane2.first_column, 0);
    expect_top_row(0);
}

TEST_F(Scrolling, SidewaysTogetherMovesBothPanesToOneColumn)
{
    // Checked at start: a request on either pane, from its bar or a key, puts both
    // panes at the same column, the shorter side past its own bar's end.
    EXPECT_EQ(GetMenuState(menu(), shell::CMD_SCROLL_TOGETHER, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    load(1, write_file("left.txt", std::string(2000, 'a') + "\n"));
    load(2, write_file("right.txt", std::string(300, 'b') + "\n"));
    auto send = [&](HWND pane, HWND bar, int code, int thumb) {
        SendMessage(pane, WM_HSCROLL, make_scroll_wparam(code, thumb), lparam_from_handle(bar));
        pump();
    };
    const auto& windows = shell_state().windows;
    send(windows.pane1, windows.pane1_bar, SB_THUMBPOSITION, 1500);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 1500);
    EXPECT_EQ(shell_state().panes.pane2.first_column, 1500);
    EXPECT_EQ(GetScrollPos(windows.pane2_bar, SB_CTL), range_end(windows.pane2_bar));
    send(windows.pane2, windows.pane2_bar, SB_LINELEFT, 0);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 1499);
    EXPECT_EQ(shell_state().panes.pane2.first_column, 1499);
    EXPECT_EQ(GetScrollPos(windows.pane1_bar, SB_CTL), 1499);
    ptest::mouse_move(windows.pane2, { 10, 10 });
    key(VK_HOME);
    EXPECT_EQ(shell_state().panes.pane1.first_column, 0);
    EXPECT_EQ(shell_state().panes.pane2.first_column, 0);
    expect_top_row(0);
}

TEST_F(Scrolling, CtrlHomeAndCtrlEndGoToTheFirstAndLastLine)
{
    load_lines(200);
    ptest::mouse_move(shell_state().windows.pane1, { 10, 10 });
    shell_state().panes.pane1.first_column = 3;
    key(VK_END, KEY_CONTROL);
    int visible = shell_state().panes.shared_visible_rows;
    expect_top_row(200 - (visible - 1));
    EXPECT_EQ(bar_position(), 200 - (visible - 1));
    key(VK_HOME, KEY_CONTROL);
    expect_top_row(0);
    // Lines only: the column stays, as plain Home and End move columns alone.
    EXPECT_EQ(shell_state().panes.pane1.first_column, 3);
}

TEST_F(Scrolling, HorizontalOffsetShiftsTheText)
{
    load(1, write_file("left.txt", "abcdef\n"));
    auto before = ptest::grab_window(shell_state().windows.pane1);
    ptest::mouse_move(shell_state().windows.pane1, { 10, 10 });
    for (int i = 0; i < 6; ++i)
        key(VK_RIGHT);
    auto shifted = ptest::grab_window(shell_state().windows.pane1);
    // Past the end of the line only the background is left.
    int rh = shell_state().panes.pane1.row_height;
    bool any_text = false;
    for (int y = 0; y < rh; ++y)
        for (int x = 0; x < shifted.width; ++x)
            any_text = any_text || shifted.colour(x, y) != WHITE;
    EXPECT_FALSE(any_text);
    key(VK_HOME);
    EXPECT_EQ(ptest::grab_window(shell_state().windows.pane1).pixels, before.pixels);
}

TEST_F(Scrolling, EveryNewOffsetIsShownAlsoWhereTheThumbStays)
{
    // Past the range's end the thumb stays at its right end, so a step back to the
    // end leaves it where it was; the text must move all the same.
    load_wide_line(200);
    ptest::mouse_move(shell_state().windows.pane1, { 10, 10 });
    int end = range_end(shell_state().windows.pane1_bar);
    ASSERT_GT(end, 0);
    auto expect_shown = [&](int column) {
        EXPECT_EQ(shell_state().panes.pane1.first_column, column);
        auto shown = ptest::grab_window(shell_state().windows.pane1);
        InvalidateRect(shell_state().windows.pane1, nullptr, true);
        pump();
        EXPECT_EQ(ptest::grab_window(shell_state().windows.pane1).pixels, shown.pixels) << "column " << column;
    };
    key(VK_END);
    for (int i = 0; i < 6; ++i)
        key(VK_RIGHT);
    expect_shown(end + 6);
    key(VK_END);
    expect_shown(end);
    key(VK_RIGHT);
    key(VK_LEFT);
    expect_shown(end);

    // A step that moves nothing still repaints nothing.
    key(VK_HOME);
    auto paints = shell::pane_paint_counts(shell_state(), view::Pane::Left).paints;
    key(VK_HOME);
    key(VK_LEFT);
    EXPECT_EQ(shell::pane_paint_counts(shell_state(), view::Pane::Left).paints, paints);
    expect_shown(0);
}

TEST_F(Scrolling, VerticalStepThatMovesNothingRepaintsNothing)
{
    // Given the range 1 .. n, row 0 shows with the thumb at 1: Up there, and the end
    // of a scroll, leave every row where it is, so neither pane repaints.
    load_lines(100);
    pump();
    auto left = shell::pane_paint_counts(shell_state(), view::Pane::Left).paints;
    auto right = shell::pane_paint_counts(shell_state(), view::Pane::Right).paints;
    key(VK_UP);
    SendMessage(
        main(), WM_VSCROLL, make_scroll_wparam(SB_ENDSCROLL, 0), lparam_from_handle(shell_state().windows.shared_bar));
    pump();
    EXPECT_EQ(shell::pane_paint_counts(shell_state(), view::Pane::Left).paints, left);
    EXPECT_EQ(shell::pane_paint_counts(shell_state(), view::Pane::Right).paints, right);
    expect_top_row(0);
    EXPECT_EQ(bar_position(), 1);
}

TEST_F(Scrolling, OneLineScrollRepaintsOnlyTheUncoveredBand)
{
    load_lines(300);
    shell::scroll_vertical(shell_state(), SB_THUMBPOSITION, 10);
    pump();
    auto before = shell::pane_paint_counts(shell_state(), view::Pane::Left);
    key(VK_DOWN);
    auto after = shell::pane_paint_counts(shell_state(), view::Pane::Left);
    int visible = shell_state().panes.pane1.visible_rows;
    int rh = shell_state().panes.pane1.row_height;
    ASSERT_GT(visible, 20);
    Rect client;
    GetClientRect(shell_state().windows.pane1, &client);
    int text_bottom = client.bottom - GetSystemMetrics(SM_CYHSCROLL);
    // Rows a paint of the band from y top to the text area's bottom draws.
    auto rows_of_band = [&](int top) { return (text_bottom / rh + 1) - top / rh; };
    // First the row uncovered at the bottom, at once; then, later and without
    // erasing, the band from the third row above the last visible one.
    EXPECT_EQ(after.paints - before.paints, 2);
    EXPECT_EQ(after.rows - before.rows, rows_of_band(text_bottom - rh) + rows_of_band((visible - 3) * rh - 1));
    EXPECT_LT(after.rows - before.rows, visible / 3);
    EXPECT_EQ(after.last_rect.top, (visible - 3) * rh - 1);
    expect_top_row(11);

    // What the pane shows equals a full repaint at the new top row.
    auto scrolled = ptest::grab_window(shell_state().windows.pane1);
    InvalidateRect(shell_state().windows.pane1, nullptr, true);
    pump();
    EXPECT_EQ(ptest::grab_window(shell_state().windows.pane1).pixels, scrolled.pixels);
}

TEST_F(Scrolling, NextRepaintsThePanesRowsButNotTheirBars)
{
    std::string left;
    std::string right;
    for (int i = 1; i <= 300; ++i) {
        left += "line " + std::to_string(i) + "\n";
        right += (i % 50 ? "line " : "LINE ") + std::to_string(i) + "\n";
    }
    load_and_diff(left, right);
    SendMessage(main(), WM_COMMAND, shell::CMD_NEXT, 0);
    pump();
    ASSERT_GT(comparison().shared_top_row, 40) << "Next moved to the first difference";
    Rect client;
    GetClientRect(shell_state().windows.pane1, &client);
    EXPECT_EQ(shell::pane_paint_counts(shell_state(), view::Pane::Left).last_rect.bottom,
        client.bottom - GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(shell::pane_paint_counts(shell_state(), view::Pane::Right).last_rect.bottom,
        client.bottom - GetSystemMetrics(SM_CYHSCROLL));

    // What the panes show, bars included, equals a full repaint of both.
    auto shown1 = ptest::grab_window(shell_state().windows.pane1);
    auto shown2 = ptest::grab_window(shell_state().windows.pane2);
    InvalidateRect(shell_state().windows.pane1, nullptr, true);
    InvalidateRect(shell_state().windows.pane2, nullptr, true);
    pump();
    EXPECT_EQ(ptest::grab_window(shell_state().windows.pane1).pixels, shown1.pixels);
    EXPECT_EQ(ptest::grab_window(shell_state().windows.pane2).pixels, shown2.pixels);
}

TEST_F(Scrolling, StepsPastTheEndShowWhatAFullRepaintShows)
{
    // Given the end of the content scrolled up through the pane a step at a time,
    // with every region repainted without erasing handed back poisoned (as a real X
    // server may hand back a stale copy), we should see on every screen exactly
    // what a full repaint of the same top row draws: rows below the end empty.
    constexpr COLORREF POISON = RGB(255, 0, 255);
    restart(640, 300);
    std::string numbered;
    for (int i = 1; i <= 39; ++i)
        numbered += "line" + std::to_string(i) + "\n";
    struct Case {
        const char* id;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        { "4.1 last row a difference", numbered + "line40\n", numbered + "LINE40\n" },
        { "4.2 last row a filler on the right", numbered + "line40\n", numbered },
        { "4.3 last row a common line", "first\n" + numbered, "FIRST\n" + numbered },
    };
    auto send_bar = [&](int code, int thumb) {
        SendMessage(
            main(), WM_VSCROLL, make_scroll_wparam(code, thumb), lparam_from_handle(shell_state().windows.shared_bar));
        pump();
    };
    auto wheel = [&](int delta) {
        PostMessage(shell_state().windows.pane1, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
        pump();
    };
    auto down_arrow = [&] {
        Rect bar;
        GetClientRect(shell_state().windows.shared_bar, &bar);
        click(shell_state().windows.shared_bar, { bar.width() / 2, bar.height() - bar.width() / 2 });
    };
    struct Method {
        const char* id;
        std::function<void(int step)> step;
    };
    const Method methods[] = {
        { "Down key", [&](int) { key(VK_DOWN); } },
        { "the bar's down arrow", [&](int) { down_arrow(); } },
        { "a wheel notch", [&](int) { wheel(-120); } },
        { "a third of a notch", [&](int) { wheel(-40); } },
        { "Page Down", [&](int) { key(VK_NEXT); } },
        { "the track below the thumb", [&](int) { send_bar(SB_PAGEDOWN, 0); } },
        { "the thumb released a row on", [&](int) { send_bar(SB_THUMBPOSITION, comparison().shared_top_row + 1); } },
        { "keys, arrow and wheel mixed, some steps back",
            [&](int step) {
                switch (step % 5) {
                case 0: key(VK_DOWN); break;
                case 1: down_arrow(); break;
                case 2: key(VK_UP); break;
                case 3: wheel(-40); break;
                default:
                    key(VK_DOWN);
                    key(VK_DOWN);
                    break;
                }
            } },
    };
    struct Screen {
        int top_row;
        Image left;
        Image right;
    };
    // The first pane row (of its row height) where a fresh paint differs from a
    // screen, or -1.
    auto first_wrong_row = [this](const Image& fresh, const Image& shown) {
        if (fresh.width != shown.width || fresh.height != shown.height)
            return 0;
        for (int y = 0; y < fresh.height; ++y)
            for (int x = 0; x < fresh.width; ++x)
                if (fresh.argb(x, y) != shown.argb(x, y))
                    return y / shell_state().panes.pane1.row_height;
        return -1;
    };
    ptest::ScopedUnerasedPaintPoison poison(POISON);
    for (auto& row : cases) {
        load_and_diff(row.left, row.right);
        int rows = view::display_row_count(comparison().file1);
        int visible = shell_state().panes.pane1.visible_rows;
        ASSERT_GT(rows, visible + 2) << row.id;
        for (auto& method : methods) {
            SCOPED_TRACE(std::string(row.id) + ", by " + method.id);
            // Start with the last row just below the pane, every pixel drawn afresh.
            shell::scroll_vertical(shell_state(), SB_THUMBPOSITION, rows - visible - 1);
            pump();
            InvalidateRect(shell_state().windows.pane1, nullptr, true);
            InvalidateRect(shell_state().windows.pane2, nullptr, true);
            pump();
            std::vector<Screen> screens;
            for (int step = 0; comparison().shared_top_row <= rows && step < 4 * visible; ++step) {
                method.step(step);
                screens.push_back({ comparison().top_row, ptest::grab_window(shell_state().windows.pane1),
                    ptest::grab_window(shell_state().windows.pane2) });
            }
            ASSERT_GT(comparison().shared_top_row, rows);
            // Each screen against a full repaint of its top row, made afterwards so
            // that no repaint comes between the steps.
            for (std::size_t i = 0; i < screens.size(); ++i) {
                int top = screens[i].top_row;
                comparison().shared_top_row = top;
                comparison().top_row = top;
                comparison().top_row = top;
                InvalidateRect(shell_state().windows.pane1, nullptr, true);
                InvalidateRect(shell_state().windows.pane2, nullptr, true);
                pump();
                EXPECT_EQ(first_wrong_row(ptest::grab_window(shell_state().windows.pane1), screens[i].left), -1)
                    << "left pane after step " << i << ", top row " << top;
                EXPECT_EQ(first_wrong_row(ptest::grab_window(shell_state().windows.pane2), screens[i].right), -1)
                    << "right pane after step " << i << ", top row " << top;
            }
        }
    }
}

TEST_F(Scrolling, WheelOverAPaneScrollsBothThreeRowsANotch)
{
    load_lines(100);
    auto wheel = [&](HWND over, int delta) {
        PostMessage(over, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
        pump();
    };
    wheel(shell_state().windows.pane1, -120); // towards the user: down
    expect_top_row(3);
    wheel(shell_state().windows.pane2, -240);
    expect_top_row(9);
    wheel(shell_state().windows.pane2, -40); // a third of a notch: one row
    expect_top_row(10);
    wheel(shell_state().windows.pane1, 120 * 5);
    expect_top_row(0);
    EXPECT_EQ(bar_position(), 1);
}

TEST_F(Scrolling, VisibleRowsCountAPartlyVisibleRow)
{
    Rect client;
    GetClientRect(shell_state().windows.pane1, &client);
    int text_height = client.height() - GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(shell_state().panes.pane1.visible_rows, text_height / shell_state().panes.pane1.row_height + 1);
    EXPECT_EQ(shell_state().panes.shared_visible_rows, shell_state().panes.pane2.visible_rows);
}

} // namespace
