// SPDX-License-Identifier: MIT
// Screens: which screen a rectangle is on, and each screen's whole and available
// rectangles. ThreeScreens runs on an offscreen platform of three screens, one left
// of the primary and one above it (three_screens.json; ctest sets it up). That
// platform orders its screens by name and takes the first for the primary one.
#include "platform/platform.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

// The screen's whole rectangle, or nothing for no screen.
std::optional<Rect> monitor_rect(HMONITOR monitor)
{
    MonitorInfo info;
    if (!GetMonitorInfo(monitor, &info))
        return std::nullopt;
    return info.monitor;
}

} // namespace

TEST(Screens, PrimaryScreenHoldsItsWorkArea)
{
    HMONITOR primary = MonitorFromRect(nullptr, MONITOR_DEFAULTTONULL);
    ASSERT_NE(primary, nullptr);
    MonitorInfo info;
    ASSERT_TRUE(GetMonitorInfo(primary, &info));
    EXPECT_TRUE(info.primary);
    EXPECT_GT(info.work.width(), 0);
    EXPECT_GT(info.work.height(), 0);
    EXPECT_TRUE(info.work.left >= info.monitor.left && info.work.top >= info.monitor.top
        && info.work.right <= info.monitor.right && info.work.bottom <= info.monitor.bottom);
    // A rectangle on no screen: as the flags say.
    Rect far { 100000, 100000, 100100, 100100 };
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTOPRIMARY), primary);
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST), primary);
    EXPECT_FALSE(GetMonitorInfo(nullptr, &info));
    int unrelated = 0;
    EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(&unrelated), &info)) << "no screen of ours";
}

TEST(ThreeScreens, RectangleGoesToTheScreenHoldingMostOfIt)
{
    if (QGuiApplication::screens().size() != 3)
        GTEST_SKIP() << "needs the three-screen offscreen platform of three_screens.json";
    const Rect primary { 0, 0, 1920, 1080 };
    const Rect left { -1280, 180, 0, 1080 };
    const Rect above { 0, -1440, 2560, 0 };
    struct Case {
        const char* id;
        Rect rect;
        std::uint32_t flags;
        std::optional<Rect> expected;
    };
    const Case cases[] = {
        { "1 inside the primary", { 100, 100, 900, 700 }, MONITOR_DEFAULTTONULL, primary },
        { "2 inside the left one", { -1200, 300, -400, 900 }, MONITOR_DEFAULTTONULL, left },
        { "3 across two, more on the left", { -500, 400, 200, 900 }, MONITOR_DEFAULTTONULL, left },
        { "4 across two, more above", { 2000, -700, 2400, 100 }, MONITOR_DEFAULTTONULL, above },
        { "5 a tie goes to the first screen", { -100, 200, 100, 300 }, MONITOR_DEFAULTTONULL, primary },
        { "6 between screens, none", { -3000, -1000, -2000, -500 }, MONITOR_DEFAULTTONULL, std::nullopt },
        { "7 between screens, the primary", { -3000, -1000, -2000, -500 }, MONITOR_DEFAULTTOPRIMARY, primary },
        { "8 between screens, the nearest", { -3000, -1000, -2000, -500 }, MONITOR_DEFAULTTONEAREST, left },
        { "9 far above, the nearest", { 2000, -5000, 2100, -4000 }, MONITOR_DEFAULTTONEAREST, above },
        { "10 an empty rectangle holds nothing", { 10, 10, 10, 10 }, MONITOR_DEFAULTTONEAREST, primary },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(monitor_rect(MonitorFromRect(&row.rect, row.flags)), row.expected);
    }

    // Each screen's rectangles, in the coordinates windows are placed in.
    MonitorInfo info;
    Rect inside_left { -1000, 500, -900, 600 };
    ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(&inside_left, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(info.monitor, left);
    EXPECT_EQ(info.work, left) << "offscreen screens have no panels";
    EXPECT_FALSE(info.primary);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(nullptr, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(info.monitor, primary);
    EXPECT_TRUE(info.primary);
}
