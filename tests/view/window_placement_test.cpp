// SPDX-License-Identifier: MIT
// The main window's opening frame: a remembered frame or the first size, put inside
// the available area of the screen it opens on, on one screen and on screens that
// lie left of, above or right of the primary one.
#include "view/settings/window_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

using namespace view;

TEST(WindowPlacement, OpeningFrameLiesInsideTheScreen)
{
    constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
    constexpr std::optional<WindowRect> none;
    struct Case {
        const char* id;
        std::optional<WindowRect> saved;
        WindowRect available;
        WindowRect expected;
    };
    const Case cases[] = {
        // None remembered: the first size, centred, and shrunk where the screen is smaller.
        { "1.1 first size centred", none, { 0, 0, 1920, 1040 }, { 560, 220, 800, 600 } },
        { "1.2 below a top panel", none, { 0, 32, 1280, 868 }, { 240, 166, 800, 600 } },
        { "1.3 1280x900 at twice the scale", none, { 0, 0, 640, 450 }, { 0, 0, 640, 450 } },
        { "1.4 narrow, tall screen", none, { 0, 0, 600, 1000 }, { 0, 200, 600, 600 } },
        { "1.5 a screen right of the primary", none, { 1920, 0, 1280, 1024 }, { 2160, 212, 800, 600 } },
        // Remembered frames on the primary screen.
        { "2.1 inside: as it was", WindowRect { 100, 50, 800, 600 }, { 0, 0, 1280, 900 }, { 100, 50, 800, 600 } },
        { "2.2 off the right and bottom edges", WindowRect { 1000, 700, 800, 600 }, { 0, 0, 1280, 900 },
            { 480, 300, 800, 600 } },
        { "2.3 off the left and top edges", WindowRect { -300, -40, 800, 600 }, { 0, 24, 1280, 876 },
            { 0, 24, 800, 600 } },
        { "2.4 larger than the screen", WindowRect { 0, 0, 1600, 1200 }, { 0, 0, 1280, 900 }, { 0, 0, 1280, 900 } },
        { "2.5 too small to take hold of", WindowRect { 10, 10, 50, 20 }, { 0, 0, 1280, 900 }, { 10, 10, 200, 150 } },
        { "2.6 too small, at the edge", WindowRect { 1270, 890, 5, 5 }, { 0, 0, 1280, 900 }, { 1080, 750, 200, 150 } },
        { "2.7 too small a screen for the smallest", WindowRect { 0, 0, 50, 20 }, { 0, 0, 120, 90 },
            { 0, 0, 120, 90 } },
        // Screens with offsets.
        { "3.1 left of the primary", WindowRect { -1300, 100, 800, 600 }, { -1280, 0, 1280, 1024 },
            { -1280, 100, 800, 600 } },
        { "3.2 above the primary", WindowRect { 100, -950, 800, 600 }, { 0, -900, 1440, 900 },
            { 100, -900, 800, 600 } },
        { "3.3 right of the primary", WindowRect { 4000, 1200, 1000, 800 }, { 1920, 0, 2560, 1400 },
            { 3480, 600, 1000, 800 } },
        { "3.4 from a screen that is gone, onto the primary", WindowRect { 3000, 200, 900, 700 }, { 0, 0, 1920, 1040 },
            { 1020, 200, 900, 700 } },
        { "3.5 wider than a screen left of the primary", WindowRect { -2000, 0, 3000, 800 }, { -1280, 0, 1280, 1024 },
            { -1280, 0, 1280, 800 } },
        // Far beyond 32 bits when added up.
        { "4.1 at the end of the number range", WindowRect { big - 10, big - 10, big, big }, { 0, 0, 1280, 900 },
            { 0, 0, 1280, 900 } },
        { "4.2 at the other end", WindowRect { -big, -big, 300, 200 }, { -1280, 0, 1280, 900 },
            { -1280, 0, 300, 200 } },
        // No screen known: nothing to put it in.
        { "5.1 remembered, no screen", WindowRect { 5, 6, 700, 500 }, { 0, 0, 0, 0 }, { 5, 6, 700, 500 } },
        { "5.2 none remembered, no screen", none, { 0, 0, 0, 0 }, { 0, 0, 800, 600 } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        WindowRect opened = opening_rect(row.saved, row.available);
        EXPECT_EQ(opened, row.expected) << opened.x << "," << opened.y << " " << opened.width << "x" << opened.height;
    }
    // The first size is the caller's to give.
    EXPECT_EQ(opening_rect(none, { 0, 0, 1920, 1080 }, { 1024, 768 }), (WindowRect { 448, 156, 1024, 768 }));
}
