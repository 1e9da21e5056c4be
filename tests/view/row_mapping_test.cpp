// SPDX-License-Identifier: MIT
// Row mapping: display rows against file lines, checked on the documented cases and
// against a naive expansion of the rows on random comparisons.
#include "view/comparison/row_mapping.h"

#include "view_fixture.h"

using namespace view;

namespace {

std::vector<std::string> numbered_lines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("line" + std::to_string(i));
    return lines;
}

// "F<k>" filler of k, "D<k>:<line>" line of difference k, "C<line>", "E" past the end.
// The panes draw a row from its line and difference alone, so a filler row must come
// with line -1 and a common line with difference -1; "?" marks a row that does not.
std::string describe(const RowInfo& info)
{
    switch (info.row_class) {
    case RowClass::Filler: return (info.line == -1 ? "F" : "?F") + std::to_string(info.difference);
    case RowClass::DifferenceLine: return "D" + std::to_string(info.difference) + ":" + std::to_string(info.line);
    case RowClass::CommonLine: return (info.difference == -1 ? "C" : "?C") + std::to_string(info.line);
    case RowClass::PastEnd: return "E";
    }
    return "?";
}

std::vector<std::string> rows_of(const FileRecord& record, int rows)
{
    std::vector<std::string> result;
    for (int row = 0; row < rows; ++row)
        result.push_back(describe(classify_row(record, row)));
    return result;
}

// The naive expansion: every filler block placed at its positions, the lines in the
// remaining rows in order, each line looked up by a plain scan of own_lines.
std::vector<std::string> expanded_rows(const FileRecord& record)
{
    std::vector<std::string> rows(static_cast<std::size_t>(display_row_count(record)), "");
    std::int64_t sum = 0;
    if (record.fillers) {
        for (DiffIndex k = 0; !(*record.fillers)[k].is_end(); ++k) {
            auto& filler = (*record.fillers)[k];
            if (filler.is_none())
                continue;
            for (std::int64_t p = filler.first + sum; p <= filler.last + sum; ++p)
                rows.at(static_cast<std::size_t>(p - 1)) = "F" + std::to_string(k);
            sum += filler.last - filler.first + 1;
        }
    }
    LineNumber line = 0;
    for (auto& row : rows) {
        if (!row.empty())
            continue;
        row = "C" + std::to_string(line);
        for (DiffIndex k = 0; record.own_lines && !(*record.own_lines)[k].is_end(); ++k) {
            auto& own = (*record.own_lines)[k];
            if (!own.is_none() && own.first <= line + 1 && line + 1 <= own.last)
                row = "D" + std::to_string(k) + ":" + std::to_string(line);
        }
        ++line;
    }
    rows.push_back("E");
    return rows;
}

} // namespace

TEST_F(ViewTest, RowsWithoutTablesAreCommonLines)
{
    set_lines(file1, numbered_lines(3));
    EXPECT_EQ(rows_of(file1, 4), (std::vector<std::string> { "C0", "C1", "C2", "E" }));
    EXPECT_EQ(row_to_line(7, std::nullopt), 7);
    update_scroll_range(comparison);
    EXPECT_EQ(hooks.calls, std::vector<std::string> { "range 1 3" });
}

TEST_F(ViewTest, AddedBlockBeforeFirstLine)
{
    set_lines(file1, numbered_lines(2));
    set_lines(file2, numbered_lines(5));
    set_tables_from_output("0a1,3\n> a\n> b\n> c\n");
    EXPECT_EQ(rows_of(file1, 6), (std::vector<std::string> { "F0", "F0", "F0", "C0", "C1", "E" }));
    EXPECT_EQ(rows_of(file2, 6), (std::vector<std::string> { "D0:0", "D0:1", "D0:2", "C3", "C4", "E" }));
}

TEST_F(ViewTest, AddedBlockAfterLastLine)
{
    set_lines(file1, numbered_lines(5));
    set_lines(file2, numbered_lines(8));
    set_tables_from_output("5a6,8\n> a\n> b\n> c\n");
    EXPECT_EQ(rows_of(file1, 9), (std::vector<std::string> { "C0", "C1", "C2", "C3", "C4", "F0", "F0", "F0", "E" }));
    update_scroll_range(comparison);
    EXPECT_EQ(hooks.calls, std::vector<std::string> { "range 1 8" });
}

