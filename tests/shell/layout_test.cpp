// SPDX-License-Identifier: MIT
#include "shell/layout.h"

#include <gtest/gtest.h>

namespace {

using shell::ChildGeometry;

TEST(Layout, StartupSplitsOddWidthAroundTheBar)
{
    // Given a 101-pixel client and a 17-pixel bar, the start-up halves are 50 and
    // the panes trunc(50 - 8.5) = 41 wide, pane 2 at trunc(50 + 8.5) = 58.
    auto layout = shell::startup_layout(101, 300, 17);
    EXPECT_EQ(layout.title1, (ChildGeometry { 0, 0, 50, 17 }));
    EXPECT_EQ(layout.title2, (ChildGeometry { 50, 0, 50, 17 }));
    EXPECT_EQ(layout.pane1, (ChildGeometry { 0, 17, 41, 283 }));
    EXPECT_EQ(layout.shared_bar, (ChildGeometry { 41, 17, 17, 283 }));
    EXPECT_EQ(layout.pane2, (ChildGeometry { 58, 17, 41, 283 }));
}

TEST(Layout, ResizeHalvesTheDifferences)
{
    // The same width at a resize gives (101 - 17) * 0.5 = 42 and (101 + 17) * 0.5 = 59.
    auto layout = shell::resize_layout(101, 300, 17);
    EXPECT_EQ(layout.shared_bar, (ChildGeometry { 42, 17, 17, 283 }));
    EXPECT_EQ(layout.pane1, (ChildGeometry { 0, 17, 42, 283 }));
    EXPECT_EQ(layout.pane2, (ChildGeometry { 59, 17, 42, 283 }));
    EXPECT_EQ(layout.title1, (ChildGeometry { 0, 0, 50, 17 }));
    EXPECT_EQ(layout.title2, (ChildGeometry { 50, 0, 50, 17 }));
}

TEST(Layout, TableOfWidths)
{
    struct Case {
        const char* id;
        int width;
        int bar;
        int start_pane, start_pane2_x, resize_pane, resize_pane2_x, half;
    };
    // In 1.5 the start-up half is 8, and 8 - 8.5 = -0.5 truncates towards zero to 0, not down to
    // -1; pane 2 lands at trunc(16.5) = 16, where a resize gives (17 + 17) * 0.5 = 17.
    const Case cases[] = {
        { "1.1 even width, even bar", 100, 14, 43, 57, 43, 57, 50 },
        { "1.2 even width, odd bar", 100, 17, 41, 58, 41, 58, 50 },
        { "1.3 odd width, even bar", 801, 14, 393, 407, 393, 407, 400 },
        { "1.4 wide window", 1920, 17, 951, 968, 951, 968, 960 },
        { "1.5 width equals the bar", 17, 17, 0, 16, 0, 17, 8 },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto start = shell::startup_layout(row.width, 200, row.bar);
        EXPECT_EQ(start.pane1.width, row.start_pane);
        EXPECT_EQ(start.pane2.x, row.start_pane2_x);
        EXPECT_EQ(start.title2.x, row.half);
        auto resized = shell::resize_layout(static_cast<std::uint16_t>(row.width), 200, row.bar);
        EXPECT_EQ(resized.pane1.width, row.resize_pane);
        EXPECT_EQ(resized.pane2.x, row.resize_pane2_x);
        // The bar starts where pane 1 ends, so one column serves as pane width and bar position.
        EXPECT_EQ(resized.shared_bar.x, row.resize_pane);
        EXPECT_EQ(resized.title1.width, row.half);
    }
}

TEST(Layout, TheOverviewStripTakesHalfFromEachPane)
{
    // Given the widths of the table above, the strip must stand right of the bar and
    // left of pane 2, each pane 5 pixels narrower, pane 2's right edge unmoved.
    const int widths[] = { 100, 101, 801, 1920 };
    for (int width : widths) {
        for (bool resize : { false, true }) {
            SCOPED_TRACE(std::to_string(width) + (resize ? " resize" : " start"));
            auto layout_of = [&](int overview) {
                return resize ? shell::resize_layout(static_cast<std::uint16_t>(width), 200, 17, overview)
                              : shell::startup_layout(width, 200, 17, overview);
            };
            auto plain = layout_of(0);
            auto with = layout_of(shell::OVERVIEW_WIDTH);
            EXPECT_EQ(with.pane1.width, plain.pane1.width - 5);
            EXPECT_EQ(with.pane2.width, plain.pane2.width - 5);
            EXPECT_EQ(with.shared_bar.x, with.pane1.width);
            EXPECT_EQ(with.overview, (ChildGeometry { with.shared_bar.x + 17, 17, shell::OVERVIEW_WIDTH, 183 }));
            EXPECT_EQ(with.pane2.x, with.overview.x + shell::OVERVIEW_WIDTH);
            EXPECT_EQ(with.pane2.x + with.pane2.width, plain.pane2.x + plain.pane2.width);
            EXPECT_EQ(with.title1, plain.title1);
            EXPECT_EQ(with.title2, plain.title2);
        }
    }
    // Too narrow a window leaves the panes no width.
    EXPECT_EQ(shell::startup_layout(17, 200, 17, shell::OVERVIEW_WIDTH).pane1.width, 0);
}

TEST(Layout, ResizeNarrowerThanTheBarWrapsAsUnsigned16Bit)
{
    // cx - b is an unsigned 16-bit difference: 10 - 17 wraps to 65529, halved 32764.
    auto layout = shell::resize_layout(10, 100, 17);
    EXPECT_EQ(layout.pane1.width, 32764);
    EXPECT_EQ(layout.shared_bar.x, 32764);
    // The sum does not wrap: 10 + 17 = 27, halved and truncated to 13.
    EXPECT_EQ(layout.pane2.x, 13);
}

} // namespace
