// SPDX-License-Identifier: MIT
// Navigation and picks through the shell: Next and Prev from the keys, the menu bar
// and the context menu; picks from left clicks and the context menu; the colours
// the panes show for them.
#include "shell_fixture.h"

#include "shell/scrolling.h"

#include <string>
#include <vector>

namespace {

using namespace platform;
using platform::testing::Button;
using platform::testing::ModalRecorder;

class Picks : public ShellTest {
protected:
    // A point in client row r of a pane.
    Point row_point(int r) const
    {
        return { 20, r * shell_state().panes.pane1.row_height + shell_state().panes.pane1.row_height / 2 };
    }

    // Opens the pane's context menu and chooses command there.
    void context_command(HWND pane, int command)
    {
        ModalRecorder recorder;
        recorder.choose_popup_command(command);
        click(pane, row_point(0), Button::Right);
        ASSERT_EQ(recorder.calls().size(), 1u);
    }

    static std::vector<int> flags(const std::optional<view::DiffTable>& table)
    {
        std::vector<int> result;
        for (view::DiffIndex k = 0; k < table->size(); ++k)
            result.push_back((*table)[k].picked);
        return result;
    }
};

TEST_F(Picks, NextAndPrevDoNothingBeforeARunOrForIdenticalFiles)
{
    load(1, write_file("a.txt", "1\n2\n3\n"));
    load(2, write_file("b.txt", "1\nX\n3\n"));
    key('N', KEY_CONTROL);
    EXPECT_EQ(comparison().shared_top_row, 0);
    load(2, path_in_directory("a.txt"));
    key('D', KEY_CONTROL);
    key('N', KEY_CONTROL);
    key('P', KEY_CONTROL);
    EXPECT_EQ(comparison().shared_top_row, 0);
}

TEST_F(Picks, NextAndPrevFromKeysMenuBarAndContextMenu)
{
    // Differences start on rows 0 (1c1), 3 (4a5,6: two filler rows on the left) and 8.
    load_and_diff("a\nb\nc\nd\ne\nf\ng\nh\n", "A\nb\nc\nd\nnew1\nnew2\ne\nf\nG\nh\n");
    ASSERT_TRUE(comparison().file1.own_lines.has_value());
    ASSERT_EQ(comparison().file1.own_lines->size(), 3);
    // Difference 0 is at the top already: Next goes to difference 1.
    key('N', KEY_CONTROL);
    EXPECT_EQ(comparison().shared_top_row, 4);
    EXPECT_EQ(comparison().top_row, 4);
    EXPECT_EQ(GetScrollPos(shell_state().windows.shared_bar, SB_CTL), 4);
    SendMessage(main(), WM_COMMAND, shell::CMD_NEXT, 0); // menu bar Search > Next
    pump();
    EXPECT_EQ(comparison().shared_top_row, 8);
    key('N', KEY_CONTROL); // at the last difference
    EXPECT_EQ(comparison().shared_top_row, 8);
    context_command(shell_state().windows.pane2, shell::CMD_PREV);
    EXPECT_EQ(comparison().shared_top_row, 4);
    key('P', KEY_CONTROL);
    EXPECT_EQ(comparison().shared_top_row, 0);
    key('P', KEY_CONTROL); // at the first difference
    EXPECT_EQ(comparison().shared_top_row, 0);
    context_command(shell_state().windows.pane1, shell::CMD_NEXT);
    EXPECT_EQ(comparison().shared_top_row, 4);

    // Below the last difference's first row, Prev goes back to the last difference.
    key('N', KEY_CONTROL);
    key(VK_DOWN);
    key(VK_DOWN);
    ASSERT_EQ(comparison().top_row, 10);
    key('P', KEY_CONTROL);
    EXPECT_EQ(comparison().shared_top_row, 8);
    EXPECT_EQ(comparison().top_row, 8);
}

TEST_F(Picks, ClickOnACommonLineOrBelowTheContentChangesNothing)
{
    load_and_diff("a\nb\nc\n", "a\nB\nc\n");
    auto left = shell::pane_paint_counts(shell_state(), view::Pane::Left).paints;
    auto right = shell::pane_paint_counts(shell_state(), view::Pane::Right).paints;
    click(shell_state().windows.pane1, row_point(0));
    click(shell_state().windows.pane2, row_point(2));
    click(shell_state().windows.pane1, row_point(12));
    EXPECT_EQ(flags(comparison().file1.own_lines), (std::vector<int> { 0 }));
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 0 }));
    EXPECT_EQ(shell::pane_paint_counts(shell_state(), view::Pane::Left).paints, left);
    EXPECT_EQ(shell::pane_paint_counts(shell_state(), view::Pane::Right).paints, right);
}

