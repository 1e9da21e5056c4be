// SPDX-License-Identifier: MIT
// Selecting and copying through real mouse and key input: a drag selects and picks
// nothing, a click still picks, Shift with the caret keys selects, Ctrl+C and Copy
// Difference put the file's own bytes on the clipboard, read back through the
// platform, and a new selection becomes the primary selection.
#include "shell_fixture.h"

#include "shell/brushes.h"
#include "shell/selection.h"

#include "platform/clipboard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace platform;
using platform::testing::Button;

class Copy : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetClipboardData(CF_TEXT, "before");
        SetClipboardData(CF_PRIMARY_TEXT, "before");
    }

    HWND pane1() const { return shell_state().windows.pane1; }
    HWND pane2() const { return shell_state().windows.pane2; }

    /// The pixel at the left edge of character column c of client row r.
    Point cell(int c, int r) const
    {
        const shell::PaneState& geometry = shell_state().panes.pane1;
        return { c * geometry.char_width, r * geometry.row_height + geometry.row_height / 2 };
    }

    /// Presses at from, moves through the middle to to, releases there.
    void drag(HWND pane, Point from, Point to)
    {
        ptest::mouse_press(pane, Button::Left, from);
        ptest::mouse_move(pane, { (from.x + to.x) / 2, (from.y + to.y) / 2 + 1 });
        ptest::mouse_move(pane, to);
        ptest::mouse_release(pane, Button::Left, to);
        pump();
    }

    static std::string clipboard() { return GetClipboardData(CF_TEXT).value_or("(nothing)"); }
    static std::string primary() { return GetClipboardData(CF_PRIMARY_TEXT).value_or("(nothing)"); }

    std::vector<int> picks() const
    {
        std::vector<int> result;
        for (auto* table : { &comparison().file1.own_lines, &comparison().file2.own_lines })
            for (view::DiffIndex k = 0; *table && k < (*table)->size(); ++k)
                result.push_back((**table)[k].picked);
        return result;
    }
};

