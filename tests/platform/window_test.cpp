// SPDX-License-Identifier: MIT
// Windows and messages: creation order and sizes, invalid regions and painting
// after ScrollWindow, destruction with tombstones, and the posted-message loop.
#include "test_window.h"

#include "platform/qt/qt_access.h"
#include "platform/test_input.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace platform;
namespace pt = platform::testing;

namespace platform_test {
namespace {

class Windows : public TestWindows { };

struct Capture {
    static LRESULT proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_CREATE) {
            auto* cs = create_struct_from(lparam);
            auto** slot = static_cast<HWND*>(cs->create_params);
            *slot = hwnd; // the window stores its own handle, as the panes do
            width = cs->width;
            height = cs->height;
            id = cs->child_id;
            parent = cs->parent;
        }
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    static inline int width, height, id;
    static inline HWND parent;
};

// Given a new top-level window and a child, we should see WM_CREATE with the real
// client size and then one WM_SIZE, both before CreateWindow returns.
TEST_F(Windows, CreateThenSizeBeforeCreateWindowReturns)
{
    pt::ScopedDefaultWindowSize size(300, 200);
    HWND main = CreateWindow(TEST_CLASS, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, 0, nullptr, nullptr);
    m_windows.push_back(main);
    ASSERT_NE(main, nullptr);
    ASSERT_GE(log().seen.size(), 2u);
    EXPECT_EQ(log().seen[0].message, WM_CREATE);
    EXPECT_EQ(log().seen[0].hwnd, main);
    EXPECT_EQ(log().seen[1].message, WM_SIZE);
    Rect client;
    ASSERT_TRUE(GetClientRect(main, &client));
    EXPECT_EQ(client.width(), 300); // the client spans the frame; the menu bar is above it
    EXPECT_LT(client.height(), 200);
    EXPECT_EQ(log().seen[0].client, client);
    EXPECT_EQ(LOWORD(log().seen[1].lparam), client.width());
    EXPECT_EQ(HIWORD(log().seen[1].lparam), client.height());

    int handle_seen = 0;
    struct Params {
        int* seen;
    } params { &handle_seen };
    log().seen.clear();
    HWND child = CreateWindow(TEST_CLASS, "c", WS_CHILD | WS_VISIBLE, 5, 6, 70, 40, main, 7, nullptr, &params);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(log().messages(child), (std::vector<UINT> { WM_CREATE, WM_SIZE }));
    auto* cs = create_struct_from(log().seen[0].lparam);
    (void)cs; // valid only during WM_CREATE; the values below were checked through it
    EXPECT_EQ(log().seen[0].client, (Rect { 0, 0, 70, 40 }));
    EXPECT_EQ(log().seen[1].lparam, MAKELPARAM(70, 40));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), main);

    // Qt's own resize events after showing bring no second WM_SIZE of the same size.
    pump();
    EXPECT_EQ(log().of(WM_SIZE, child).size(), 1u);
    EXPECT_EQ(log().of(WM_SIZE, main).size(), 0u);
}

TEST_F(Windows, CreateStructCarriesTheCreationData)
{
    HWND main = make_main();
    WindowClass wc;
    wc.procedure = Capture::proc;
    wc.class_name = "CaptureCreate";
    wc.background = GetStockObject(LTGRAY_BRUSH);
    RegisterClass(wc);
    HWND stored = nullptr;
    HWND child = CreateWindow("capturecreate", "", WS_CHILD | WS_VISIBLE, 0, 0, 41, 50, main, 3, nullptr, &stored);
    EXPECT_EQ(stored, child);
    EXPECT_EQ(Capture::width, 41);
    EXPECT_EQ(Capture::height, 50);
    EXPECT_EQ(Capture::id, 3);
    EXPECT_EQ(Capture::parent, main);
    EXPECT_FALSE(RegisterClass(wc)) << "a taken class name is refused";
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_CHILD, 0, 0, 1, 1, main, 0, nullptr, nullptr), nullptr);
}

// A procedure that keeps its creation data in the window's slot and reads it back
// in every later message, as the shell's procedures reach their state.
struct SlotKeeper {
    static LRESULT proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_CREATE) {
            before_create = GetWindowLongPtr(hwnd, GWLP_USERDATA);
            SetWindowLongPtr(
                hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create_struct_from(lparam)->create_params));
        }
        if (message == WM_SIZE)
            seen_at_size.push_back(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    static inline LONG_PTR before_create;
    static inline std::vector<LONG_PTR> seen_at_size;
};

