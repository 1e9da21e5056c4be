// SPDX-License-Identifier: MIT
// Input through real Qt events: keys and accelerators against Qt's own shortcuts,
// mouse buttons, the pointer position, and the scroll-bar control's request codes.
#include "test_window.h"

#include "platform/qt/qt_access.h"
#include "platform/test_input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;
namespace pt = platform::testing;

namespace platform_test {
namespace {

// Sends synthetic key, mouse and wheel events to windows and checks what the recording window
// procedure then finds in the shared log. Keys and clicks on ordinary windows are queued, so a
// test clears the log, sends its events, calls pump and only then reads the messages. Pumping with
// the main window also applies the accelerator table. Scroll bar requests take another route: they
// reach the parent while the mouse event is still being handled, so those tests read the codes
// without pumping.
class Input : public TestWindows {
protected:
    /// Key-down messages (plain or with Alt) for one virtual key.
    static std::size_t key_downs(int key)
    {
        std::size_t n = 0;
        // Counts over all windows, since the log is shared; each comparison adds 0 or 1.
        for (auto& s : log().seen)
            n += (s.message == WM_KEYDOWN || s.message == WM_SYSKEYDOWN) && s.wparam == WPARAM(key);
        return n;
    }
    /// Key-down messages other than for Shift, Ctrl and Alt themselves.
    static std::vector<Seen> non_modifier_key_downs(HWND hwnd)
    {
        std::vector<Seen> result;
        // The modifiers' own key-downs would shift the indexes the tests read, so they are dropped
        // and the rest keep their order. Keys pressed with Alt come as WM_SYSKEYDOWN and are not
        // looked at here.
        for (auto& s : log().of(WM_KEYDOWN, hwnd)) {
            if (s.wparam != WPARAM(VK_SHIFT) && s.wparam != WPARAM(VK_CONTROL) && s.wparam != WPARAM(VK_MENU))
                result.push_back(s);
        }
        return result;
    }
};

TEST_F(Input, AcceleratorsReachCommandBeforeQtShortcuts)
{
    HWND main = make_main();
    pump(main);
    int shortcut_fired = 0;
    // The shortcut sits on the main window's own frame with the same keys as an accelerator. If
    // Qt's shortcut handling got the key first, it would fire and no WM_COMMAND would follow.
    auto* rival = new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), qt::frame_of(main));
    QObject::connect(rival, &QShortcut::activated, [&] { ++shortcut_fired; });

    struct Case {
        const char* id;
        int key;
        unsigned state;
        int command;
    } cases[] = {
        { "ctrl+d", 'D', KEY_CONTROL, 1 },
        { "ctrl+f1", VK_F1, KEY_CONTROL, 101 },
        { "ctrl+n", 'N', KEY_CONTROL, 6 },
        { "alt+x", 'X', KEY_ALT, 3 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        log().seen.clear();
        pt::key_click(main, c.key, c.state);
        EXPECT_TRUE(log().of(WM_COMMAND).empty()) << "keys are queued, not sent";
        pump(main);
        auto commands = log().of(WM_COMMAND, main);
        ASSERT_EQ(commands.size(), 1u);
        // The low word is the command from the accelerator table, and the high word tells the
        // source: 1 for an accelerator, 0 for a menu. Ctrl+D thus gives 1 in both halves.
        EXPECT_EQ(LOWORD(commands[0].wparam), c.command);
        EXPECT_EQ(HIWORD(commands[0].wparam), 1) << "from an accelerator";
        EXPECT_EQ(key_downs(c.key), 0u) << "the accelerator key itself never reaches the procedure";
    }
    EXPECT_EQ(shortcut_fired, 0);
    // The frame lives until TearDown, longer than shortcut_fired, which the connected lambda holds
    // by reference, so the shortcut has to go first.
    delete rival;
}

TEST_F(Input, OtherKeysArriveAsKeyDownWithRepeatCount)
{
    HWND main = make_main();
    pump(main);
    log().seen.clear();
    pt::key_click(main, VK_UP);
    pt::key_click(main, VK_NEXT);
    pt::key_click(main, 'D'); // no Ctrl: not the accelerator
    pt::key_click(main, 'D', KEY_CONTROL | KEY_SHIFT); // extra Shift: not the accelerator either
    pump(main);
    auto keys = non_modifier_key_downs(main);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].wparam, WPARAM(VK_UP));
    // The low word of lparam is the repeat count.
    EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(keys[0].lparam)), 1);
    EXPECT_EQ(keys[1].wparam, WPARAM(VK_NEXT));
    EXPECT_EQ(keys[2].wparam, WPARAM('D'));
    EXPECT_EQ(keys[3].wparam, WPARAM('D'));
    auto chars = log().of(WM_CHAR, main);
    // Only the plain D gives a character: Up and Page Down have none, and Ctrl+Shift+D yields
    // none. The key-down carries the virtual key 'D' whatever the case, while WM_CHAR carries 'd'
    // because Shift was up.
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wparam, WPARAM('d'));
    EXPECT_TRUE(log().of(WM_COMMAND).empty());
}

