// SPDX-License-Identifier: MIT
// The recording test window procedure and the fixture around it.
#include "test_window.h"

#include "platform/qt/qt_access.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace platform_test {

// Provides a window class whose procedure records messages in one log shared by the whole process,
// and the fixture that creates and destroys its windows. SetUp registers the class, menu and
// accelerators and empties the log; a test then makes windows, sends input, calls pump and reads
// the log. The log also steers the procedure: a test puts paint plans, callbacks and a quit code
// into it, and these act when the matching message arrives.
TestLog& log()
{
    static TestLog the_log;
    return the_log;
}

std::vector<Seen> TestLog::of(UINT message, HWND hwnd) const
{
    // A null window matches every window. The result is a copy, so it stays valid when the log is
    // cleared or grows.
    std::vector<Seen> result;
    for (auto& s : seen) {
        if (s.message == message && (!hwnd || s.hwnd == hwnd))
            result.push_back(s);
    }
    return result;
}

std::vector<UINT> TestLog::messages(HWND hwnd) const
{
    std::vector<UINT> result;
    for (auto& s : seen) {
        if (s.hwnd == hwnd)
            result.push_back(s.message);
    }
    return result;
}

PaintPlan& TestLog::plan(HWND hwnd)
{
    for (auto& p : plans) {
        if (p.hwnd == hwnd)
            return p;
    }
    // A window without a plan gets a default one, so callers need not check for a missing entry.
    PaintPlan plan;
    plan.hwnd = hwnd;
    plans.push_back(plan);
    return plans.back();
}

static LRESULT TESTWNDPROC(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    Seen seen { hwnd, message, wparam, lparam, {}, false, {} };
    switch (message) {
    case WM_CREATE:
        GetClientRect(hwnd, &seen.client);
        log().seen.push_back(seen);
        return 0;
    case WM_PAINT: {
        PaintStruct ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // The update rectangle and erase flag are known only after BeginPaint, so the entry is
        // logged here and not on arrival.
        seen.paint_rect = ps.paint_rect;
        seen.erase = ps.erase;
        log().seen.push_back(seen);
        PaintPlan& plan = log().plan(hwnd);
        if (plan.paint) {
            Rect client;
            GetClientRect(hwnd, &client);
            // The order decides what ends up on top: background, main text, separate draws, then
            // the custom callback.
            if (plan.fill_first) {
                HBRUSH brush = CreateSolidBrush(plan.fill);
                FillRect(hdc, &client, brush);
                DeleteObject(brush);
            }
            if (!plan.text.empty()) {
                SetBkMode(hdc, TRANSPARENT);
                DrawText(hdc, plan.text.c_str(), -1, &client, plan.format);
            }
            for (auto& draw : plan.draws) {
                SetBkMode(hdc, TRANSPARENT);
                SetTextColor(hdc, draw.colour);
                // DrawText can write to the rectangle it is given, so it gets a copy and the plan
                // stays the same for the next paint.
                Rect box = draw.box;
                DrawText(hdc, draw.text.data(), static_cast<int>(draw.text.size()), &box, draw.format);
            }
            if (plan.custom)
                plan.custom(hdc);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Lets a test run code inside the procedure; this message is not logged.
    case RUN_INSIDE:
        if (log().inside)
            log().inside();
        return 0;
    case WM_DESTROY:
        log().seen.push_back(seen);
        // Zero means the loop keeps running; another value becomes the exit code.
        if (log().quit_on_destroy)
            PostQuitMessage(log().quit_on_destroy);
        return 0;
    default:
        // Logged before the hook runs, so the hook finds its own message already in the log.
        log().seen.push_back(seen);
        if (log().on_default)
            log().on_default(seen);
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

static void register_resources()
{
    // Registration lasts for the whole process, while SetUp runs for every test.
    static bool done = false;
    if (done)
        return;
    done = true;
    WindowClass wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.procedure = TESTWNDPROC;
    wc.cursor = LoadCursor(nullptr, IDC_ARROW);
    wc.icon = LoadIcon(nullptr, IDI_APPLICATION);
    // A system colour is given as its index plus one.
    wc.background = ColorIndexBrush(COLOR_WINDOW + 1);
    wc.menu_name = TEST_MENU;
    wc.class_name = TEST_CLASS;
    ASSERT_TRUE(RegisterClass(wc));
    RegisterMenuResource(TEST_MENU,
        MenuTemplate {
            { "", 0, 0, { { "&Next   Ctrl+N", 6, 0, {} }, { "Pick &Left", 8, 0, {} } } },
            { "&File", 0, 0,
                { { "File &1    Ctrl+F1", 101, 0, {} }, { "", 0, MF_SEPARATOR, {} },
                    { "&Diff        Ctrl+D", 1, 0, {} }, { "&Quit       Alt+X", 3, 0, {} } } },
            { "&Options", 0, 0, { { "&Line numbers", 4, 0, {} }, { "&Compress spaces", 11, 0, {} } } },
            { "&About", 5, 0, {} },
        });
    // The commands repeat those of the menu items, and FLAST marks the final entry.
    RegisterAcceleratorResource(TEST_ACCEL,
        {
            { FVIRTKEY | FCONTROL, VK_F1, 101 },
            { FVIRTKEY | FCONTROL, 'D', 1 },
            { FVIRTKEY | FCONTROL, 'N', 6 },
            { FVIRTKEY | FALT | FLAST, 'X', 3 },
        });
}

void TestWindows::SetUp()
{
    register_resources();
    log() = TestLog {};
    m_accel = LoadAccelerators(nullptr, TEST_ACCEL);
}

void TestWindows::TearDown()
{
    // Only main windows are listed; children go with their parent.
    for (HWND h : m_windows)
        DestroyWindow(h);
    platform::testing::run_pending();
    // Comes last, since destroying the windows logs messages too.
    log() = TestLog {};
}

HWND TestWindows::make_main(int width, int height)
{
    HWND h = CreateWindow(
        TEST_CLASS, "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, nullptr, 0, nullptr, nullptr);
    m_windows.push_back(h);
    // Under a real X server the window maps a little later; painting needs it mapped.
    if (h) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(qt::frame_of(h)));
    }
    return h;
}

HWND TestWindows::make_child(HWND parent, int x, int y, int width, int height, int id)
{
    return CreateWindow(TEST_CLASS, "child", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, id, nullptr, nullptr);
}

void TestWindows::pump(HWND main)
{
    // Accelerators are translated only when a main window is given.
    platform::testing::run_pending(main, main ? m_accel : nullptr);
}

} // namespace platform_test
