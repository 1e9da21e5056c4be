// SPDX-License-Identifier: MIT
// The cache of changes in lines: what it answers per line, and that it never
// answers from lines or tables that have been replaced.
#include "view/comparison/line_changes_cache.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

namespace {

using view::ByteSpan;
using view::Pane;

class LineChangesCacheTest : public ViewTest {
protected:
    std::vector<ByteSpan> changes(Pane pane, view::DiffIndex k, view::LineNumber line)
    {
        auto spans = cache.changes_of_line(comparison, pane, k, line);
        return { spans.begin(), spans.end() };
    }
    view::LineChangesCache cache;
};

// Given a change of two lines against three, one of them inserted, we should get
// the changed bytes of the paired lines and nothing for the inserted one.
TEST_F(LineChangesCacheTest, AnswersPairedLinesOnlyOnBothSides)
{
    set_lines(comparison.file1, { "same", "static void f(int a)", "int x = 1;", "tail" });
    set_lines(comparison.file2, { "same", "void f(int a)", "// inserted line here", "int x = 2;", "tail" });
    ::set_tables_from_output(comparison,
        "2,3c2,4\n< static void f(int a)\n< int x = 1;\n---\n> void f(int a)\n"
        "> // inserted line here\n> int x = 2;\n");
    EXPECT_EQ(changes(Pane::Left, 0, 1), (std::vector<ByteSpan> { { 0, 7 } }));
    EXPECT_TRUE(changes(Pane::Right, 0, 1).empty());
    EXPECT_TRUE(changes(Pane::Right, 0, 2).empty()) << "the inserted line has no partner";
    EXPECT_EQ(changes(Pane::Left, 0, 2), (std::vector<ByteSpan> { { 8, 1 } }));
    EXPECT_EQ(changes(Pane::Right, 0, 3), (std::vector<ByteSpan> { { 8, 1 } }));
    EXPECT_TRUE(changes(Pane::Left, 0, 0).empty()) << "a line outside the difference";
    EXPECT_EQ(cache.held(), 1u);
}

TEST_F(LineChangesCacheTest, LinesOnOneSideOnlyHaveNoChanges)
{
    set_lines(comparison.file1, { "a", "b" });
    set_lines(comparison.file2, { "a", "added", "b" });
    ::set_tables_from_output(comparison, "1a2\n> added\n");
    EXPECT_TRUE(changes(Pane::Right, 0, 1).empty());
}

// Given a cache filled from one Diff, we should answer from the new lines after the
// files are reloaded and compared again into tables of the same ranges.
TEST_F(LineChangesCacheTest, StartsAfreshWhenTablesAreReplaced)
{
    set_lines(comparison.file1, { "alpha beta" });
    set_lines(comparison.file2, { "alpha gamma" });
    ::set_tables_from_output(comparison, "1c1\n< alpha beta\n---\n> alpha gamma\n");
    EXPECT_EQ(changes(Pane::Left, 0, 0), (std::vector<ByteSpan> { { 6, 4 } }));

    comparison.release_difference_tables();
    set_lines(comparison.file1, { "delta beta" });
    set_lines(comparison.file2, { "alpha beta" });
    ::set_tables_from_output(comparison, "1c1\n< delta beta\n---\n> alpha beta\n");
    EXPECT_EQ(changes(Pane::Left, 0, 0), (std::vector<ByteSpan> { { 0, 5 } }));
}

// Tables set in place without a new generation (a test or a later writer) still
// never give the answer of other ranges.
TEST_F(LineChangesCacheTest, ChecksTheRangesOfEachDifference)
{
    set_lines(comparison.file1, { "one two", "one six" });
    set_lines(comparison.file2, { "one ten", "one six!" });
    ::set_tables_from_output(comparison, "1c1\n< one two\n---\n> one ten\n");
    EXPECT_EQ(changes(Pane::Left, 0, 0), (std::vector<ByteSpan> { { 4, 3 } }));
    comparison.file1.own_lines->set(0, 2, 2);
    comparison.file2.own_lines->set(0, 2, 2);
    EXPECT_TRUE(changes(Pane::Left, 0, 0).empty());
    EXPECT_EQ(changes(Pane::Right, 0, 1), (std::vector<ByteSpan> { { 7, 1 } }));
}

} // namespace
