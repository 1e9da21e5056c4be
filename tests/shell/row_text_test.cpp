/*
 * Checks the two steps that turn a line of bytes into the text of a row. prepare_row_text expands
 * and cuts the line; visible_row_text takes that result, drops what lies left of the first column
 * and puts the line number in front. The order matters: a first column counts prepared bytes, not
 * bytes of the line.
 */
#include "shell/row_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PreparedCase {
    const char* id;
    std::string line;
    std::string expected;
};

TEST(RowText, PrepareExpandsTabsAndDoublesAmpersands)
{
    // A tab is eight spaces whatever its column, so the "abcde" case gives 5 + 8 + 1 bytes. The
    // zero byte case passes its length, since a bare literal would end at "ab" before the call.
    const PreparedCase cases[] = {
        { "1.1 empty", "", "" },
        { "1.2 tab between letters", "a\tb", "a        b" },
        { "1.3 tab at column 5 is still eight spaces", "abcde\tf", "abcde        f" },
        { "1.4 ampersand shows as itself", "R&D", "R&&D" },
        { "1.5 control bytes copied", "a\x01\x7f" "b", "a\x01\x7f" "b" },
        { "1.6 zero byte ends the text", std::string("ab\0cd", 5), "ab" },
        { "1.7 high bytes copied", "\xe9t\xe9", "\xe9t\xe9" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(shell::prepare_row_text(row.line), row.expected);
    }
}

TEST(RowText, PrepareCutsAt255Bytes)
{
    struct Case {
        const char* id;
        std::string line;
        std::string expected;
    };
    // The cut comes after expansion: 250 letters and a tab make 258 bytes, so five spaces stay and
    // z is lost. It can split an ampersand pair, leaving one.
    const Case cases[] = {
        { "2.1 long line", std::string(300, 'x'), std::string(255, 'x') },
        { "2.2 exactly 255", std::string(255, 'y'), std::string(255, 'y') },
        { "2.3 tab reaching the limit is cut", std::string(250, 'x') + "\tz",
            std::string(250, 'x') + std::string(5, ' ') },
        { "2.4 ampersand pair reaching the limit is cut", std::string(254, 'x') + "&z",
            std::string(254, 'x') + "&" },
        { "2.5 only tabs", std::string(40, '\t'), std::string(255, ' ') },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto text = shell::prepare_row_text(row.line);
        EXPECT_EQ(text, row.expected);
        EXPECT_LE(text.size(), shell::ROW_TEXT_LIMIT);
    }
}

TEST(RowText, VisibleTextShiftsAndNumbers)
{
    struct Case {
        const char* id;
        std::string line;
        int first_column;
        bool numbers;
        int line_index;
        std::string expected;
    };
    // The number is line_index + 1, padded to six bytes; five digits still get two spaces, making
    // seven.
    const Case cases[] = {
        { "3.1 plain", "abc", 0, false, 0, "abc" },
        { "3.2 line 7", "abc", 0, true, 6, "7     abc" },
        { "3.3 empty line 12", "", 0, true, 11, "12    " },
        { "3.4 five digits", "text", 0, true, 12344, "12345  text" },
        { "3.5 offset is not applied to the number", "abcdef", 3, true, 0, "1     def" },
        { "3.6 offset without numbers", "abcdef", 3, false, 0, "def" },
        { "3.7 offset at the length leaves only the number", "abc", 3, true, 0, "1     " },
        { "3.8 offset beyond the length, no numbers", "abc", 80, false, 0, "" },
        { "3.9 offset counts prepared bytes", "\tx", 8, false, 0, "x" },
        { "3.10 ampersand after offset", "R&D", 1, false, 0, "&&D" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto prepared = shell::prepare_row_text(row.line);
        EXPECT_EQ(shell::visible_row_text(prepared, row.first_column, row.numbers, row.line_index), row.expected);
    }
}

TEST(RowText, NumberedRowIsCutAt255Bytes)
{
    // The text is already 255 bytes here, so a six-byte number pushes out its last six.
    auto prepared = shell::prepare_row_text(std::string(300, 'q'));
    auto text = shell::visible_row_text(prepared, 0, true, 99);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(0, 8), "100   qq");
    auto wide = shell::visible_row_text(prepared, 0, true, 1234567);
    EXPECT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide.substr(0, 10), "1234568  q");
}

} // namespace