// Each case drags in the left pane from a cell to a cell (column, client row) after
// a Diff; Ctrl+C then copies what the left file holds there.
TEST_F(Copy, DragCopiesTheFilesOwnBytes)
{
    struct Case {
        const char* name;
        std::string left, right;
        int from_column, from_row, to_column, to_row;
        std::string bytes;
        bool line_numbers = false; // the columns then count from the number's six
    };
    const Case cases[] = {
        // Rows of the left pane: a1, b2, two filler rows, c3, d4.
        { "across filler rows", "a1\r\nb2\nc3\r\nd4", "a1\r\nb2\nX\nY\nc3\r\nd4", 1, 0, 1, 4, "1\r\nb2\nc" },
        { "whole CR LF lines", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", 0, 0, 0, 2, "a\r\nb\r\n" },
        { "mixed line ends, past the end", "a\nb\r\nc\n", "a\nb\r\nc\n", 0, 0, 5, 9, "a\nb\r\nc\n" },
        { "upwards", "one\ntwo\n", "one\ntwo\n", 2, 1, 1, 0, "ne\ntw" },
        // Two-byte letters, then wide characters of three bytes and two columns each.
        { "a partial UTF-8 line", "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\n", "x\n", 1, 0, 3, 0, "\xCE\xB2\xCE\xB3" },
        { "wide characters from their middle", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n", "x\n", 3, 0, 6, 0,
            "\xE6\x9C\xAC\xE8\xAA\x9E" },
        { "after line numbers", "abc\ndef\n", "abc\ndef\n", 7, 0, 8, 1, "bc\nde", true },
        { "from inside a line number", "abc\ndef\n", "abc\ndef\n", 2, 0, 7, 0, "a", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetClipboardData(CF_TEXT, "before");
        load_and_diff(c.left, c.right);
        if (c.line_numbers)
            SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
        drag(pane1(), cell(c.from_column, c.from_row), cell(c.to_column, c.to_row));
        if (c.line_numbers)
            SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
        EXPECT_EQ(primary(), c.bytes) << "a new selection is the primary selection";
        EXPECT_EQ(clipboard(), "before") << "only Ctrl+C fills the clipboard";
        key('C', KEY_CONTROL);
        EXPECT_EQ(clipboard(), c.bytes);
    }
}

// A press released where it was, or a few pixels away, picks as a click always did;
// one that moved further selects and leaves the picks alone.
TEST_F(Copy, ADragPicksNothingAndAClickStillPicks)
{
    load_and_diff("a\nb\nc\n", "a\nB\nc\n");
    ASSERT_EQ(picks(), (std::vector<int> { 0, 0 }));
    click(pane2(), cell(1, 1));
    EXPECT_EQ(picks(), (std::vector<int> { 0, 1 }));

    ptest::mouse_press(pane1(), Button::Left, cell(1, 1));
    ptest::mouse_move(pane1(), { cell(1, 1).x + shell::DRAG_DISTANCE - 1, cell(1, 1).y });
    ptest::mouse_release(pane1(), Button::Left, { cell(1, 1).x + shell::DRAG_DISTANCE - 1, cell(1, 1).y });
    pump();
    EXPECT_EQ(picks(), (std::vector<int> { 1, 0 })) << "a short move is a click";
    EXPECT_EQ(primary(), "before");

    drag(pane2(), cell(0, 1), cell(1, 1));
    EXPECT_EQ(picks(), (std::vector<int> { 1, 0 })) << "a drag picks nothing";
    EXPECT_EQ(primary(), "B");
    // The selection is drawn over the green of the row: its fill under the letter
    // (past the current difference's mark down the pane's edge).
    auto image = ptest::grab_window(pane2());
    int rh = shell_state().panes.pane2.row_height;
    EXPECT_EQ(image.colour(shell::CURRENT_MARK_WIDTH + 1, 2 * rh - 1), shell::SELECTION_COLOUR);
    EXPECT_EQ(image.colour(shell_state().panes.pane2.char_width + 1, 2 * rh - 1), GREEN);

    // A click ends the selection; Ctrl+C without one leaves the clipboard as it was.
    click(pane2(), cell(1, 1));
    EXPECT_EQ(picks(), (std::vector<int> { 0, 1 }));
    key('C', KEY_CONTROL);
    EXPECT_EQ(clipboard(), "before");
}

// Places count in the text as the pane draws it: a zero byte is a character three
// columns wide, an inner carriage return one two wide, the text after them within
// reach, and a copy takes exactly the bytes the selection covers.
TEST_F(Copy, ZeroBytesAndInnerCarriageReturnsAreSelectedAsDrawn)
{
    struct Case {
        const char* name;
        std::string left;
        int from_column, from_row, to_column, to_row;
        std::string bytes;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        // "ab", NUL in columns 2 to 4, "cd".
        { "across a zero byte", "ab\0cd\n"s, 1, 0, 6, 0, "b\0c"s },
        { "into a zero byte's right half", "ab\0cd\n"s, 0, 0, 4, 0, "ab\0"s },
        { "from after a zero byte", "x\0y\nz\n"s, 4, 0, 1, 1, "y\nz" },
        // "ab", CR in columns 2 and 3, "cd".
        { "across an inner CR", "ab\rcd\n", 1, 0, 5, 0, "b\rc" },
        { "a CR LF line's end", "ab\rcd\r\n", 0, 0, 9, 0, "ab\rcd" },
        { "a CR before the CR LF", "a\r\r\n", 0, 0, 9, 0, "a\r" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load_and_diff(c.left, c.left);
        drag(pane1(), cell(c.from_column, c.from_row), cell(c.to_column, c.to_row));
        key('C', KEY_CONTROL);
        EXPECT_EQ(clipboard(), c.bytes);
    }

    // The fill covers the zero byte and the text after it; the box shows over it in
    // the selected text's colour.
    load_and_diff("ab\0cd\n"s, "ab\0cd\n"s);
    drag(pane1(), cell(0, 0), cell(7, 0));
    auto image = ptest::grab_window(pane1());
    int cw = shell_state().panes.pane1.char_width;
    int rh = shell_state().panes.pane1.row_height;
    EXPECT_EQ(image.colour(5 * cw + 1, rh - 1), shell::SELECTION_COLOUR);
    EXPECT_EQ(image.colour(6 * cw + 1, rh - 1), shell::SELECTION_COLOUR);
    EXPECT_EQ(image.colour(2 * cw, rh / 2), shell::SELECTED_TEXT_COLOUR) << "the box's left edge";

    // The caret keys step over a box as over any character.
    load_and_diff("\0a\rb\n"s, "x\n");
    click(pane1(), cell(0, 0));
    for (const std::string& expected : { "\0"s, "\0a"s, "\0a\r"s, "\0a\rb"s }) {
        key(VK_RIGHT, KEY_SHIFT);
        EXPECT_EQ(primary(), expected);
    }
    key(VK_LEFT, KEY_SHIFT);
    EXPECT_EQ(primary(), "\0a\r"s);
}

// The caret starts at the top left of the pane clicked last; Shift with the arrows,
// Home and End moves it by characters and rows.
TEST_F(Copy, ShiftWithTheCaretKeysSelectsInThePaneClickedLast)
{
    load(1, write_file("left.txt", "abc\ndef\n"));
    load(2, write_file("right.txt", "xyz\r\nu\xC3\xBCw\r\n"));
    click(pane2(), cell(2, 1));
    struct Step {
        int key;
        std::string primary;
    };
    const Step steps[] = {
        { VK_RIGHT, "x" }, { VK_RIGHT, "xy" }, { VK_DOWN, "xyz\r\nu\xC3\xBC" }, { VK_LEFT, "xyz\r\nu" },
        { VK_END, "xyz\r\nu\xC3\xBCw" }, { VK_RIGHT, "xyz\r\nu\xC3\xBCw\r\n" }, // past the line end: the row after
        { VK_UP, "xyz\r\n" }, { VK_END, "xyz\r\nu\xC3\xBCw" }, { VK_UP, "xyz" }, // in the column it stood in
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.primary);
        key(step.key, KEY_SHIFT);
        EXPECT_EQ(primary(), step.primary);
    }
    EXPECT_EQ(comparison().top_row, 0) << "Shift with an arrow does not scroll";
    key(VK_HOME, KEY_SHIFT);
    key('C', KEY_CONTROL);
    EXPECT_EQ(clipboard(), "before") << "back at the anchor: nothing selected";
    key(VK_END, KEY_SHIFT);
    key('C', KEY_CONTROL);
    EXPECT_EQ(clipboard(), "xyz");

    // Select All takes the whole file of the pane clicked last, as it stands.
    click(pane1(), cell(0, 0));
    key('A', KEY_CONTROL);
    EXPECT_EQ(primary(), "abc\ndef\n");
    key('C', KEY_CONTROL);
    EXPECT_EQ(clipboard(), "abc\ndef\n");
}

// The panes follow the caret: down past the page, and across to a long line's end.
TEST_F(Copy, ThePanesFollowTheCaret)
{
    std::string text = std::string(300, 'x') + "\n";
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    load(1, write_file("left.txt", text));
    load(2, write_file("right.txt", text));
    click(pane1(), cell(0, 0));
    key(VK_END, KEY_SHIFT);
    const shell::PaneState& geometry = shell_state().panes.pane1;
    EXPECT_GT(geometry.first_column, 0);
    EXPECT_LE(geometry.first_column, 300);
    EXPECT_LT(300, geometry.first_column + geometry.client_width / geometry.char_width);
    // Scroll sideways together is on at start: the other pane keeps the same column.
    EXPECT_EQ(shell_state().panes.pane2.first_column, geometry.first_column);
    key(VK_HOME, KEY_SHIFT);
    EXPECT_EQ(geometry.first_column, 0);
    int page = shell_state().panes.shared_page_rows;
    for (int i = 0; i < page + 2; ++i)
        key(VK_DOWN, KEY_SHIFT);
    EXPECT_EQ(comparison().top_row, 3);
    std::size_t end = 0;
    for (int i = 0; i < page + 2; ++i)
        end = text.find('\n', end) + 1;
    EXPECT_EQ(primary(), text.substr(0, end)) << "the first page + 2 lines, whole";
}

// A drag below the rows scrolls both panes down until it ends, the selection
// growing with them.
TEST_F(Copy, ADragBelowTheRowsScrollsThePanes)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    load(1, write_file("left.txt", text));
    load(2, write_file("right.txt", text));
    Rect rows = shell::text_area(pane1());
    ptest::mouse_press(pane1(), Button::Left, cell(0, 0));
    ptest::mouse_move(pane1(), { 5, rows.bottom + 10 });
    pump_until([&] { return comparison().top_row >= 5; });
    ptest::mouse_release(pane1(), Button::Left, { 5, rows.bottom + 10 });
    pump();
    std::int32_t top = comparison().top_row;
    ptest::wait_events(3 * static_cast<int>(shell::DRAG_SCROLL_MS));
    pump();
    EXPECT_EQ(comparison().top_row, top) << "the scrolling ends with the drag";
    std::string selected = primary();
    EXPECT_EQ(text.substr(0, selected.size()), selected);
    EXPECT_GT(std::count(selected.begin(), selected.end(), '\n'), shell_state().panes.shared_page_rows);
}

// Copy Difference takes the difference at the panes' top row, on the side of the
// pane clicked last, with the file's line ends; nothing when there is none there or
// that side has only filler rows in it.
TEST_F(Copy, CopyDifferenceCopiesOneSideOfTheCurrentDifference)
{
    // Difference 0 is 2,3c2; difference 1 adds "new" after the last line.
    load_and_diff("a\nb\r\nc\r\nd\n", "a\nB\nd\nnew\n");
    key('C', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(clipboard(), "before") << "the top row is in no difference";
    key('N', KEY_CONTROL);
    key('C', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(clipboard(), "b\r\nc\r\n") << "the left side before any click";
    click(pane2(), cell(0, 0));
    key('C', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(clipboard(), "B\n");
    key('N', KEY_CONTROL);
    click(pane1(), cell(0, 0));
    key('C', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(clipboard(), "B\n") << "the left side has only filler rows there";
    click(pane2(), cell(0, 0));
    SendMessage(main(), WM_COMMAND, shell::CMD_COPY_DIFFERENCE, 0); // the Edit menu's item
    pump();
    EXPECT_EQ(clipboard(), "new\n");
    // Once a difference is current, it is the one copied wherever the panes stand.
    key('A', KEY_CONTROL);
    key('C', KEY_CONTROL);
    ASSERT_EQ(clipboard(), "a\nB\nd\nnew\n");
    key(VK_HOME, KEY_CONTROL);
    ASSERT_EQ(comparison().top_row, 0);
    key('C', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(clipboard(), "new\n") << "the current difference, not the top row's";
}

// A Diff changes what the rows show: the selection made before it is gone.
TEST_F(Copy, ADiffForgetsTheSelection)
{
    load(1, write_file("left.txt", "a\nb\nc\n"));
    load(2, write_file("right.txt", "a\nX\nY\nb\nc\n"));
    drag(pane1(), cell(0, 1), cell(0, 3));
    EXPECT_EQ(primary(), "b\nc\n");
    key('D', KEY_CONTROL);
    key('C', KEY_CONTROL);
    EXPECT_EQ(clipboard(), "before");
}

} // namespace
