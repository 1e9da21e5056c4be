// SPDX-License-Identifier: MIT
// A small window class for the platform tests: its procedure records every
// message it receives, paints a chosen colour (or nothing), and can draw text.
#pragma once

#include "platform/platform.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform_test {

/// One message as the test procedure saw it.
struct Seen {
    platform::HWND hwnd;
    platform::UINT message;
    platform::WPARAM wparam;
    platform::LPARAM lparam;
    platform::Rect paint_rect; // WM_PAINT: the update rectangle
    bool erase = false; // WM_PAINT: PaintStruct::erase
    platform::Rect client; // WM_CREATE: the client rectangle seen inside it
};

/// One DrawText call of a paint plan, with a transparent background.
struct TextDraw {
    std::string text; // all of it is drawn, zero bytes too
    platform::Rect box;
    platform::UINT format = 0;
    platform::COLORREF colour = platform::RGB(0, 0, 0);
};

/// What the test procedure does on WM_PAINT for one window.
struct PaintPlan {
    platform::HWND hwnd = nullptr;
    bool paint = true; // false: BeginPaint/EndPaint and nothing else
    platform::COLORREF fill = platform::RGB(0, 0, 255);
    std::string text; // drawn at (0, 0) after the fill when not empty
    platform::UINT format = 0;
    bool fill_first = true;
    std::vector<TextDraw> draws; // drawn in order after the text
    std::function<void(platform::HDC)> custom; // called last, with the paint's context
};

/// The log and plans shared with the procedure; reset by TestWindows.
struct TestLog {
    std::vector<Seen> seen;
    std::vector<PaintPlan> plans;
    int quit_on_destroy = 0;
    /// Run by the procedure on RUN_INSIDE, so that a test can act from inside a procedure.
    std::function<void()> inside;
    /// Called with every message the procedure hands to DefWindowProc, before it does.
    std::function<void(const Seen&)> on_default;

    /// The messages of one kind for one window (any window when hwnd is null).
    std::vector<Seen> of(platform::UINT message, platform::HWND hwnd = nullptr) const;
    /// The message numbers for one window, in order.
    std::vector<platform::UINT> messages(platform::HWND hwnd) const;
    PaintPlan& plan(platform::HWND hwnd);
};
TestLog& log();

/// The message on which the test procedure runs TestLog::inside.
inline constexpr platform::UINT RUN_INSIDE = platform::WM_USER + 100;

inline constexpr const char* TEST_CLASS = "TestWindow";
inline constexpr const char* TEST_MENU = "TEST_MENU";
inline constexpr const char* TEST_ACCEL = "TEST_ACC";

/// Registers the test class (once), its menu and accelerator resources, and
/// destroys every window a test made at its end.
class TestWindows : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A visible top-level test window of the given frame size.
    platform::HWND make_main(int width = 400, int height = 300);
    /// A visible child test window.
    platform::HWND make_child(platform::HWND parent, int x, int y, int width, int height, int id = 0);
    /// Runs the loop until idle with the test accelerators for main.
    void pump(platform::HWND main = nullptr);

    platform::HACCEL m_accel = nullptr;
    std::vector<platform::HWND> m_windows;
};

} // namespace platform_test