// Given windows that store their creation data in their slot at WM_CREATE, we should
// read each window's own value back from its first WM_SIZE on (before CreateWindow
// returns), see SetWindowLongPtr return what it replaces, and get 0 for another
// index and for a dead handle, whose slot no call changes.
TEST_F(Windows, EachWindowKeepsItsOwnDataSlot)
{
    HWND main = make_main();
    WindowClass wc;
    wc.procedure = SlotKeeper::proc;
    wc.class_name = "SlotKeeper";
    RegisterClass(wc);
    int first_state = 0;
    int second_state = 0;
    SlotKeeper::before_create = -1;
    SlotKeeper::seen_at_size.clear();
    HWND first = CreateWindow("SlotKeeper", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, main, 0, nullptr, &first_state);
    HWND second = CreateWindow("SlotKeeper", "", WS_CHILD | WS_VISIBLE, 40, 0, 40, 30, main, 0, nullptr, &second_state);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SlotKeeper::before_create, 0) << "a new window's slot holds 0";
    auto address = [](int& state) { return reinterpret_cast<LONG_PTR>(&state); };
    EXPECT_EQ(SlotKeeper::seen_at_size, (std::vector<LONG_PTR> { address(first_state), address(second_state) }));
    EXPECT_EQ(GetWindowLongPtr(first, GWLP_USERDATA), address(first_state));
    EXPECT_EQ(GetWindowLongPtr(second, GWLP_USERDATA), address(second_state));

    EXPECT_EQ(SetWindowLongPtr(first, GWLP_USERDATA, 7), address(first_state));
    EXPECT_EQ(GetWindowLongPtr(first, GWLP_USERDATA), 7);
    EXPECT_EQ(GetWindowLongPtr(second, GWLP_USERDATA), address(second_state));
    EXPECT_EQ(SetWindowLongPtr(first, 0, 9), 0) << "only GWLP_USERDATA is a slot";
    EXPECT_EQ(GetWindowLongPtr(first, 0), 0);
    EXPECT_EQ(GetWindowLongPtr(first, GWLP_USERDATA), 7);

    HWND bar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE, 0, 30, 80, 17, main, 1, nullptr, nullptr);
    EXPECT_EQ(SetWindowLongPtr(bar, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetWindowLongPtr(bar, GWLP_USERDATA), 5);

    DestroyWindow(first);
    EXPECT_EQ(GetWindowLongPtr(first, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtr(first, GWLP_USERDATA, 8), 0);
    EXPECT_EQ(GetWindowLongPtr(second, GWLP_USERDATA), address(second_state));
}

TEST_F(Windows, MoveWindowSendsOneSizeMessagePerChange)
{
    HWND main = make_main();
    HWND child = make_child(main, 0, 0, 50, 50);
    pump();
    log().seen.clear();
    MoveWindow(child, 10, 10, 42, 60, false);
    MoveWindow(child, 20, 10, 42, 60, false); // moved, same size: no WM_SIZE
    pump();
    auto sizes = log().of(WM_SIZE, child);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lparam, MAKELPARAM(42, 60));
    EXPECT_EQ(qt::widget_of(child)->geometry(), QRect(20, 10, 42, 60));
}

// Given a window maximised, we should see it fill the screen's available area and
// still know the frame it had before, for the next start.
TEST_F(Windows, AMaximisedWindowKeepsItsNormalFrame)
{
    HWND main = make_main(300, 200);
    HWND child = make_child(main, 0, 0, 50, 50);
    MoveWindow(main, 40, 30, 300, 200, false);
    pump();
    Rect before;
    GetWindowRect(main, &before);
    EXPECT_EQ(before.width(), 300);
    WindowPlacement placement;
    ASSERT_TRUE(GetWindowPlacement(main, &placement));
    EXPECT_FALSE(placement.maximized);
    EXPECT_EQ(placement.normal, before);
    EXPECT_FALSE(GetWindowPlacement(child, &placement)) << "a child has no placement of its own";

    ShowWindow(main, SW_MAXIMIZE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qt::frame_of(main)->isMaximized(); }));
    pump();
    ASSERT_TRUE(GetWindowPlacement(main, &placement));
    EXPECT_TRUE(placement.maximized);
    EXPECT_EQ(placement.normal, before);
    MonitorInfo screen;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(&placement.normal, MONITOR_DEFAULTTOPRIMARY), &screen));
    Rect frame;
    GetWindowRect(main, &frame);
    // The offscreen platform's frame has margins of a few pixels.
    EXPECT_GT(frame.width(), screen.work.width() - 10);
    EXPECT_GT(frame.height(), screen.work.height() - 10);
}

