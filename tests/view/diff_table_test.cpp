// SPDX-License-Identifier: MIT
// Reading the engine's output into the four difference tables.
#include "view/comparison/diff_table.h"

#include "view_fixture.h"

using namespace view;

namespace {

// Feeds command lines and hunk text to read_engine_output through in-memory streams and checks the
// own and filler tables it builds for both files. An index means the same difference in all four
// tables, so a side with nothing to show still takes a slot, filled with the none record. A
// terminator follows the last record and is not counted in the size. The last test builds a table
// directly and follows its row sums through edits.
const DiffRecord none { DIFF_NONE, DIFF_NONE, 0 };

// Both ends are inclusive, so range(6, 8) covers three rows and range(5, 5) one.
DiffRecord range(std::int32_t first, std::int32_t last)
{
    return { first, last, 0 };
}

struct CommandCase {
    const char* id;
    const char* line;
    DiffRecord own1, fill1, own2, fill2;
};

} // namespace

TEST(DiffTable, CommandLinesFillFourRecords)
{
    // Filler makes up the rows a side lacks. For an add or delete it starts one past the line
    // named on that side: 10d9 gives 10 to 10 in file 2. For a change it starts at the shorter
    // side's last line and spans the surplus: 7,8c12,16 has two lines against five, so three
    // filler rows, 8 to 10.
    const CommandCase cases[] = {
        { "2.1 add", "5a6,8", none, range(6, 8), range(6, 8), none },
        { "2.2 delete", "10d9", range(10, 10), none, none, range(10, 10) },
        { "2.3 change growing", "3,5c3,6", range(3, 5), range(5, 5), range(3, 6), none },
        { "2.4 change shrinking", "3,6c3,5", range(3, 6), none, range(3, 5), range(5, 5) },
        { "2.5 change of one line", "4c4", range(4, 4), none, range(4, 4), none },
        { "2.6 add before the first line", "0a1,3", none, range(1, 3), range(1, 3), none },
        { "2.7 ranges on both sides", "7,8c12,16", range(7, 8), range(8, 10), range(12, 16), none },
        { "2.8 one line against many", "2c2,4", range(2, 2), range(2, 3), range(2, 4), none },
        { "2.9 delete of a range", "4,6d3", range(4, 6), none, none, range(4, 6) },
        { "2.10 add of one line", "7a8", none, range(8, 8), range(8, 8), none },
        { "2.11 numbers past 16 bits", "70000,70002c80000", range(70000, 70002), none, range(80000, 80000),
            range(80000, 80001) },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        // The stream reads straight from this buffer, so the string must outlive it.
        std::string output = std::string(row.line) + "\n";
        std::FILE* stream = ::fmemopen(output.data(), output.size(), "r");
        auto tables = read_engine_output(stream);
        std::fclose(stream);
        ASSERT_TRUE(tables);
        // Size 1 even where the expected record is none: an absent side is still a record, not the
        // end.
        for (auto* table : { &tables->own1, &tables->fill1, &tables->own2, &tables->fill2 })
            EXPECT_EQ(table->size(), 1);
        EXPECT_EQ(tables->own1[0], row.own1);
        EXPECT_EQ(tables->fill1[0], row.fill1);
        EXPECT_EQ(tables->own2[0], row.own2);
        EXPECT_EQ(tables->fill2[0], row.fill2);
        EXPECT_TRUE(tables->own1[1].is_end() && tables->fill2[1].is_end());
    }
}

static std::optional<DiffTableSet> read_text(std::string output)
{
    // fmemopen may refuse a zero-sized buffer, so empty output is read from an empty temporary
    // file.
    std::FILE* stream = output.empty() ? std::tmpfile() : ::fmemopen(output.data(), output.size(), "r");
    auto tables = read_engine_output(stream);
    std::fclose(stream);
    return tables;
}

// The identical verdict yields no table set at all, while empty output yields a set whose tables
// hold only the terminator.
TEST(DiffTable, IdenticalVerdictGivesNoTables)
{
    EXPECT_FALSE(read_text("Files /a/x and /b/y are identical\n"));
    auto empty = read_text("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->own1.size(), 0);
    EXPECT_TRUE(empty->fill2[0].is_end());
}

TEST(DiffTable, ManyCommandsPutTheTerminatorAfterTheLast)
{
    for (int count : { 19, 20, 21, 7000 }) {
        SCOPED_TRACE(count);
        std::string output;
        for (int i = 0; i < count; ++i)
            output += std::to_string(2 * i + 1) + "c" + std::to_string(2 * i + 1) + "\n< a\n---\n> b\n";
        auto tables = read_text(output);
        ASSERT_TRUE(tables);
        EXPECT_EQ(tables->own1.size(), count);
        EXPECT_EQ(tables->fill2.size(), count);
        EXPECT_TRUE(tables->own2[count].is_end());
        // Reading well past the terminator must still report the end.
        EXPECT_TRUE(tables->own2[count + 5].is_end());
        EXPECT_EQ(tables->own2[count - 1], range(2 * count - 1, 2 * count - 1));
    }
}

TEST(DiffTable, HunkTextIsNeverTakenForCommands)
{
    // Given hunk text that starts with digits and letters after its prefix, a line of
    // any length, a Ctrl-Z, a zero byte and the missing-newline marker, we should see
    // exactly the two command lines.
    std::string long_line(5000, '7');
    // Only 1,2c1, 4a3 and 6d7 begin a line, so they alone give records. The explicit length of 12
    // keeps the bytes after the zero byte, which would otherwise end the string.
    std::string output = "1,2c1\n< 3a4\n< " + long_line + "d\n---\n> 5c6\n" + "4a3\n> 9d9\x1a\n> \x1a"
        + "12a13\n> x\\\n\\ No newline at end of file\n"
        + std::string("6d7\n< a\0"
                      "9a9\n",
            12);
    auto tables = read_text(output);
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->own1.size(), 3);
    EXPECT_EQ(tables->own1[0], range(1, 2));
    EXPECT_EQ(tables->fill2[0], range(1, 1));
    EXPECT_EQ(tables->own2[1], range(3, 3));
    EXPECT_EQ(tables->fill1[1], range(5, 5));
    EXPECT_EQ(tables->own1[2], range(6, 6));
    EXPECT_EQ(tables->fill2[2], range(8, 8));
}

TEST(DiffTable, OtherLinesAreSkipped)
{
    // Separator, verdicts other than "identical", a digit line with no command letter.
    auto tables = read_text("Binary files a and b differ\n---\n123\n2d1\n< x\n");
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->own1.size(), 1);
    EXPECT_EQ(tables->own1[0], range(2, 2));
}

TEST(DiffTable, RowSumsFollowChangedRanges)
{
    DiffTable table({ range(3, 4), none, range(10, 10) });
    EXPECT_EQ(table.rows_before(0), 0);
    EXPECT_EQ(table.rows_before(2), 2);
    EXPECT_EQ(table.rows_before(3), 3);
    // The record goes from no rows to three after sums were already read, so the total before
    // index 2 must rise from 2 to 5.
    table.set(1, 6, 8);
    EXPECT_EQ(table.rows_before(2), 5);
    // Picking sets the flag but leaves the row count alone: 2 + 3 + 1 is still 6.
    table.set_picked(2, true);
    EXPECT_EQ(table[2].picked, 1);
    EXPECT_EQ(table.rows_before(3), 6);
    table.set(5, 20, 20); // beyond the terminator: grows, but the table still ends at 3
    EXPECT_EQ(table.size(), 3);
}