TEST_F(Input, HeldKeyGivesOneKeyDownPerRepeat)
{
    HWND main = make_main();
    pump(main);
    log().seen.clear();
    // One press and three repeats, hence four key-downs below.
    pt::key_hold(main, VK_DOWN, 3);
    pump(main);
    auto keys = non_modifier_key_downs(main);
    ASSERT_EQ(keys.size(), 4u);
    // Bit 30 of lparam is the key's previous state: clear on the first press, set on each repeat.
    EXPECT_EQ(keys[0].lparam & (LPARAM(1) << 30), 0) << "the first press was up before";
    for (std::size_t i = 1; i < keys.size(); ++i) {
        EXPECT_NE(keys[i].lparam & (LPARAM(1) << 30), 0);
        EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(keys[i].lparam)), 1) << "one message per repeat";
    }
}

TEST_F(Input, ClicksAreQueuedWithClientCoordinatesAndMoveThePointer)
{
    HWND main = make_main();
    HWND pane = make_child(main, 30, 40, 200, 100);
    pump(main);
    log().seen.clear();
    pt::mouse_click(pane, pt::Button::Left, Point { 10, 20 });
    pt::mouse_click(pane, pt::Button::Right, Point { 11, 21 });
    EXPECT_TRUE(log().of(WM_LBUTTONDOWN).empty());
    pump(main);
    auto left = log().of(WM_LBUTTONDOWN, pane);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(left[0].lparam), 10);
    EXPECT_EQ(GET_Y_LPARAM(left[0].lparam), 20);
    auto right = log().of(WM_RBUTTONDOWN, pane);
    ASSERT_EQ(right.size(), 1u);
    // The x coordinate is in the low word and y in the high word, relative to the pane and not to
    // the main window.
    EXPECT_EQ(right[0].lparam, MAKELPARAM(11, 21));

    pt::mouse_move(pane, Point { 5, 6 });
    Point p;
    ASSERT_TRUE(GetCursorPos(&p));
    ScreenToClient(main, &p);
    // The pane stands at (30, 40) in the main window, so its point (5, 6) is (35, 46) there.
    EXPECT_EQ(p, (Point { 35, 46 }));
    EXPECT_EQ(ChildWindowFromPoint(main, p), pane);
    // In Qt hasFocus holds only while the window is active. For an inactive window the frame's
    // focusWidget still names the widget that would get the keyboard.
    EXPECT_TRUE(qt::widget_of(main)->hasFocus() || qt::frame_of(main)->focusWidget() == qt::widget_of(main))
        << "clicking a child leaves the keyboard with the main window";
}

// A drag: moves reach the pressed window with the button held, also outside it
// (negative coordinates), and none once it is released.
TEST_F(Input, MovesWithAButtonHeldGoToThePressedWindow)
{
    HWND main = make_main();
    HWND pane = make_child(main, 30, 40, 200, 100);
    pump(main);
    log().seen.clear();
    // This move and the last one are made with no button down and must leave no message, so only
    // two of the four moves are logged.
    pt::mouse_move(pane, Point { 4, 4 });
    pt::mouse_press(pane, pt::Button::Left, Point { 10, 20 });
    pt::mouse_move(pane, Point { 50, 60 });
    pt::mouse_move(pane, Point { -5, 70 });
    pt::mouse_release(pane, pt::Button::Left, Point { -5, 70 });
    pt::mouse_move(pane, Point { 8, 8 });
    pump(main);
    // No window is given, so a move delivered to the main window by mistake would be counted too.
    auto moves = log().of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, pane);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), 50);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), 60);
    EXPECT_TRUE(moves[0].wparam & MK_LBUTTON);
    // GET_X_LPARAM keeps the sign; LOWORD would turn -5 into 65531.
    EXPECT_EQ(GET_X_LPARAM(moves[1].lparam), -5);
}