// Given a painted window scrolled up by one 17-pixel row, we should get exactly the
// uncovered band as the update rectangle, erased, while the rest keeps its pixels.
TEST_F(Windows, ScrollWindowPaintsOnlyTheUncoveredBand)
{
    HWND main = make_main(400, 300);
    HWND pane = make_child(main, 0, 0, 200, 187);
    pump();
    Rect text_area { 0, 0, 200, 170 }; // the pane without a 17-pixel strip at the bottom
    log().seen.clear();
    ASSERT_TRUE(ScrollWindow(pane, 0, -17, &text_area, nullptr));
    ASSERT_TRUE(UpdateWindow(pane));
    auto paints = log().of(WM_PAINT, pane);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].paint_rect, (Rect { 0, 153, 200, 170 }));
    EXPECT_FALSE(paints[0].erase);

    // Scrolling down uncovers the top band.
    log().seen.clear();
    ScrollWindow(pane, 0, 34, &text_area, nullptr);
    UpdateWindow(pane);
    paints = log().of(WM_PAINT, pane);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].paint_rect, (Rect { 0, 0, 200, 34 }));
}

TEST_F(Windows, InvalidRegionsMoveWithScrolledPixels)
{
    HWND main = make_main(400, 300);
    HWND pane = make_child(main, 0, 0, 200, 170);
    pump();
    log().seen.clear();
    Rect band { 0, 100, 200, 117 };
    InvalidateRect(pane, &band, false);
    ScrollWindow(pane, 0, -17, nullptr, nullptr);
    UpdateWindow(pane);
    auto paints = log().of(WM_PAINT, pane);
    ASSERT_EQ(paints.size(), 1u);
    // The band moved up with the pixels; the uncovered bottom row joins it.
    EXPECT_EQ(paints[0].paint_rect, (Rect { 0, 83, 200, 170 }));
}

// Given a window painted blue, we should see an unerased repaint keep the blue and
// an erasing one show the class background (white), both in the grabbed pixels.
TEST_F(Windows, RepaintWithoutEraseKeepsPixels)
{
    HWND main = make_main(400, 300);
    HWND pane = make_child(main, 0, 0, 100, 100);
    pump();
    Image image = pt::grab_window(pane);
    ASSERT_EQ(image.width, 100);
    EXPECT_EQ(image.colour(50, 50), RGB(0, 0, 255));

    log().plan(pane).paint = false;
    InvalidateRect(pane, nullptr, false);
    UpdateWindow(pane);
    ASSERT_EQ(log().of(WM_PAINT, pane).size(), 2u);
    EXPECT_EQ(pt::grab_window(pane).colour(50, 50), RGB(0, 0, 255));

    InvalidateRect(pane, nullptr, false);
    Rect corner { 0, 0, 10, 10 };
    InvalidateRect(pane, &corner, true); // any erase-invalidation erases the whole paint
    UpdateWindow(pane);
    image = pt::grab_window(pane);
    EXPECT_EQ(image.colour(50, 50), RGB(255, 255, 255));
    EXPECT_EQ(image.colour(5, 5), RGB(255, 255, 255));
}

TEST_F(Windows, DefaultPaintErasesWithClassBrush)
{
    HWND main = make_main(400, 300);
    WindowClass wc;
    wc.procedure = DefWindowProc;
    wc.class_name = "GreyStrip";
    wc.background = GetStockObject(LTGRAY_BRUSH);
    RegisterClass(wc);
    HWND strip = CreateWindow("GreyStrip", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 17, main, 0, nullptr, nullptr);
    pump();
    Image image = pt::grab_window(strip);
    ASSERT_EQ(image.width, 50);
    EXPECT_EQ(image.colour(0, 0), RGB(192, 192, 192));
    EXPECT_EQ(image.colour(49, 16), RGB(192, 192, 192));
}