TEST_F(ViewTest, TwoFillerBlocks)
{
    set_lines(file1, numbered_lines(12));
    file1.fillers = DiffTable({ { 3, 4, 0 }, { 10, 10, 0 } });
    file1.own_lines = DiffTable({ { DIFF_NONE, DIFF_NONE, 0 }, { DIFF_NONE, DIFF_NONE, 0 } });
    const std::pair<int, int> expected[]
        = { { 0, 0 }, { 1, 1 }, { 2, -1 }, { 3, -1 }, { 4, 2 }, { 10, 8 }, { 11, -1 }, { 12, 9 } };
    for (auto [row, line] : expected) {
        SCOPED_TRACE(row);
        EXPECT_EQ(row_to_line(row, file1.fillers), line);
        if (line >= 0) {
            EXPECT_EQ(line_to_row(line, file1.fillers), row);
        }
    }
    // A filler row is followed by the line its block stands before.
    EXPECT_EQ(first_line_from_row(2, file1.fillers), 2);
    EXPECT_EQ(first_line_from_row(11, file1.fillers), 9);
    EXPECT_EQ(describe(classify_row(file1, 11)), "F1");
    EXPECT_EQ(describe(classify_row(file1, 3)), "F0");
}

TEST_F(ViewTest, LocateDifferenceFindsOwnLines)
{
    set_lines(file1, numbered_lines(8));
    file1.own_lines = DiffTable({ { DIFF_NONE, DIFF_NONE, 0 }, { 3, 5, 0 } });
    file1.fillers = DiffTable({ { 1, 1, 0 }, { DIFF_NONE, DIFF_NONE, 0 } });
    for (LineNumber line : { 2, 3, 4 }) {
        auto located = locate_difference(line, file1, PartKind::OwnLines);
        EXPECT_TRUE(located.found);
        EXPECT_EQ(located.difference, 1) << line;
    }
    for (LineNumber line : { 1, 5 }) {
        auto located = locate_difference(line, file1, PartKind::OwnLines);
        EXPECT_FALSE(located.found);
        EXPECT_EQ(located.difference, -1);
    }
    EXPECT_EQ(difference_first_line(file1, 0), 1);
    EXPECT_EQ(difference_last_line(file1, 0), 0);
    EXPECT_EQ(difference_first_line(file1, 1), 3);
    EXPECT_EQ(difference_last_line(file1, 1), 5);
}

TEST_F(ViewTest, ClassifyRowMatchesNaiveExpansion)
{
    std::mt19937 random(4);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        install_comparison(random_comparison(random));
        EXPECT_EQ(display_row_count(file1), display_row_count(file2));
        for (auto* record : { &file1, &file2 }) {
            auto expected = expanded_rows(*record);
            EXPECT_EQ(rows_of(*record, static_cast<int>(expected.size())), expected);
        }
    }
}

TEST_F(ViewTest, LinesMapToTheirRowsAndRowsToTheNextLine)
{
    // Given random comparisons, line_to_row must give the row the naive expansion
    // shows a line in, and first_line_from_row the first line at or below a row.
    std::mt19937 random(8);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        install_comparison(random_comparison(random));
        for (auto* record : { &file1, &file2 }) {
            auto expected = expanded_rows(*record);
            std::vector<LineNumber> line_in_row(expected.size(), -1);
            for (std::size_t row = 0; row + 1 < expected.size(); ++row) {
                auto& text = expected[row];
                if (text[0] == 'F')
                    continue;
                line_in_row[row] = std::stoi(text.substr(text.find_first_of(":C") + 1));
                EXPECT_EQ(line_to_row(line_in_row[row], record->fillers), static_cast<LineNumber>(row));
            }
            LineNumber next_line = record->line_count;
            for (auto row = static_cast<LineNumber>(expected.size()); row-- > 0;) {
                if (line_in_row[static_cast<std::size_t>(row)] >= 0)
                    next_line = line_in_row[static_cast<std::size_t>(row)];
                EXPECT_EQ(first_line_from_row(row, record->fillers), next_line) << row;
            }
        }
    }
}

TEST_F(ViewTest, UnorderedFillersStillAnswerLikeTheWalk)
{
    // Given filler blocks out of line order, the search must still stop where a walk
    // from record 0 stops: at {8, 9} for rows 2 and 3, and past both blocks for row 10.
    set_lines(file1, numbered_lines(10));
    file1.fillers = DiffTable({ { 8, 9, 0 }, { 2, 2, 0 } });
    EXPECT_EQ(row_to_line(2, file1.fillers), 2);
    EXPECT_EQ(row_to_line(3, file1.fillers), 3);
    EXPECT_EQ(row_to_line(7, file1.fillers), -1);
    EXPECT_EQ(row_to_line(10, file1.fillers), 7);
    EXPECT_EQ(line_to_row(3, file1.fillers), 3);
    EXPECT_EQ(line_to_row(7, file1.fillers), 10);
}
