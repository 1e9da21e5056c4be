// SPDX-License-Identifier: MIT
// The merge commands through the window: Pick Both (Ctrl+B, the menus, Shift+click)
// with the colours and the merged text it gives, Next Conflict and Prev Conflict
// (Ctrl+Shift+N, Ctrl+Shift+P), and Write's line ends with Keep line ends (Ctrl+K).
#include "shell_fixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace platform;
using platform::testing::Button;
using platform::testing::FileDialogAnswers;
using platform::testing::ModalRecorder;

class Merge : public ShellTest {
protected:
    Point row_point(int r) const
    {
        return { 20, r * shell_state().panes.pane1.row_height + shell_state().panes.pane1.row_height / 2 };
    }

    void command(int id)
    {
        SendMessage(main(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        pump();
    }
};

TEST_F(Merge, PickBothShowsCyanOnBothSidesAndWritesLeftThenRight)
{
    // Left: a, a filler row, b, c, d. Right: a, X, Y, c, D.
    load_and_diff("a\nb\nc\nd\n", "a\nX\nY\nc\nD\n");
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    // Pick Both of every difference is the menu's (Ctrl+B takes both of the current one).
    command(shell::CMD_PICK_BOTH);
    EXPECT_TRUE(row_is_uniform(left, 1, CYAN));
    EXPECT_EQ(row_fill(left, 2), CYAN);
    EXPECT_EQ(row_fill(right, 1), CYAN);
    EXPECT_EQ(row_fill(right, 2), CYAN);
    EXPECT_EQ(row_fill(left, 4), CYAN);
    EXPECT_EQ(row_fill(right, 4), CYAN);
    EXPECT_EQ(row_fill(left, 3), WHITE);
    EXPECT_EQ(write_to("both.txt"), "a\nb\nX\nY\nc\nd\nD\n");

    // Unsel All clears it: the colours of no pick, and Write refuses again.
    command(shell::CMD_UNSELECT_ALL);
    EXPECT_TRUE(row_is_uniform(left, 1, YELLOW));
    EXPECT_EQ(row_fill(left, 2), GREEN);
    EXPECT_EQ(row_fill(right, 2), GREEN);
    {
        ModalRecorder recorder;
        EXPECT_EQ(write_to("none.txt"), "<none>");
        ASSERT_EQ(recorder.calls().size(), 1u);
        EXPECT_EQ(recorder.calls()[0].text, "You have unresolved difference(s) !\n2 differences still need a pick");
    }
    // The refusal brought the first difference to the top; back to the first row.
    EXPECT_EQ(comparison().top_row, 1);
    key(VK_UP);
    ASSERT_EQ(comparison().top_row, 0);

    // Shift+click picks both for the clicked difference alone; a plain click on the
    // other, then Pick Both from the Select menu, leaves that pick as it is.
    click(right, row_point(2), Button::Left, KEY_SHIFT);
    // The clicked difference is current: its rows carry the mark.
    EXPECT_TRUE(row_is_uniform_with_mark(left, 1, CYAN));
    EXPECT_EQ(row_fill(left, 2), CYAN);
    EXPECT_EQ(row_fill(right, 1), CYAN);
    EXPECT_EQ(row_fill(left, 4), GREEN);
    click(right, row_point(4));
    command(shell::CMD_PICK_BOTH);
    EXPECT_EQ(row_fill(left, 4), GREEN);
    EXPECT_EQ(row_fill(right, 4), CYAN);
    EXPECT_EQ(write_to("mixed.txt"), "a\nb\nX\nY\nc\nD\n");
}

TEST_F(Merge, ConflictKeysVisitOnlyTheUnpickedDifferences)
{
    // Differences on rows 0, 2 and 4; the middle one is picked.
    load_and_diff("a\nb\nc\nd\ne\n", "A\nb\nC\nd\nE\n");
    click(shell_state().windows.pane1, row_point(2));
    key('N', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(comparison().top_row, 4);
    key('N', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(comparison().top_row, 4);
    key('P', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(comparison().top_row, 0);
    key('N', KEY_CONTROL);
    EXPECT_EQ(comparison().top_row, 2) << "Next still visits every difference";
    command(shell::CMD_PREV_CONFLICT);
    EXPECT_EQ(comparison().top_row, 0);
    command(shell::CMD_NEXT_CONFLICT);
    EXPECT_EQ(comparison().top_row, 4);
}

TEST_F(Merge, KeepLineEndsIsOnAtStartAndKeepsEveryLine)
{
    // Keep line ends starts checked: Write writes every line as it stands in its
    // file. Unchecked, every line's text ends in CR LF.
    struct Row {
        const char* id;
        std::string left;
        std::string right;
        std::string kept; // Write with Keep line ends, after Pick Right
        std::string crlf; // and without it
    };
    const std::vector<Row> rows = {
        { "1.1 LF", "a\nb\n", "a\nB\n", "a\nB\n", "a\r\nB\r\n" },
        { "1.2 CR LF", "a\r\nb\r\n", "a\r\nB\r\n", "a\r\nB\r\n", "a\r\nB\r\n" },
        { "1.3 mixed: each line keeps its own", "a\nb\r\nc\n", "a\nb\r\nC\n", "a\nb\r\nC\n", "a\r\nb\r\nC\r\n" },
        { "1.4 a CR inside a line and an unended last line", "a\rx\nb", "a\rx\nB", "a\rx\nB", "ax\r\nB\r\n" },
    };
    EXPECT_EQ(shell_state().options.write_line_ends, view::MergedLineEnds::Kept);
    EXPECT_NE(GetMenuState(menu(), shell::CMD_KEEP_LINE_ENDS, MF_BYCOMMAND) & MF_CHECKED, 0u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        load_and_diff(row.left, row.right);
        command(shell::CMD_PICK_RIGHT);
        ASSERT_EQ(shell_state().options.write_line_ends, view::MergedLineEnds::Kept);
        EXPECT_EQ(write_to("kept.txt"), row.kept);
        key('K', KEY_CONTROL);
        EXPECT_EQ(GetMenuState(menu(), shell::CMD_KEEP_LINE_ENDS, MF_BYCOMMAND) & MF_CHECKED, 0u);
        EXPECT_EQ(write_to("plain.txt"), row.crlf) << "without the option every line ends in CR LF";
        key('K', KEY_CONTROL);
        EXPECT_NE(GetMenuState(menu(), shell::CMD_KEEP_LINE_ENDS, MF_BYCOMMAND) & MF_CHECKED, 0u);
    }
}

} // namespace