TEST_F(Windows, DestroyNotifiesParentThenChildrenAndLeavesTombstones)
{
    HWND main = make_main();
    HWND a = make_child(main, 0, 0, 10, 10);
    HWND b = make_child(main, 10, 0, 10, 10);
    PostMessage(a, WM_USER, 1, 2);
    log().seen.clear();
    ASSERT_TRUE(DestroyWindow(main));
    auto destroys = log().of(WM_DESTROY);
    ASSERT_EQ(destroys.size(), 3u);
    EXPECT_EQ(destroys[0].hwnd, main);
    EXPECT_EQ(destroys[1].hwnd, a);
    EXPECT_EQ(destroys[2].hwnd, b);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(PostMessage(b, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(main));
    pump(); // the message queued for a is dropped, the widgets are freed
    EXPECT_TRUE(log().of(WM_USER).empty());
    EXPECT_FALSE(GetClientRect(a, nullptr));
}

TEST_F(Windows, CloseDestroysThroughDefaultHandling)
{
    HWND main = make_main();
    log().quit_on_destroy = 4;
    qt::frame_of(main)->close();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(log().of(WM_CLOSE, main).size(), 1u);
    EXPECT_EQ(pt::run_pending(), 4);
}

TEST_F(Windows, LoopDeliversPostedMessagesInOrderThenQuits)
{
    HWND main = make_main();
    pump();
    log().seen.clear();
    PostMessage(main, WM_USER, 1, 0);
    PostQuitMessage(9);
    PostMessage(main, WM_USER, 2, 0); // still delivered: the quit waits for an empty queue
    EXPECT_EQ(run_message_loop(main, m_accel), 9);
    auto users = log().of(WM_USER, main);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].wparam, 1u);
    EXPECT_EQ(users[1].wparam, 2u);
}

// Given the loop waiting with nothing queued, we should see it woken by real input
// and by a message posted from a timer, and end at the quit message.
TEST_F(Windows, WaitingLoopWakesForInputAndPostedMessages)
{
    HWND main = make_main();
    pump(main);
    log().seen.clear();
    QTimer::singleShot(20, [main] { pt::key_click(main, VK_HOME); });
    QTimer::singleShot(40, [main] { PostMessage(main, WM_USER, 7, 0); });
    log().on_default = [](const Seen& seen) {
        if (seen.message == WM_USER)
            PostQuitMessage(0);
    };
    EXPECT_EQ(run_message_loop(main, m_accel), 0);
    auto keys = log().of(WM_KEYDOWN, main);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wparam, WPARAM(VK_HOME));
    EXPECT_EQ(log().of(WM_USER, main).size(), 1u);
}

// Given a procedure that keeps posting to itself, we should still see the window
// system run (a timer fires) and the loop end.
TEST_F(Windows, SelfPostingProcedureDoesNotStarveTheWindowSystem)
{
    HWND main = make_main();
    pump(main);
    bool timer_fired = false;
    QTimer::singleShot(10, [&] { timer_fired = true; });
    int rounds = 0;
    log().on_default = [&](const Seen& seen) {
        if (seen.message != WM_USER)
            return;
        ++rounds;
        if (timer_fired)
            PostQuitMessage(0);
        else
            PostMessage(main, WM_USER, 0, 0);
    };
    PostMessage(main, WM_USER, 0, 0);
    EXPECT_EQ(run_message_loop(main, m_accel), 0);
    EXPECT_TRUE(timer_fired);
    EXPECT_GT(rounds, 1);
}