TEST_F(Picks, ClicksPickOneSideAndClearTheOther)
{
    // 2c2,3: the left side has a filler row (row 1) before its one line b (row 2);
    // 3a5: an addition, with a left filler row at row 4.
    load_and_diff("a\nb\nc\n", "a\nX\nY\nc\nadded\n");
    ASSERT_EQ(comparison().file1.own_lines->size(), 2);
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;

    click(left, row_point(2)); // left line of the change
    click(left, row_point(1)); // left filler row of the change
    EXPECT_EQ(flags(comparison().file1.own_lines), (std::vector<int> { 1, 0 }));
    EXPECT_EQ(flags(comparison().file1.fillers), (std::vector<int> { 1, 0 }));

    // The right lines of the change clear the left lines and the left filler flag.
    click(right, row_point(2));
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 1, 0 }));
    EXPECT_EQ(flags(comparison().file1.own_lines), (std::vector<int> { 0, 0 }));
    EXPECT_EQ(flags(comparison().file1.fillers), (std::vector<int> { 0, 0 }));

    // The left filler row of the addition sets that flag and clears the right lines.
    click(right, row_point(4));
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 1, 1 }));
    click(left, row_point(4));
    EXPECT_EQ(flags(comparison().file1.fillers), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 1, 0 }));
}

TEST_F(Picks, PickedPartsShowCyan)
{
    // Left: a, a filler row, b, c. Right: a, X, Y, c.
    load_and_diff("a\nb\nc\n", "a\nX\nY\nc\n");
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    click(left, row_point(2));
    // The clicked difference is current from then on: its rows carry the mark.
    EXPECT_EQ(row_fill(left, 2), CYAN);
    EXPECT_TRUE(row_is_uniform_with_mark(left, 1, YELLOW));
    EXPECT_EQ(row_fill(right, 1), GREEN);
    EXPECT_EQ(row_fill(right, 2), GREEN);
    click(left, row_point(1));
    EXPECT_TRUE(row_is_uniform_with_mark(left, 1, CYAN));

    // Scrolling changes neither the colours nor the picks (from row 0 the first
    // Down waits for the thumb, the second moves the view two rows).
    key(VK_DOWN);
    key(VK_DOWN);
    ASSERT_EQ(comparison().top_row, 2);
    EXPECT_EQ(row_fill(left, 0), CYAN);
    EXPECT_EQ(row_fill(left, 1), WHITE);
    EXPECT_EQ(row_fill(right, 0), GREEN);
    EXPECT_EQ(row_fill(right, 1), WHITE);
    key(VK_UP);
    key(VK_UP);
    ASSERT_EQ(comparison().top_row, 0);
    EXPECT_TRUE(row_is_uniform_with_mark(left, 1, CYAN));
    EXPECT_EQ(row_fill(left, 2), CYAN);
    EXPECT_EQ(row_fill(right, 1), GREEN);
    EXPECT_EQ(flags(comparison().file1.own_lines), (std::vector<int> { 1 }));
    EXPECT_EQ(flags(comparison().file1.fillers), (std::vector<int> { 1 }));
}

TEST_F(Picks, PickAllAndUnselectAllFromTheContextMenu)
{
    // An addition (1a2), a deletion (3d3) and a change (5c5); the right-hand parts
    // stand on rows 1, 3 (a filler row) and 5.
    load_and_diff("a\nb\nc\nd\ne\n", "a\nnew\nb\nd\nE\n");
    ASSERT_EQ(comparison().file1.own_lines->size(), 3);

    context_command(shell_state().windows.pane2, shell::CMD_PICK_LEFT); // from the right pane
    EXPECT_EQ(flags(comparison().file1.own_lines), (std::vector<int> { 1, 1, 1 }));
    EXPECT_EQ(flags(comparison().file1.fillers), (std::vector<int> { 1, 1, 1 }));
    context_command(shell_state().windows.pane1, shell::CMD_PICK_RIGHT);
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ(flags(comparison().file2.fillers), (std::vector<int> { 0, 0, 0 }));

    context_command(shell_state().windows.pane1, shell::CMD_UNSELECT_ALL);
    EXPECT_EQ(flags(comparison().file1.own_lines), (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ(flags(comparison().file1.fillers), (std::vector<int> { 0, 0, 0 }));
    context_command(shell_state().windows.pane1, shell::CMD_PICK_RIGHT);
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 1, 1, 1 }));
    EXPECT_EQ(flags(comparison().file2.fillers), (std::vector<int> { 1, 1, 1 }));
    for (int r : { 1, 3, 5 })
        EXPECT_EQ(row_fill(shell_state().windows.pane2, r), CYAN) << r;
}

TEST_F(Picks, MenuBarPicksActLikeTheContextMenu)
{
    load_and_diff("a\nb\n", "a\nB\n");
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0);
    pump();
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 1 }));
    SendMessage(main(), WM_COMMAND, shell::CMD_UNSELECT_ALL, 0);
    pump();
    EXPECT_EQ(flags(comparison().file2.own_lines), (std::vector<int> { 0 }));
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    EXPECT_EQ(flags(comparison().file1.own_lines), (std::vector<int> { 1 }));
    EXPECT_EQ(row_fill(shell_state().windows.pane1, 1), CYAN);
}

} // namespace
