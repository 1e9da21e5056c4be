// SPDX-License-Identifier: MIT
#include "shell/scroll_steps.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace shell;
using namespace platform;

// Checks the vertical step arithmetic as a pure function of the request and the scroll state, with
// no window. Bar codes and virtual keys arrive through the same int parameter, so both kinds stand
// in one table.
TEST(ScrollSteps, VerticalTargets)
{
    struct Case {
        const char* id;
        int request;
        // Filled by position: top row, rows shown counting a partly visible one, rows per page,
        // thumb position, row count.
        VerticalScrollInput input;
        // nullopt means the request moves nothing, which differs from a target equal to the
        // current row, as in 1.2.
        std::optional<std::int32_t> expected;
    };
    // Only the bottom request uses the row count: 100 - (20 - 1) = 81, while 7 rows give 7 - 19 =
    // -12, held at 0. A page of 0 rows still moves by one, so 30 becomes 31.
    const Case cases[] = {
        { "1.1 line up bar", SB_LINEUP, { 5, 20, 19, 0, 100 }, 4 },
        { "1.2 Up at row 0 stays 0", VK_UP, { 0, 20, 19, 0, 100 }, 0 },
        { "1.3 line down", SB_LINEDOWN, { 5, 20, 19, 0, 100 }, 6 },
        { "1.4 Down past the last row has no upper limit", VK_DOWN, { 100, 20, 19, 0, 100 }, 101 },
        { "1.5 Page Down from 5 by the 19 rows wholly visible of 20", VK_NEXT, { 5, 20, 19, 0, 100 }, 24 },
        { "1.6 page down bar", SB_PAGEDOWN, { 5, 20, 19, 0, 100 }, 24 },
        { "1.7 Page Up from 10 stops at 0", VK_PRIOR, { 10, 20, 19, 0, 100 }, 0 },
        { "1.8 page up bar", SB_PAGEUP, { 30, 20, 19, 0, 100 }, 11 },
        { "1.8a a pane lower than one row pages by one row", VK_NEXT, { 30, 1, 0, 0, 100 }, 31 },
        { "1.9 thumb released", SB_THUMBPOSITION, { 5, 20, 19, 42, 100 }, 42 },
        { "1.10 thumb released at the top end of range 1..n", SB_THUMBPOSITION, { 5, 20, 19, 1, 100 }, 1 },
        { "1.11 thumb dragged changes nothing", SB_THUMBTRACK, { 5, 20, 19, 42, 100 }, std::nullopt },
        { "1.12 end of scrolling changes nothing", SB_ENDSCROLL, { 5, 20, 19, 42, 100 }, std::nullopt },
        { "1.13 to the top", SB_TOP, { 57, 20, 19, 0, 100 }, 0 },
        { "1.14 to the bottom shows the last row at the bottom", SB_BOTTOM, { 0, 20, 19, 0, 100 }, 81 },
        { "1.15 to the bottom of short content", SB_BOTTOM, { 3, 20, 19, 0, 7 }, 0 },
        { "1.16 unknown code", 9, { 5, 20, 19, 0, 100 }, std::nullopt },
        { "1.17 Left is not a vertical key", VK_LEFT, { 5, 20, 19, 0, 100 }, std::nullopt },
        { "1.18 no overflow at the largest row", VK_DOWN, { INT32_MAX, 20, 19, 0, 100 }, INT32_MAX },
    };
    for (auto& row : cases) {
        // Names the row in a failure message, since the loop goes on after a failed EXPECT_EQ.
        SCOPED_TRACE(row.id);
        EXPECT_EQ(vertical_target(row.request, row.input), row.expected);
    }
}

TEST(ScrollSteps, HorizontalTargets)
{
    struct Case {
        const char* id;
        int request;
        std::int32_t column;
        std::int32_t thumb;
        std::optional<std::int32_t> expected;
        // Last and defaulted, so that rows indifferent to the range can leave it out.
        std::int32_t range_max = 79;
    };
    // A page is 16 columns: 70 becomes 86, past the range end of 79, and 10 - 16 is held at 0.
    // Only End and the right end use the range, so from column 100 they move back to 79.
    const Case cases[] = {
        { "2.1 line left", SB_LINEUP, 5, 0, 4 },
        { "2.2 Left at 0 stays 0", VK_LEFT, 0, 0, 0 },
        { "2.3 Right", VK_RIGHT, 5, 0, 6 },
        { "2.4 Right beyond the bar's end", VK_RIGHT, 79, 0, 80 },
        { "2.5 page left clamps", SB_PAGEUP, 10, 0, 0 },
        { "2.6 page right", SB_PAGEDOWN, 70, 0, 86 },
        { "2.7 thumb released", SB_THUMBPOSITION, 3, 33, 33 },
        { "2.8 thumb dragged", SB_THUMBTRACK, 3, 33, std::nullopt },
        { "2.9 Home", VK_HOME, 50, 0, 0 },
        { "2.10 left end", SB_TOP, 50, 0, 0 },
        { "2.11 End", VK_END, 3, 0, 79 },
        { "2.12 right end", SB_BOTTOM, 100, 0, 79 },
        { "2.13 Page Up key is not horizontal", VK_PRIOR, 50, 0, std::nullopt },
        { "2.14 end of scrolling", SB_ENDSCROLL, 50, 0, std::nullopt },
        { "2.15 no 16-bit limit", VK_RIGHT, 32767, 0, 32768 },
        { "2.16 the 32-bit field does not overflow", VK_RIGHT, INT32_MAX, 0, INT32_MAX },
        { "2.17 End goes to the end of the bar's range", VK_END, 3, 0, 350, 350 },
        { "2.18 End on lines that all fit", VK_END, 3, 0, 0, 0 },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(horizontal_target(row.request, row.column, row.thumb, row.range_max), row.expected);
    }
}

TEST(ScrollSteps, HorizontalRangeEndsWhereTheWidestLineMeetsTheEdge)
{
    EXPECT_EQ(horizontal_range_max(400, 0, 100), 300);
    // The second argument widens the line: 400 + 6 - 100 = 306.
    EXPECT_EQ(horizontal_range_max(400, 6, 100), 306);
    EXPECT_EQ(horizontal_range_max(80, 0, 100), 0);
    // The shift is done in 64 bits because 1 << 40 would not fit an int; the result is capped to
    // the 32-bit range.
    EXPECT_EQ(horizontal_range_max(std::int64_t { 1 } << 40, 0, 100), INT32_MAX);
}

} // namespace
