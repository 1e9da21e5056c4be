// SPDX-License-Identifier: MIT
// The view on engine output that no correct engine run writes (huge, negative or
// reversed ranges): every such table must still be walked, navigated, picked and
// written without an out-of-range row or an overflow. Each case here was first
// found by the view_reader_fuzz target.
#include "view/comparison/navigation.h"

#include "view/comparison/comparison.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/realign.h"
#include "view_fixture.h"

#include <climits>

using namespace view;

namespace {

class HostileOutput : public ViewTest {
protected:
    int top() const
    {
        EXPECT_EQ(comparison.top_row, comparison.shared_top_row);
        return comparison.shared_top_row;
    }
};

} // namespace

TEST_F(HostileOutput, NextAndPrevKeepTheTopRowInsideTheDisplayRows)
{
    // Given differences whose first rows lie beyond the 32-bit rows or before row 1,
    // we should move to a top row that exists (at least 0), never wrap around.
    struct Case {
        const char* id;
        const char* output;
        Direction direction;
        int top_before;
        int expected_top;
    };
    const Case cases[] = {
        { "1.1", "2147483647a1\n", Direction::Next, 0, INT32_MAX - 1 },
        { "1.2", "1a1\n2147483647a2\n3a4\n", Direction::Next, 5, INT32_MAX - 1 },
        { "1.3", "0c1\n", Direction::Prev, 3, 0 },
        { "1.4", "0c1\n", Direction::Next, -9, 0 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        set_lines(file1, { "a", "b", "c" });
        set_lines(file2, { "a", "b", "c" });
        set_tables_from_output(row.output);
        comparison.top_row = comparison.shared_top_row = row.top_before;
        go_to_difference(comparison, row.direction);
        EXPECT_EQ(top(), row.expected_top);
    }
}

TEST_F(HostileOutput, RealignmentKeepsTheFourTablesEqualInLength)
{
    // Given ranges that run backwards into negative lines, we should never let a
    // realigned record carry a marker value (-1 ends a table, -2 means no part):
    // all four tables must still end at the same index.
    const char* outputs[] = {
        "3a-4\n5a6\n",
        "1a2\n3a-4\n5a6\n7a8\n",
        "2c-3\n6a7\n",
        "0a1\n1a2\n2a3\n3a-4x>\n5a6\n6a7\n",
    };
    for (const char* output : outputs) {
        SCOPED_TRACE(output);
        std::vector<std::string> left, right;
        for (int i = 0; i < 12; ++i) {
            left.push_back(i % 4 == 1 ? "" : "l" + std::to_string(i));
            right.push_back(i % 3 == 2 ? "" : "r" + std::to_string(i));
        }
        set_lines(file1, left);
        set_lines(file2, right);
        set_tables_from_output(output);
        realign_blank_lines(comparison);
        DiffIndex size = file1.own_lines->size();
        EXPECT_EQ(file1.fillers->size(), size);
        EXPECT_EQ(file2.own_lines->size(), size);
        EXPECT_EQ(file2.fillers->size(), size);
    }
}

TEST_F(HostileOutput, ReadingKeepsTheFourTablesEqualInLength)
{
    // Given command lines whose numbers are -1 or -2 (the markers' values) or that
    // compute them, we should still get four tables with one record per command.
    const char* outputs[] = { "5a-1\n", "3d-2\n", "2c-2,-1\n", "1,2c-3\n", "4a5,3\n" };
    for (const char* output : outputs) {
        SCOPED_TRACE(output);
        set_lines(file1, { "a", "b", "c" });
        set_lines(file2, { "a", "b", "c" });
        set_tables_from_output(output);
        EXPECT_EQ(file1.own_lines->size(), 1);
        EXPECT_EQ(file1.fillers->size(), 1);
        EXPECT_EQ(file2.own_lines->size(), 1);
        EXPECT_EQ(file2.fillers->size(), 1);
    }
}

TEST_F(HostileOutput, ClickBelowTheLastRowOfTheLargestTopRowPicksNothing)
{
    // Given a difference whose first row is the last 32-bit row and the panes moved
    // there, a click a few rows further down lies past every row: no pick, no repaint.
    set_lines(file1, { "a", "b", "c" });
    set_lines(file2, { "a", "b", "c" });
    set_tables_from_output("2147483647a1\n");
    go_to_difference(comparison, Direction::Next);
    ASSERT_EQ(top(), INT32_MAX - 1);
    hooks.calls.clear();
    pick_at_row(comparison, Pane::Left, 5);
    pick_at_row(comparison, Pane::Right, 5);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(picks(), "0 0 0 0");
}

TEST_F(HostileOutput, EveryFillerRowBelongsToADifference)
{
    // Given command lines whose numbers are missing or 0 where a line must be named,
    // we should still never classify a row as a filler row of no difference: the
    // pane looks up the filler record of that difference to paint it.
    const char* outputs[] = { "1,2c\xff\n", "0c0\n", "2d\n", "0,0c1\n", "a\n1a0\n" };
    for (const char* output : outputs) {
        SCOPED_TRACE(output);
        set_lines(file1, { "a", "b", "c" });
        set_lines(file2, { "a", "b", "c" });
        set_tables_from_output(output);
        for (const FileRecord* record : { &file1, &file2 }) {
            for (LineNumber row = 0; row < display_row_count(*record); ++row) {
                RowInfo info = classify_row(*record, row);
                if (info.row_class == RowClass::Filler) {
                    EXPECT_GE(info.difference, 0) << "row " << row;
                }
            }
        }
    }
}