// GetKeyState answers for the message being handled, as it was queued: Shift held
// for one key and not for the next, though both are handled after the keys are up.
TEST_F(Input, KeyStateIsThatOfTheMessageBeingHandled)
{
    HWND main = make_main();
    pump(main);
    std::vector<short> shift_states;
    // The hook runs inside the window procedure, which is where GetKeyState has to be asked. Both
    // clicks are complete before pump, so the live keyboard would report Shift as up for both
    // messages.
    log().on_default = [&](const Seen& seen) {
        if (seen.message == WM_KEYDOWN && seen.wparam == WPARAM(VK_LEFT))
            shift_states.push_back(GetKeyState(VK_SHIFT));
    };
    pt::key_click(main, VK_LEFT, KEY_SHIFT);
    pt::key_click(main, VK_LEFT);
    pump(main);
    // The hook refers to the local shift_states, and TearDown still dispatches messages after this
    // test has returned.
    log().on_default = nullptr;
    ASSERT_EQ(shift_states.size(), 2u);
    // A key that is down sets the top bit of the short, which makes it negative.
    EXPECT_LT(shift_states[0], 0);
    EXPECT_EQ(shift_states[1], 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "outside any message";
}

TEST_F(Input, WheelGoesToTheParentUnlessHandled)
{
    HWND main = make_main();
    HWND pane = make_child(main, 0, 0, 100, 100);
    pump(main);
    log().seen.clear();
    QWidget* widget = qt::widget_of(pane);
    QPointF at(10, 10);
    // The angle is in eighths of a degree: -120 is 15 degrees, one notch towards the user.
    QWheelEvent wheel(
        at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    pump(main);
    auto at_pane = log().of(WM_MOUSEWHEEL, pane);
    auto at_main = log().of(WM_MOUSEWHEEL, main);
    ASSERT_EQ(at_pane.size(), 1u);
    ASSERT_EQ(at_main.size(), 1u) << "the test procedure hands it to DefWindowProc";
    EXPECT_EQ(wheel_delta(at_pane[0].wparam), -120);
}

TEST_F(Input, BusyCursorShowsUntilTheArrowComesBack)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    // SetCursor returns the cursor it replaces. If the second call with the busy cursor had pushed
    // another override, the single return to the arrow would leave one on Qt's stack and
    // overrideCursor would not be null.
    EXPECT_EQ(SetCursor(wait), arrow);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(SetCursor(wait), wait) << "setting it twice stacks nothing";
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
}

// A main window with one vertical bar, 17 wide and 200 high, with range 0 to 10 and position 0.
// Each test starts with an empty log.
class ScrollBars : public TestWindows {
protected:
    void SetUp() override
    {
        // Must come first: it registers the window class that make_main needs, and it resets the
        // log.
        TestWindows::SetUp();
        m_main = make_main(400, 300);
        m_bar = CreateWindow(
            "scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 100, 0, 17, 200, m_main, 0, nullptr, nullptr);
        ASSERT_NE(m_bar, nullptr);
        SetScrollRange(m_bar, SB_CTL, 0, 10, true);
        SetScrollPos(m_bar, SB_CTL, 0, true);
        pump();
        log().seen.clear();
    }

    /// The request codes the parent received, in order.
    std::vector<int> codes(UINT message = WM_VSCROLL)
    {
        std::vector<int> result;
        for (auto& s : log().of(message, m_main))
            result.push_back(scroll_code(s.wparam));
        return result;
    }

    // The cast is unchecked and relies on m_bar being created with the class "scrollbar".
    QScrollBar* bar() { return static_cast<QScrollBar*>(qt::widget_of(m_bar)); }

    HWND m_main = nullptr;
    HWND m_bar = nullptr;
};

TEST_F(ScrollBars, ClicksSendRequestCodesAndNeverMoveTheThumb)
{
    // The y values fit a bar 200 high with its thumb at the top: 5 and 195 hit the arrows at the
    // ends, and 150 lies between the thumb and the lower arrow.
    struct Case {
        const char* id;
        int y;
        std::vector<int> codes;
    } cases[] = {
        { "top arrow", 5, { SB_LINEUP, SB_ENDSCROLL } },
        { "bottom arrow", 195, { SB_LINEDOWN, SB_ENDSCROLL } },
        { "trough below the thumb", 150, { SB_PAGEDOWN, SB_ENDSCROLL } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        log().seen.clear();
        pt::mouse_click(m_bar, pt::Button::Left, Point { 7, c.y });
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(GetScrollPos(m_bar, SB_CTL), 0);
        EXPECT_EQ(bar()->value(), 0);
        EXPECT_EQ(bar()->sliderPosition(), 0);
    }
    auto messages = log().of(WM_VSCROLL, m_main);
    ASSERT_FALSE(messages.empty());
    // The parent learns from lparam which control sent the request. The log still holds the
    // messages of the last case.
    EXPECT_EQ(handle_from_lparam(messages[0].lparam), m_bar);

    // Only SetScrollPos moves the thumb; the trough above it then pages up.
    SetScrollPos(m_bar, SB_CTL, 10, true);
    EXPECT_EQ(bar()->value(), 10);
    log().seen.clear();
    pt::mouse_click(m_bar, pt::Button::Left, Point { 7, 40 });
    EXPECT_EQ(codes(), (std::vector<int> { SB_PAGEUP, SB_ENDSCROLL }));
    // The return value is the position before the call, so it says nothing about the clamping of
    // 50 to 10.
    EXPECT_EQ(SetScrollPos(m_bar, SB_CTL, 50, true), 10);
    EXPECT_EQ(GetScrollPos(m_bar, SB_CTL), 10) << "clamped into the range";
}

TEST_F(ScrollBars, DraggingTheThumbReportsTrackThenPosition)
{
    // The parent puts the position back at every request, as a view past its end does.
    log().on_default = [this](const Seen& seen) {
        if (seen.message == WM_VSCROLL)
            SetScrollPos(m_bar, SB_CTL, 0, true);
    };
    // With the position at 0 the thumb lies just under the top arrow, so y 20 takes hold of it.
    pt::mouse_press(m_bar, pt::Button::Left, Point { 7, 20 });
    pt::mouse_move(m_bar, Point { 7, 100 });
    pt::mouse_move(m_bar, Point { 7, 120 });
    EXPECT_EQ(GetScrollPos(m_bar, SB_CTL), 0) << "dragging does not scroll";
    EXPECT_GT(bar()->sliderPosition(), 3) << "the held thumb stays under the pointer";
    pt::mouse_release(m_bar, pt::Button::Left, Point { 7, 120 });
    auto got = codes();
    ASSERT_GE(got.size(), 3u);
    // All codes but the last two are tracking; those two belong to the release.
    for (std::size_t i = 0; i + 2 < got.size(); ++i)
        EXPECT_EQ(got[i], SB_THUMBTRACK);
    EXPECT_EQ(got[got.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(got.back(), SB_ENDSCROLL);
    auto messages = log().of(WM_VSCROLL, m_main);
    // codes() reads the same messages in the same order, so the last but one here is the
    // SB_THUMBPOSITION request. Its value has only loose bounds, not an exact expected number.
    int released = scroll_position(messages[messages.size() - 2].wparam);
    EXPECT_GT(released, 3);
    EXPECT_LE(released, 10);
    EXPECT_EQ(GetScrollPos(m_bar, SB_CTL), 0);
    // Once the button is up the thumb no longer follows the pointer and shows the position that
    // the parent put back.
    EXPECT_EQ(bar()->sliderPosition(), 0);
}

TEST_F(ScrollBars, HorizontalBarsSendHScrollAndWidePositionsSurvive)
{
    HWND hbar
        = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 250, 200, 17, m_main, 1, nullptr, nullptr);
    SetScrollRange(hbar, SB_CTL, 0, 79, true);
    pump();
    log().seen.clear();
    pt::mouse_click(hbar, pt::Button::Left, Point { 195, 7 });
    EXPECT_EQ(codes(WM_HSCROLL), (std::vector<int> { SB_LINERIGHT, SB_ENDSCROLL }));

    SetScrollRange(m_bar, SB_CTL, 1, 100000, true);
    SetScrollPos(m_bar, SB_CTL, 70000, true);
    log().seen.clear();
    pt::mouse_click(m_bar, pt::Button::Left, Point { 7, 195 });
    auto messages = log().of(WM_VSCROLL, m_main);
    ASSERT_FALSE(messages.empty());
    // 70000 does not fit in 16 bits: cut to the low word it would arrive as 4464 (70000 - 65536).
    EXPECT_EQ(scroll_position(messages[0].wparam), 70000);
    int min = 0, max = 0;
    GetScrollRange(m_bar, SB_CTL, &min, &max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 100000);
    SetScrollRange(m_bar, SB_CTL, 1, 0, true); // an empty file: the range as given
    GetScrollRange(m_bar, SB_CTL, &min, &max);
    EXPECT_EQ(max, 0);
}

TEST_F(ScrollBars, HeldArrowRepeatsThenEndsOnce)
{
    // The press gives the first SB_LINEDOWN, so waiting for three codes means waiting for two
    // repeats. The loop gives up after 100 waits of 50 ms.
    pt::mouse_press(m_bar, pt::Button::Left, Point { 7, 195 });
    // The first repeat comes after Qt's initial delay; a loaded machine may take longer.
    for (int waited = 0; codes().size() < 3 && waited < 5000; waited += 50)
        pt::wait_events(50);
    pt::mouse_release(m_bar, pt::Button::Left, Point { 7, 195 });
    auto got = codes();
    ASSERT_GE(got.size(), 3u);
    // Checking every code but the last also shows that SB_ENDSCROLL is not sent between repeats.
    for (std::size_t i = 0; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i], SB_LINEDOWN);
    EXPECT_EQ(got.back(), SB_ENDSCROLL);
}

} // namespace
} // namespace platform_test
