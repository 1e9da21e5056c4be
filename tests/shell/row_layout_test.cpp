// SPDX-License-Identifier: MIT
// Row layout on the column grid: what each row's characters are and how many
// columns each takes, from the pane's first column, with and without numbers.
#include "shell/row_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enum shell::LineNumbers;
using Columns = std::vector<std::uint8_t>;

Columns ones(std::size_t count)
{
    return Columns(count, 1);
}

Columns joined(std::initializer_list<Columns> parts)
{
    Columns all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(RowLayout, CharactersInTheirColumns)
{
    struct Case {
        const char* id;
        std::string line;
        view::Column first_column;
        shell::LineNumbers numbers;
        int line_index;
        std::string text;
        Columns columns;
    };
    const std::string cafe = "Caf\xC3\xA9";
    const std::string han = "\xE6\xBC\xA2"; // two columns
    const std::string acute = "\xCC\x81"; // combining, no column
    const Case cases[] = {
        { "1.1 empty", "", 0, Hidden, 0, "", {} },
        { "1.2 tab to the next multiple of 8", "a\tb", 0, Hidden, 0, "a       b", ones(9) },
        { "1.3 tab at column 5", "abcde\tf", 0, Hidden, 0, "abcde   f", ones(9) },
        { "1.4 tab after a two-byte character", "\xC3\xA9\tx", 0, Hidden, 0, "\xC3\xA9       x", ones(9) },
        { "1.5 ampersand shows as itself", "R&D", 0, Hidden, 0, "R&D", ones(3) },
        { "1.6 first column counts characters", cafe + "s", 3, Hidden, 0, "\xC3\xA9s", ones(2) },
        { "1.7 wide characters take two", han + "a" + han, 0, Hidden, 0, han + "a" + han, { 2, 1, 2 } },
        { "1.8 a wide character cut by the left edge leaves a blank", han + "ab", 1, Hidden, 0, " ab", ones(3) },
        { "1.9 a mark is drawn with its base", "e" + acute + "x", 0, Hidden, 0, "e" + acute + "x", { 1, 0, 1 } },
        { "1.10 an invalid byte is its Latin-1 character", "a\xE9z", 0, Hidden, 0, "a\xC3\xA9z", ones(3) },
        { "1.11 line 7 numbered", "abc", 0, Shown, 6, "7     abc", ones(9) },
        { "1.12 five digits", "text", 0, Shown, 12344, "12345  text", ones(11) },
        { "1.13 offset is not applied to the number", "abcdef", 3, Shown, 0, "1     def", ones(9) },
        { "1.14 offset past the end leaves the number", "abc", 80, Shown, 0, "1     ", ones(6) },
        { "1.15 a tab cut by the left edge keeps its visible columns", "\tx", 5, Hidden, 0, "   x", ones(4) },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto layout = shell::layout_row(row.line, row.first_column, 100, row.numbers, row.line_index);
        EXPECT_EQ(layout.text, row.text);
        EXPECT_EQ(layout.columns, row.columns);
    }
}

// Given a line far longer than the pane, we should lay out what meets the pane's
// columns from any first column, however far into the line (no cut at 255 bytes).
TEST(RowLayout, WholeLinesFromAnyColumn)
{
    std::string line = std::string(349, 'a') + "X" + std::string(2000, 'b');
    auto layout = shell::layout_row(line, 340, 20, shell::LineNumbers::Hidden, 0);
    EXPECT_EQ(layout.text, std::string(9, 'a') + "X" + std::string(10, 'b'));
    auto numbered = shell::layout_row(line, 1500, 4, shell::LineNumbers::Shown, 0);
    EXPECT_EQ(numbered.text, "1     bbbb");
    EXPECT_EQ(numbered.columns, joined({ ones(6), ones(4) }));
    EXPECT_EQ(shell::line_number_columns(9998), 6);
    EXPECT_EQ(shell::line_number_columns(12344), 7);
}

} // namespace
