// SPDX-License-Identifier: MIT
// The current difference in the window: its mark on every fill, the takes from the
// keys, Undo and Redo with their labels in the Edit menu, and undo giving back the
// tables, the pixels and the caption.
#include "shell_fixture.h"

#include "shell/brushes.h"
#include "shell/resources.h"

#include "view/comparison/current_difference.h"
#include "view/comparison/navigation.h"
#include "view/merge/takes.h"

#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr COLORREF BLACK = shell::CURRENT_MARK_COLOUR;
constexpr COLORREF LINE_CHANGE = shell::LINE_CHANGE_COLOUR;

class CurrentDifference : public ShellTest {
protected:
    // Difference 0 changes line 3 at its first character (its in-line fill stands in
    // column 0, under the mark), difference 1 adds a line after line 4 (a filler row
    // on the left), difference 2 changes the last line.
    void load_pair()
    {
        load_and_diff("one\nkeep\nfoo bar\nkeep\nkeep2\nend\n", "one\nkeep\ngoo bar\nkeep\nnew line\nkeep2\nEND\n");
        ASSERT_EQ(comparison().difference_count(), 3);
    }
    int rh() const { return shell_state().panes.pane1.row_height; }
    int cw() const { return shell_state().panes.pane1.char_width; }
    std::string caption() const { return GetWindowText(main()); }
    std::string label(int command) const { return GetMenuString(menu(), static_cast<UINT>(command), MF_BYCOMMAND); }
    bool greyed(int command) const
    {
        return GetMenuState(menu(), static_cast<UINT>(command), MF_BYCOMMAND) & MF_GRAYED;
    }
    void command(int id)
    {
        PostMessage(main(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        pump();
    }
};

TEST_F(CurrentDifference, TheMarkShowsOnEveryFillAndOnlyThere)
{
    load_pair();
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    struct Case {
        const char* id;
        int keys; // what brings the case about, in order: see below
        HWND pane;
        int row; // client row
        int x; // a pixel beside the mark, in the row's top pixel row (no text there)
        COLORREF fill; // what it shows
        bool marked;
    };
    // 1: Next (difference 0 at the top). 2: Next again (difference 1 at the top).
    // 3: Take Left of difference 1.
    const Case cases[] = {
        { "1.1 green", 1, left, 0, -3, GREEN, true },
        { "1.2 the in-line fill", 1, right, 0, shell::CURRENT_MARK_WIDTH, LINE_CHANGE, true },
        { "1.3 a difference that is not current", 1, left, 2, 0, YELLOW, false },
        { "1.4 a common line", 1, left, 1, 0, WHITE, false },
        { "2.1 yellow", 2, left, 0, -3, YELLOW, true },
        { "2.2 green beside it", 2, right, 0, -3, GREEN, true },
        { "3.1 cyan", 3, left, 0, -3, CYAN, true },
        { "3.2 the side not taken", 3, right, 0, -3, GREEN, true },
    };
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (; done < c.keys; ++done) {
            if (done < 2)
                key('N', KEY_CONTROL);
            else
                key(VK_LEFT, KEY_ALT);
        }
        auto image = ptest::grab_window(c.pane);
        int top = c.row * rh();
        int x = c.x < 0 ? image.width + c.x : c.x;
        EXPECT_EQ(image.colour(x, top), c.fill);
        for (int y = top; y < top + rh(); ++y) {
            for (int bar :
                { 0, shell::CURRENT_MARK_WIDTH - 1, image.width - shell::CURRENT_MARK_WIDTH, image.width - 1 }) {
                ASSERT_EQ(image.colour(bar, y) == BLACK, c.marked) << "x " << bar << ", y " << y;
            }
        }
    }
}

TEST_F(CurrentDifference, TheEditMenuNamesTheStepsAndGreysWhenThereAreNone)
{
    EXPECT_EQ(label(shell::CMD_UNDO), "&Undo   Ctrl+Z");
    EXPECT_TRUE(greyed(shell::CMD_UNDO));
    EXPECT_TRUE(greyed(shell::CMD_REDO));
    load_pair();
    key('N', KEY_CONTROL);
    key(VK_LEFT, KEY_ALT);
    EXPECT_EQ(label(shell::CMD_UNDO), "&Undo Take Left   Ctrl+Z");
    EXPECT_FALSE(greyed(shell::CMD_UNDO));
    EXPECT_EQ(label(shell::CMD_REDO), "&Redo   Ctrl+Shift+Z");
    EXPECT_TRUE(greyed(shell::CMD_REDO));
    command(shell::CMD_PICK_RIGHT);
    EXPECT_EQ(label(shell::CMD_UNDO), "&Undo Pick Right   Ctrl+Z");
    key('Z', KEY_CONTROL);
    EXPECT_EQ(label(shell::CMD_UNDO), "&Undo Take Left   Ctrl+Z");
    EXPECT_EQ(label(shell::CMD_REDO), "&Redo Pick Right   Ctrl+Shift+Z");
    key('Z', KEY_CONTROL);
    EXPECT_TRUE(greyed(shell::CMD_UNDO));
    EXPECT_EQ(label(shell::CMD_UNDO), "&Undo   Ctrl+Z");
    key('Z', KEY_CONTROL | KEY_SHIFT);
    key('Y', KEY_CONTROL);
    EXPECT_EQ(label(shell::CMD_UNDO), "&Undo Pick Right   Ctrl+Z");
    EXPECT_TRUE(greyed(shell::CMD_REDO));
    // A Diff starts afresh.
    key('D', KEY_CONTROL);
    EXPECT_TRUE(greyed(shell::CMD_UNDO));
    EXPECT_TRUE(greyed(shell::CMD_REDO));
}

TEST_F(CurrentDifference, CtrlBTakesBothOfOneDifferenceAndPickBothStaysForAll)
{
    load_pair();
    key('N', KEY_CONTROL);
    key('N', KEY_CONTROL);
    auto before = tables_of(comparison());
    key('B', KEY_CONTROL);
    auto after = tables_of(comparison());
    for (std::size_t table = 0; table < before.size(); ++table) {
        for (std::size_t k = 0; k < before[table].size(); ++k) {
            bool exists = !before[table][k].is_none() && !before[table][k].is_end();
            EXPECT_EQ(after[table][k].picked, k == 1 && exists ? 1 : before[table][k].picked) << table << " " << k;
        }
    }
    command(shell::CMD_PICK_BOTH);
    EXPECT_EQ(view::pick_mask(comparison(), 0), view::PICK_OWN1 | view::PICK_OWN2);
    EXPECT_EQ(view::pick_mask(comparison(), 2), view::PICK_OWN1 | view::PICK_OWN2);
}

TEST_F(CurrentDifference, GoToTheNextConflictAfterAPickIsAnOption)
{
    load_pair();
    EXPECT_FALSE(GetMenuState(menu(), shell::CMD_NEXT_CONFLICT_AFTER_PICK, MF_BYCOMMAND) & MF_CHECKED);
    key('N', KEY_CONTROL);
    key(VK_RIGHT, KEY_ALT);
    EXPECT_EQ(comparison().current_difference, 0);
    key('U', KEY_CONTROL);
    EXPECT_TRUE(GetMenuState(menu(), shell::CMD_NEXT_CONFLICT_AFTER_PICK, MF_BYCOMMAND) & MF_CHECKED);
    key('Z', KEY_CONTROL);
    key(VK_RIGHT, KEY_ALT);
    // Difference 1 is an addition, which Write does not wait for: on to 2.
    EXPECT_EQ(comparison().current_difference, 2);
    EXPECT_EQ(comparison().top_row, view::difference_row(comparison(), 2) - 1);
    EXPECT_NE(caption().find(" - difference 3 of 3"), std::string::npos) << caption();
}

// Undo of everything gives back the tables, both panes' pixels and the caption as
// they were; redo of everything the ones at the end.
TEST_F(CurrentDifference, UndoAndRedoGiveBackTablesPixelsAndCaption)
{
    load_pair();
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    key('N', KEY_CONTROL);
    struct Picture {
        std::vector<std::vector<view::DiffRecord>> tables;
        std::vector<std::uint32_t> left, right;
        std::string caption;
        bool operator==(const Picture&) const = default;
    };
    auto picture = [&] {
        return Picture { tables_of(comparison()), ptest::grab_window(left).pixels, ptest::grab_window(right).pixels,
            caption() };
    };
    Picture start = picture();
    int rh = shell_state().panes.pane1.row_height;
    // Every kind of step, none of which scrolls.
    key(VK_LEFT, KEY_ALT);
    click(right, { 20, 2 * rh + rh / 2 }); // difference 1, on the right: its line
    key('B', KEY_CONTROL);
    command(shell::CMD_PICK_LEFT);
    command(shell::CMD_UNSELECT_ALL);
    click(left, { 20, 2 * rh + rh / 2 }, ptest::Button::Left, KEY_SHIFT);
    key(VK_BACK, KEY_ALT);
    command(shell::CMD_PICK_RIGHT);
    Picture end = picture();
    ASSERT_NE(end, start);
    int steps = 0;
    while (!greyed(shell::CMD_UNDO)) {
        key('Z', KEY_CONTROL);
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_TRUE(picture() == start);
    EXPECT_EQ(caption(), start.caption);
    while (!greyed(shell::CMD_REDO))
        key('Y', KEY_CONTROL);
    EXPECT_TRUE(picture() == end);
    EXPECT_EQ(caption(), end.caption);
}

} // namespace
