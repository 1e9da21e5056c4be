// SPDX-License-Identifier: MIT
// What the panes draw of a line: the changes inside paired lines over the green fill,
// whole lines on the grid of character columns from any first column, and pages
// that leave no row out.
#include "shell_fixture.h"

#include "shell/scrolling.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr COLORREF LINE_CHANGE = shell::LINE_CHANGE_COLOUR;

class PaneText : public ShellTest {
protected:
    int cw() const { return shell_state().panes.pane1.char_width; }
    int rh() const { return shell_state().panes.pane1.row_height; }

    /// The colour most pixels of column c of client row r have: the cell's fill,
    /// whatever its glyph covers.
    COLORREF cell_fill(const Image& image, int r, int c) const
    {
        std::map<COLORREF, int> counts;
        for (int y = r * rh(); y < (r + 1) * rh(); ++y)
            for (int x = c * cw(); x < (c + 1) * cw(); ++x)
                ++counts[image.colour(x, y)];
        auto most = counts.begin();
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it->second > most->second)
                most = it;
        return most->first;
    }

    /// The fills of columns 0 .. count - 1 of row r, one letter each: g green, c cyan,
    /// i the line-change fill, w white, ? anything else.
    std::string fills(HWND pane, int r, int count) const
    {
        auto image = ptest::grab_window(pane);
        std::string letters;
        for (int c = 0; c < count; ++c) {
            COLORREF fill = cell_fill(image, r, c);
            letters += fill == GREEN ? 'g' : fill == CYAN ? 'c' : fill == LINE_CHANGE ? 'i' : fill == WHITE ? 'w' : '?';
        }
        return letters;
    }

    /// Per column 0 .. count - 1 of client row r: 'b' where a pixel has the colour
    /// of a hidden byte's box, 't' where text is drawn, '.' where only the fill is.
    std::string boxed_columns(const Image& image, int r, int count) const
    {
        std::string letters;
        for (int c = 0; c < count; ++c) {
            COLORREF fill = cell_fill(image, r, c);
            char letter = '.';
            for (int y = r * rh(); y < (r + 1) * rh() && letter != 'b'; ++y)
                for (int x = c * cw(); x < (c + 1) * cw(); ++x) {
                    COLORREF colour = image.colour(x, y);
                    if (colour == shell::HIDDEN_BYTE_COLOUR) {
                        letter = 'b';
                        break;
                    }
                    if (colour != fill)
                        letter = 't';
                }
            letters += letter;
        }
        return letters;
    }

    /// The pixels of client row r of an image.
    std::vector<std::uint32_t> row_pixels(const Image& image, int r) const
    {
        auto begin = image.pixels.begin() + static_cast<std::ptrdiff_t>(r) * rh() * image.width;
        return { begin, begin + static_cast<std::ptrdiff_t>(rh()) * image.width };
    }

    void repaint_panes()
    {
        InvalidateRect(shell_state().windows.pane1, nullptr, true);
        InvalidateRect(shell_state().windows.pane2, nullptr, true);
        pump();
    }

    static bool is_checked(HMENU menu, int command)
    {
        return (GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
};

// Given "static void f(int a)" against "void f(int a)" and a one-character change,
// we should see the changed characters of each paired line in the line-change fill
// and every other column of the difference's rows green.
TEST_F(PaneText, ChangedCharactersOfAPairCarryTheLineChangeFill)
{
    load_and_diff("static void f(int a)\nint x = 1;\nsame\n", "void f(int a)\nint x = 2;\nsame\n");
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    EXPECT_EQ(fills(left, 0, 24), "iiiiiii" + std::string(17, 'g'));
    EXPECT_EQ(fills(right, 0, 24), std::string(24, 'g')) << "nothing of the shorter line is changed";
    EXPECT_EQ(fills(left, 1, 12), "ggggggggiggg");
    EXPECT_EQ(fills(right, 1, 12), "ggggggggiggg");
    EXPECT_EQ(fills(left, 2, 6), "wwwwww");

    // Shifted sideways, the fill moves with its characters; line numbers push it
    // right by their prefix.
    ptest::mouse_move(left, { 10, 10 });
    key(VK_RIGHT);
    key(VK_RIGHT);
    EXPECT_EQ(fills(left, 0, 10), "iiiiiggggg");
    key(VK_HOME);
    SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
    pump();
    EXPECT_EQ(fills(left, 0, 16), "ggggggiiiiiiiggg");
}

// Given the same text once paired with a changed line and once as a line the other
// file lacks (no partner, so no changes inside it), we should see the paired row
// exactly as the unpaired one, pixel for pixel, with Changes in lines off, and
// different with it on: off is the plain row.
TEST_F(PaneText, ChangesInLinesOffRestoresThePlainRows)
{
    load_and_diff("static void f(int a)\ncommon\nstatic void f(int a)\nend\n", "void f(int a)\ncommon\nend\n");
    HWND left = shell_state().windows.pane1;
    HMENU bar = menu();
    EXPECT_TRUE(is_checked(bar, shell::CMD_LINE_CHANGES)) << "on at start";
    auto on = ptest::grab_window(left);
    EXPECT_NE(row_pixels(on, 0), row_pixels(on, 2));

    key('I', KEY_CONTROL);
    EXPECT_EQ(shell_state().options.line_changes, shell::LineChanges::Hidden);
    EXPECT_FALSE(is_checked(bar, shell::CMD_LINE_CHANGES));
    auto off = ptest::grab_window(left);
    EXPECT_EQ(row_pixels(off, 0), row_pixels(off, 2));
    EXPECT_EQ(fills(left, 0, 24), std::string(24, 'g'));
    EXPECT_EQ(row_pixels(off, 1), row_pixels(on, 1)) << "a common row is not touched";

    SendMessage(main(), WM_COMMAND, shell::CMD_LINE_CHANGES, 0);
    pump();
    EXPECT_TRUE(is_checked(bar, shell::CMD_LINE_CHANGES));
    EXPECT_EQ(ptest::grab_window(left).pixels, on.pixels);
}

// A picked part shows what is chosen: cyan over the whole row, no line-change fill;
// the other side keeps its changes inside the line.
TEST_F(PaneText, PickedPartIsCyanWithoutLineChangeFill)
{
    load_and_diff("static void f(int a)\nsame\n", "void f(int x)\nsame\n");
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    click(left, { 10, rh() / 2 });
    EXPECT_EQ(fills(left, 0, 24), std::string(24, 'c'));
    EXPECT_EQ(fills(right, 0, 14), "gggggggggggigg");
    click(right, { 10, rh() / 2 });
    EXPECT_EQ(fills(right, 0, 14), std::string(14, 'c'));
    EXPECT_EQ(fills(left, 0, 8), "iiiiiiig");
}

// Given lines of two-byte, three-byte, wide and four-byte characters, we should see,
// at every first column, each drawn character exactly as at column 0 shifted by
// whole columns, and the column of a wide character cut by the left edge blank:
// no scroll position shows part of a character.
TEST_F(PaneText, ScrollingColumnByColumnNeverSplitsACharacter)
{
    const std::vector<std::string> lines = {
        "Caf\xC3\xA9 cr\xC3\xA8"
        "me br\xC3\xBB"
        "l\xC3\xA9"
        "e",
        "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA"
        " x \xE4\xBA\xA4\xE3\x81\x98\xE3\x82\x8A",
        "\xF0\x9F\x98\x80 smile \xF0\x9F\x8E\x89"
        " party",
    };
    std::string text;
    for (auto& line : lines)
        text += line + "\n";
    load(1, write_file("left.txt", text));
    HWND left = shell_state().windows.pane1;
    ptest::mouse_move(left, { 10, 10 });
    auto start = ptest::grab_window(left);
    for (int first = 1; first <= 22; ++first) {
        key(VK_RIGHT);
        ASSERT_EQ(shell_state().panes.pane1.first_column, first);
        auto image = ptest::grab_window(left);
        for (std::size_t r = 0; r < lines.size(); ++r) {
            auto cells = view::visible_cells(lines[r], 0, 100);
            for (auto& cell : cells) {
                if (cell.column + cell.width <= first)
                    continue;
                bool cut = cell.column < first;
                // Inside the cell (a pixel off each edge, where smoothing may reach).
                for (view::Column c = std::max<view::Column>(cell.column, first); c < cell.column + cell.width; ++c) {
                    for (int x = 1; x < cw() - 1; ++x) {
                        for (int y = 0; y < rh(); ++y) {
                            int shown_x = static_cast<int>(c - first) * cw() + x;
                            int at_zero_x = static_cast<int>(c) * cw() + x;
                            int yy = static_cast<int>(r) * rh() + y;
                            COLORREF want = cut ? WHITE : start.colour(at_zero_x, yy);
                            ASSERT_EQ(image.colour(shown_x, yy), want)
                                << "row " << r << ", first column " << first << ", column " << c;
                        }
                    }
                }
            }
        }
    }
}

// Given a change at column 350 of a long line, we should reach it with End and see
// it in the line-change fill; End shows the end of the longest line at the right.
TEST_F(PaneText, ChangeAtColumn350IsReachableAndVisible)
{
    std::string head = std::string(348, 'a') + " ";
    std::string tail = " " + std::string(19, 'b');
    load_and_diff(head + "X" + tail + "\nshort\n", head + "Y" + tail + "\nshort\n");
    HWND left = shell_state().windows.pane1;
    ptest::mouse_move(left, { 10, 10 });
    key(VK_END);
    const auto& geometry = shell_state().panes.pane1;
    int columns = geometry.client_width / geometry.char_width;
    int first = 370 - columns;
    ASSERT_EQ(geometry.first_column, first);
    int at = 349 - first;
    ASSERT_GE(at, 0);
    std::string expected = std::string(static_cast<std::size_t>(at), 'g') + "i"
        + std::string(static_cast<std::size_t>(columns - at - 1), 'g');
    EXPECT_EQ(fills(left, 0, columns), expected);
    // The line's last character stands in the last whole column.
    auto image = ptest::grab_window(left);
    bool ink = false;
    for (int x = (columns - 1) * cw(); x < columns * cw(); ++x)
        for (int y = 0; y < rh(); ++y)
            ink = ink || (image.colour(x, y) != GREEN && image.colour(x, y) != LINE_CHANGE);
    EXPECT_TRUE(ink);
}

// A tab after a two-byte character goes to column 8, where a run of spaces would
// put the next character; wide characters keep the columns of the lines below (the
// "ab;" after two ideographs stands where it stands after four spaces).
TEST_F(PaneText, TabsAndWideCharactersKeepTheColumnsAligned)
{
    load(1,
        write_file("left.txt",
            "\xC3\xA9\t"
            "x\n"
            "\xC3\xA9       x\n"
            "\xE6\xBC\xA2\xE5\xAD\x97"
            "ab;\n"
            "    ab;\n"));
    auto image = ptest::grab_window(shell_state().windows.pane1);
    EXPECT_EQ(row_pixels(image, 0), row_pixels(image, 1));
    for (int x = 4 * cw(); x < 7 * cw(); ++x)
        for (int y = 0; y < rh(); ++y)
            ASSERT_EQ(image.colour(x, 2 * rh() + y), image.colour(x, 3 * rh() + y)) << x << ", " << y;
    bool ideographs_inked = false;
    for (int x = 0; x < 4 * cw(); ++x)
        for (int y = 0; y < rh(); ++y)
            ideographs_inked = ideographs_inked || image.colour(x, 2 * rh() + y) != WHITE;
    EXPECT_TRUE(ideographs_inked);
}

// A zero byte ends what a pane shows of its line, and the bar's range with it.
// Given lines with zero bytes and carriage returns inside them, we should see each
// such byte as its boxed name in columns of its own and the text after it drawn,
// so that no two different lines look alike.
TEST_F(PaneText, ZeroBytesAndCarriageReturnsShowByName)
{
    struct Case {
        const char* id;
        std::string line; // the file's bytes of one line, its line feed included
        std::string columns; // b: the box's colour, t: text, .: nothing but the fill
    };
    const Case cases[] = {
        { "1 a zero byte, the text after it", std::string("ab\0cd\n", 6), "ttbbbtt..." },
        { "2 a line of one zero byte", std::string("\0\n", 2), "bbb......." },
        { "3 a carriage return inside a line", "a\rb\n", "tbbt......" },
        { "4 two of them", std::string("\r\0x\n", 4), "bbbbbt...." },
        { "5 a carriage return before the line feed is the line end", "ab\r\n", "tt........" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        load(1, write_file("left.txt", c.line + "ab\n"));
        auto image = ptest::grab_window(shell_state().windows.pane1);
        EXPECT_EQ(boxed_columns(image, 0, 10), c.columns);
        EXPECT_EQ(boxed_columns(image, 1, 10), "tt........");
    }
    // The text after a zero byte counts for the horizontal range.
    load(1, write_file("left.txt", std::string("ab\0", 3) + std::string(500, 'x') + "\nab\n"));
    int minimum = 0;
    int maximum = -1;
    GetScrollRange(shell_state().windows.pane1_bar, SB_CTL, &minimum, &maximum);
    EXPECT_GT(maximum, 400);
}

// Given lines whose only change is their line end, we should see both differ by a
// boxed name of their line end after their text; lines that differ otherwise get none.
TEST_F(PaneText, ALineEndThatAloneChangedShowsByName)
{
    load_and_diff("same\r\nother\r\nkept\n", "same\nchanged\nkept\n");
    HWND pane1 = shell_state().windows.pane1, pane2 = shell_state().windows.pane2;
    auto left = ptest::grab_window(pane1), right = ptest::grab_window(pane2);
    EXPECT_EQ(boxed_columns(left, 0, 10), "ttttbbbb..");
    EXPECT_EQ(boxed_columns(right, 0, 10), "ttttbb....");
    EXPECT_EQ(boxed_columns(left, 1, 10).substr(5), ".....");
    EXPECT_EQ(boxed_columns(right, 1, 10).substr(7), "...");

    // A last line without a line end against one with it.
    load_and_diff("a\nend", "a\nend\n");
    EXPECT_EQ(boxed_columns(ptest::grab_window(pane1), 1, 8), "tttbbb..");
    EXPECT_EQ(boxed_columns(ptest::grab_window(pane2), 1, 8), "tttbb...");
}

// Given pane heights that hold a whole number of rows and heights that do not, we
// should find every row of a long file wholly visible on exactly one page of
// Page Down from the top, and Page Up walking the same pages back.
TEST_F(PaneText, PagesVisitEveryRowExactlyOnce)
{
    constexpr int LINES = 300;
    std::string text;
    for (int i = 0; i < LINES; ++i)
        text += "row " + std::to_string(i) + "\n";
    load(1, write_file("left.txt", text));
    load(2, write_file("right.txt", text));
    bool even_seen = false;
    bool uneven_seen = false;
    for (int height = 300; height <= 300 + rh() && !(even_seen && uneven_seen); ++height) {
        MoveWindow(main(), 0, 0, 800, height, true);
        pump();
        Rect area = shell::text_area(shell_state().windows.pane1);
        int whole = std::max(1, area.height() / rh());
        bool even = area.height() % rh() == 0;
        (even ? even_seen : uneven_seen) = true;
        SCOPED_TRACE("text area " + std::to_string(area.height()) + " pixels");

        shell::scroll_vertical(shell_state(), SB_TOP, 0);
        pump();
        std::vector<int> tops;
        std::map<int, int> shown;
        while (comparison().top_row < LINES) {
            tops.push_back(comparison().top_row);
            for (int r = 0; r < whole; ++r)
                ++shown[comparison().top_row + r];
            key(VK_NEXT);
        }
        for (int row = 0; row < LINES; ++row)
            ASSERT_EQ(shown[row], 1) << "row " << row;
        for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
            ASSERT_EQ(comparison().top_row, *top + whole);
            key(VK_PRIOR);
        }
    }
    EXPECT_TRUE(even_seen);
    EXPECT_TRUE(uneven_seen);
}

} // namespace
