// SPDX-License-Identifier: MIT
// The comparison object: a fresh one is the start state, and two of them live side
// by side in one process without touching each other.
#include "view/comparison/comparison.h"

#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view_fixture.h"

#include "argument_vector.h"

using namespace view;

namespace {

// Two comparisons, each shown in its own recording window, on files in the
// fixture's directory; the engine's output goes to a directory of its own.
class TwoComparisons : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        other.set_window_hooks(&other_hooks);
    }

    // Loads both texts into target and runs a Diff there as the shell's command does.
    void diff(Comparison& target, const std::string& name, std::string_view text1, std::string_view text2)
    {
        ASSERT_EQ(install_file(target, Pane::Left, dir.write(name + "1", text1)), LoadResult::Loaded);
        ASSERT_EQ(install_file(target, Pane::Right, dir.write(name + "2", text2)), LoadResult::Loaded);
        run_comparison(target, target.file1.path, target.file2.path);
        update_scroll_range(target);
        ASSERT_TRUE(target.has_difference_tables());
    }

    RunTemporaryDirectory tmp_dir;
    RecordingHooks other_hooks;
    Comparison other;
};

} // namespace

TEST(Comparison, FreshObjectIsTheStartState)
{
    Comparison fresh;
    for (auto* record : { &fresh.file1, &fresh.file2 }) {
        EXPECT_EQ(record->line_count, -1);
        EXPECT_TRUE(record->path.empty());
        EXPECT_FALSE(record->lines || record->own_lines || record->fillers);
    }
    EXPECT_EQ(fresh.top_row, 0);
    EXPECT_EQ(fresh.shared_top_row, 0);
    EXPECT_EQ(fresh.compress_spaces_on, CompressSpaces::Off);
    EXPECT_EQ(fresh.window_hooks(), nullptr);
    EXPECT_FALSE(fresh.has_difference_tables());
    EXPECT_TRUE(fresh.tables_consistent());
    // Steps on a fresh comparison do nothing, and ask nothing of a window it lacks.
    go_to_difference(fresh, Direction::Next);
    pick_all(fresh, Pane::Left);
    pick_at_row(fresh, Pane::Right, 0);
    EXPECT_EQ(fresh.top_row, 0);
}

TEST_F(TwoComparisons, DiffNextAndPicksStayInTheirOwnComparison)
{
    // Given two comparisons of different files, each with its own Diff, we should
    // find that Next, picks and Unsel All in one leave the other's tables, picks,
    // top rows and window untouched.
    diff(comparison, "a", "1\n2\n3\n4\n5\n6\n", "1\nTWO\n3\n4\nFIVE\n6\n");
    diff(other, "b", "x\ny\n", "x\nY\nz\n");
    EXPECT_EQ(hooks.calls, (std::vector<std::string> { "repaint left erase", "repaint right erase", "range 1 6" }));
    EXPECT_EQ(
        other_hooks.calls, (std::vector<std::string> { "repaint left erase", "repaint right erase", "range 1 3" }));
    EXPECT_EQ(file1.own_lines->size(), 2);
    EXPECT_EQ(other.file1.own_lines->size(), 1);

    const std::string other_before = ::picks(other);
    other_hooks.calls.clear();
    go_to_difference(comparison, Direction::Next);
    pick_all(comparison, Pane::Left);
    pick_at_row(comparison, Pane::Right, 0); // row 1: the right part of difference 0
    EXPECT_EQ(comparison.top_row, 1);
    EXPECT_EQ(picks(), "01 11 10 00");
    EXPECT_EQ(::picks(other), other_before);
    EXPECT_EQ(other.top_row, 0);
    EXPECT_EQ(other.shared_top_row, 0);
    EXPECT_TRUE(other_hooks.calls.empty());

    // And the other way round.
    hooks.calls.clear();
    pick_all(other, Pane::Right);
    EXPECT_EQ(::picks(other), "0 0 1 1");
    unselect_all(other);
    EXPECT_EQ(picks(), "01 11 10 00");
    EXPECT_TRUE(hooks.calls.empty());
}
