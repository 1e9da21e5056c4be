// SPDX-License-Identifier: MIT
// Next and Prev, and the picks.
#include "view/comparison/navigation.h"

#include "view/comparison/comparison.h"
#include "view_fixture.h"

using namespace view;

namespace {

std::vector<std::string> lines(int count, char tag)
{
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back(std::string(1, tag) + std::to_string(i));
    return result;
}

class Navigation : public ViewTest {
protected:
    // Two files of 20 lines: difference 0 changes line 1 (row 0), 1 adds two lines
    // after line 5 (rows 5-6 are left fillers), 2 deletes line 10, 3 changes lines
    // 15-16 into one line.
    void SetUp() override
    {
        ViewTest::SetUp();
        set_lines(file1, lines(20, 'a'));
        set_lines(file2, lines(20, 'b'));
        set_tables_from_output("1c1\n5a6,7\n10d11\n15,16c16\n");
    }
    void go(Direction direction, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            go_to_difference(comparison, direction);
    }
    int top() const
    {
        EXPECT_EQ(comparison.top_row, comparison.shared_top_row);
        return comparison.shared_top_row;
    }
};

} // namespace

TEST_F(Navigation, NothingWithoutTables)
{
    comparison.release_difference_tables();
    go(Direction::Next);
    go(Direction::Prev);
    EXPECT_EQ(top(), 0);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(find_difference_row(comparison, 0, Direction::Next), -1);
}

TEST_F(Navigation, NextSkipsTheDifferenceAtTheTop)
{
    // Difference 0 stands on row 0 with the panes at the top: Next goes to 1 (row 5).
    go(Direction::Next);
    EXPECT_EQ(top(), 5);
    EXPECT_EQ(hooks.calls, (std::vector<std::string> { "position 5", "repaint left erase", "repaint right erase" }));
    go(Direction::Next);
    EXPECT_EQ(top(), 11); // line 10 after two filler rows
    go(Direction::Next);
    EXPECT_EQ(top(), 16);
    hooks.calls.clear();
    go(Direction::Next); // the last difference at the top: nothing
    EXPECT_EQ(top(), 16);
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(Navigation, PrevMirrorsNext)
{
    comparison.top_row = comparison.shared_top_row = 16;
    go(Direction::Prev);
    EXPECT_EQ(top(), 11);
    go(Direction::Prev);
    EXPECT_EQ(top(), 5);
    go(Direction::Prev);
    EXPECT_EQ(top(), 0);
    hooks.calls.clear();
    go(Direction::Prev); // the first difference at the top: nothing
    EXPECT_EQ(top(), 0);
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(Navigation, PrevBelowTheLastDifferenceGoesToTheLast)
{
    comparison.top_row = comparison.shared_top_row = 19;
    go(Direction::Prev);
    EXPECT_EQ(top(), 16);
    EXPECT_EQ(find_difference_row(comparison, 19, Direction::Next), -1);
}

TEST_F(Navigation, PrevLandsWhereNextWouldOnRandomTables)
{
    std::mt19937 random(6);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        install_comparison(random_comparison(random));
        std::vector<int> forward { -1 };
        for (int row;
             (row = find_difference_row(comparison, forward.back() < 0 ? -1 : forward.back() - 1, Direction::Next))
             != -1;)
            forward.push_back(row);
        forward.erase(forward.begin());
        std::vector<int> backward;
        for (int row = 1000; (row = find_difference_row(comparison, row - 1, Direction::Prev)) != -1;)
            backward.insert(backward.begin(), row);
        EXPECT_EQ(forward, backward);
    }
}

TEST_F(Navigation, ClickOnCommonLineOrBelowChangesNothing)
{
    for (LineNumber row : { 2, 100, 39 }) {
        pick_at_row(comparison, Pane::Left, row); // row 2: common; rows 100 and 39: past the end
        pick_at_row(comparison, Pane::Right, row);
    }
    EXPECT_EQ(picks(), "0000 0000 0000 0000");
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(Navigation, ClickPicksTheRowsPart)
{
    pick_at_row(comparison, Pane::Left, 6); // row 6: a left filler row of the addition
    EXPECT_EQ(picks(), "0000 0100 0000 0000");
    EXPECT_EQ(hooks.calls, (std::vector<std::string> { "repaint left erase", "repaint right erase" }));
    pick_at_row(comparison, Pane::Right, 6); // its right lines clear the left filler flag
    EXPECT_EQ(picks(), "0000 0000 0100 0000");
    pick_at_row(comparison, Pane::Left, 6); // and back: the right lines' flag is cleared
    EXPECT_EQ(picks(), "0000 0100 0000 0000");

    // Difference 3 changes two lines into one: the right pane has a filler row on
    // row 16, facing left line 15; right line 16 stands on row 17.
    comparison.top_row = comparison.shared_top_row = 16;
    pick_at_row(comparison, Pane::Left, 0);
    EXPECT_EQ(picks(), "0001 0100 0000 0000");
    pick_at_row(comparison, Pane::Right, 0); // the right filler clears the left lines' flag
    EXPECT_EQ(picks(), "0000 0100 0000 0001");
    pick_at_row(comparison, Pane::Left, 0);
    EXPECT_EQ(picks(), "0001 0100 0000 0000");
    pick_at_row(comparison, Pane::Right, 0);
    pick_at_row(comparison, Pane::Right, 1); // the right lines keep the right filler flag
    EXPECT_EQ(picks(), "0000 0100 0001 0001");
}

TEST_F(Navigation, PickLeftThenPickRightChangesNothingOnTheRight)
{
    pick_all(comparison, Pane::Left);
    EXPECT_EQ(picks(), "1111 1111 0000 0000");
    pick_all(comparison, Pane::Right);
    EXPECT_EQ(picks(), "1111 1111 0000 0000");
    unselect_all(comparison);
    EXPECT_EQ(picks(), "0000 0000 0000 0000");
    pick_all(comparison, Pane::Right);
    EXPECT_EQ(picks(), "0000 0000 1111 1111");
}

TEST_F(Navigation, PickAllKeepsDecisionsOfTheOtherSide)
{
    pick_part(comparison, Pane::Left, 1, PartKind::Fillers); // the addition decided on the left
    pick_part(comparison, Pane::Left, 3, PartKind::OwnLines);
    pick_all(comparison, Pane::Right);
    EXPECT_EQ(picks(), "0001 0100 1010 1010");
}

TEST_F(Navigation, PicksWithoutTablesDoNothing)
{
    comparison.release_difference_tables();
    pick_all(comparison, Pane::Left);
    unselect_all(comparison);
    pick_at_row(comparison, Pane::Left, 0);
    EXPECT_TRUE(hooks.calls.empty());
}