// Given two worker threads posting while the loop waits, we should see every
// message once, each thread's in its own order, the waiting loop woken by them,
// and a message for a window that died meanwhile dropped.
TEST_F(Windows, MessagesPostedFromOtherThreadsWakeTheLoopInOrder)
{
    HWND main = make_main();
    HWND gone = make_child(main, 0, 0, 10, 10);
    pump(main);
    log().seen.clear();
    constexpr int PER_THREAD = 500;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 2; ++worker)
        workers.emplace_back([main, worker] {
            for (int i = 0; i < PER_THREAD; ++i)
                PostMessageFromAnyThread(main, WM_USER + static_cast<UINT>(worker), static_cast<WPARAM>(i), 0);
        });
    DestroyWindow(gone);
    PostMessageFromAnyThread(gone, WM_USER, 0, 0);
    int seen = 0;
    log().on_default = [&](const Seen& message) {
        if ((message.message == WM_USER || message.message == WM_USER + 1) && ++seen == 2 * PER_THREAD)
            PostQuitMessage(0);
    };
    EXPECT_EQ(run_message_loop(main, m_accel), 0);
    for (std::thread& worker : workers)
        worker.join();
    for (UINT message : { WM_USER, WM_USER + 1 }) {
        auto posted = log().of(message, main);
        ASSERT_EQ(posted.size(), std::size_t(PER_THREAD));
        for (int i = 0; i < PER_THREAD; ++i)
            EXPECT_EQ(posted[static_cast<std::size_t>(i)].wparam, WPARAM(i));
    }
    EXPECT_TRUE(log().of(WM_USER, gone).empty());
}

TEST_F(Windows, ClassIconFromTheResourceShowsOnTheFrame)
{
    Image icon { 32, 32, std::vector<std::uint32_t>(32 * 32, 0xFFFF0000u) };
    icon.pixels[0] = 0; // one transparent pixel
    RegisterIconResource("TEST_ICON", icon);
    ASSERT_NE(LoadIcon(nullptr, "test_icon"), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "NO_ICON"), nullptr);
    WindowClass wc;
    wc.procedure = DefWindowProc;
    wc.class_name = "IconFrame";
    wc.icon = LoadIcon(nullptr, "TEST_ICON");
    RegisterClass(wc);
    HWND main = CreateWindow("IconFrame", "Icon", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, 0, nullptr, nullptr);
    m_windows.push_back(main);
    QImage shown = qt::frame_of(main)->windowIcon().pixmap(32, 32).toImage();
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
}

TEST_F(Windows, GeometryQueries)
{
    HWND main = make_main(400, 300);
    HWND left = make_child(main, 0, 17, 100, 100);
    HWND right = make_child(main, 117, 17, 100, 100);
    EXPECT_EQ(ChildWindowFromPoint(main, Point { 50, 50 }), left);
    EXPECT_EQ(ChildWindowFromPoint(main, Point { 150, 50 }), right);
    EXPECT_EQ(ChildWindowFromPoint(main, Point { 108, 50 }), main);
    EXPECT_EQ(ChildWindowFromPoint(main, Point { -5, 50 }), nullptr);
    Point p { 3, 4 };
    ClientToScreen(right, &p);
    ScreenToClient(main, &p);
    EXPECT_EQ(p, (Point { 120, 21 }));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    {
        pt::ScopedSystemMetric outer(SM_CXVSCROLL, 20);
        pt::ScopedSystemMetric inner(SM_CXVSCROLL, 21);
        EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 21);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

} // namespace
} // namespace platform_test

namespace platform_test {

// Given a timer, we should see WM_TIMER with its id while the loop runs, at most one
// of them queued at a time, and none after KillTimer or for a dead window.
TEST_F(Windows, TimerTicksUntilKilled)
{
    HWND main = make_main();
    pump(main);
    log().seen.clear();
    EXPECT_TRUE(SetTimer(main, 5, 10));
    log().on_default = [&](const Seen& seen) {
        if (seen.message == WM_TIMER && log().of(WM_TIMER, main).size() == 3) {
            EXPECT_TRUE(KillTimer(main, 5));
            QTimer::singleShot(60, [] { PostQuitMessage(0); });
        }
    };
    EXPECT_EQ(run_message_loop(main, m_accel), 0);
    auto ticks = log().of(WM_TIMER, main);
    ASSERT_EQ(ticks.size(), 3u);
    for (auto& tick : ticks)
        EXPECT_EQ(tick.wparam, 5u);
    EXPECT_FALSE(KillTimer(main, 5));
    HWND child = make_child(main, 0, 0, 10, 10);
    EXPECT_TRUE(SetTimer(child, 6, 1));
    DestroyWindow(child);
    EXPECT_FALSE(SetTimer(child, 7, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pump(main);
    EXPECT_TRUE(log().of(WM_TIMER, child).empty());
}

} // namespace platform_test
