// SPDX-License-Identifier: MIT
// The posted-message queue and its loop. GetMessage waits in a local Qt event
// loop that the pump quits when a message is posted; while a procedure is inside a
// modal call the pump dispatches posted messages itself, as a modal loop must.
// Accelerators are matched here, before a key reaches any window procedure.
#include "platform/qt/platform_internal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace platform {

static const QEvent::Type pump_event_type = static_cast<QEvent::Type>(QEvent::registerEventType());
static const QEvent::Type cross_thread_event_type = static_cast<QEvent::Type>(QEvent::registerEventType());

/// A message posted from another thread, carried to the loop's thread by Qt's
/// thread-safe event queue; only there does it touch the layer's state.
class CrossThreadMessage : public QEvent {
public:
    CrossThreadMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
        : QEvent(cross_thread_event_type)
        , m_hwnd(hwnd)
        , m_message(message)
        , m_wparam(wparam)
        , m_lparam(lparam)
    {
    }
    void post() const { PostMessage(m_hwnd, m_message, m_wparam, m_lparam); }

private:
    HWND m_hwnd;
    UINT m_message;
    WPARAM m_wparam;
    LPARAM m_lparam;
};

/// Receives the private event posted with every queued message.
class Pump : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == cross_thread_event_type) {
            static_cast<CrossThreadMessage*>(event)->post();
            return true;
        }
        if (event->type() != pump_event_type)
            return QObject::event(event);
        auto& g = global();
        g.pump_posted = false;
        // A modal box runs above GetMessage's wait: its loop dispatches, as the
        // original modal loops did; otherwise GetMessage takes the message.
        if (g.modal_depth > 0) {
            dispatch_while_modal();
            return true;
        }
        if (g.waiting_loop)
            g.waiting_loop->quit();
        return true;
    }

private:
    static void dispatch_while_modal()
    {
        auto& g = global();
        while (!g.queue.empty()) {
            Message msg = g.queue.front();
            g.queue.pop_front();
            DispatchMessage(&msg);
        }
    }
};

QObject* make_pump()
{
    return new Pump;
}

void wake_pump()
{
    auto& g = global();
    if (g.pump_posted || !g.pump)
        return;
    g.pump_posted = true;
    QCoreApplication::postEvent(g.pump, new QEvent(pump_event_type));
}

void post_input(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, unsigned key_state, char32_t text)
{
    if (!live(hwnd))
        return;
    auto& g = global();
    Message msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wparam = wparam;
    msg.lparam = lparam;
    msg.time = message_time();
    msg.pt = g.cursor_pos;
    msg.key_state = key_state;
    msg.key_text = text;
    g.queue.push_back(msg);
    wake_pump();
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!live(hwnd))
        return false;
    post_input(hwnd, message, wparam, lparam, 0, 0);
    return true;
}

bool SetTimer(HWND hwnd, UINT id, UINT interval_ms)
{
    if (!live(hwnd))
        return false;
    auto& g = global();
    QTimer*& timer = g.timers[{ hwnd, id }];
    if (!timer) {
        timer = new QTimer(g.pump);
        QObject::connect(timer, &QTimer::timeout, [hwnd, id] {
            auto& g = global();
            if (!live(hwnd)) {
                KillTimer(hwnd, id);
                return;
            }
            // Like a real timer, one tick waits in the queue at most.
            bool queued = std::any_of(g.queue.begin(), g.queue.end(),
                [&](const Message& msg) { return msg.hwnd == hwnd && msg.message == WM_TIMER && msg.wparam == id; });
            if (!queued)
                post_input(hwnd, WM_TIMER, id, 0, 0, 0);
        });
    }
    timer->start(static_cast<int>(interval_ms));
    return true;
}

bool KillTimer(HWND hwnd, UINT id)
{
    auto& g = global();
    auto found = g.timers.find({ hwnd, id });
    if (found == g.timers.end())
        return false;
    // Not deleted here: the timer may be the one whose tick is calling.
    found->second->stop();
    found->second->deleteLater();
    g.timers.erase(found);
    return true;
}

void PostMessageFromAnyThread(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The pump is made with the Application and lives as long as it; postEvent is
    // the one Qt call documented as safe from any thread.
    QObject* pump = global().pump;
    if (pump)
        QCoreApplication::postEvent(pump, new CrossThreadMessage(hwnd, message, wparam, lparam));
}

void PostQuitMessage(int exit_code)
{
    auto& g = global();
    g.quit_posted = true;
    g.quit_code = exit_code;
    wake_pump();
}

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    flush_pending_deletes();
}

/// Takes the next message if there is one; WM_QUIT once the queue is empty.
static bool take_message(Message* msg, bool remove)
{
    auto& g = global();
    if (!g.queue.empty()) {
        *msg = g.queue.front();
        if (remove)
            g.queue.pop_front();
        return true;
    }
    if (g.quit_posted) {
        *msg = Message {};
        msg->message = WM_QUIT;
        msg->wparam = static_cast<WPARAM>(static_cast<std::int64_t>(g.quit_code));
        msg->time = message_time();
        if (remove)
            g.quit_posted = false;
        return true;
    }
    return false;
}

bool GetMessage(Message* msg, HWND, UINT, UINT)
{
    auto& g = global();
    // A procedure that keeps posting to itself must not starve the window system.
    static QElapsedTimer since_events;
    for (;;) {
        run_deferred_deletes();
        if (!g.queue.empty() && (!since_events.isValid() || since_events.elapsed() >= 5)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            since_events.restart();
        }
        if (take_message(msg, true))
            return msg->message != WM_QUIT;
        QEventLoop loop;
        g.waiting_loop = &loop;
        loop.exec();
        g.waiting_loop = nullptr;
        since_events.restart();
    }
}

bool PeekMessage(Message* msg, HWND, UINT, UINT, UINT remove)
{
    run_deferred_deletes();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return take_message(msg, remove == PM_REMOVE);
}

bool TranslateMessage(const Message* msg)
{
    if (!msg || !msg->key_text || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return false;
    return PostMessage(msg->hwnd, WM_CHAR, static_cast<WPARAM>(msg->key_text), msg->lparam);
}

namespace {

// The modifier state of the message being handled, for GetKeyState; put back after
// it, since a procedure may handle another message inside (a modal loop).
class HandledKeyState {
public:
    explicit HandledKeyState(unsigned key_state)
        : m_saved(global().handled_key_state)
    {
        global().handled_key_state = key_state;
    }
    ~HandledKeyState() { global().handled_key_state = m_saved; }
    HandledKeyState(const HandledKeyState&) = delete;
    HandledKeyState& operator=(const HandledKeyState&) = delete;

private:
    unsigned m_saved;
};

} // namespace

LRESULT DispatchMessage(const Message* msg)
{
    if (!msg || !live(msg->hwnd) || msg->message == WM_QUIT)
        return 0;
    HandledKeyState keys(msg->key_state);
    return send_message(msg->hwnd, msg->message, msg->wparam, msg->lparam);
}

short GetKeyState(int virtual_key)
{
    unsigned bit = virtual_key == VK_SHIFT ? KEY_SHIFT
        : virtual_key == VK_CONTROL        ? KEY_CONTROL
        : virtual_key == VK_MENU           ? KEY_ALT
                                           : 0u;
    if (!have_global() || !(global().handled_key_state & bit))
        return 0;
    return static_cast<short>(0x8000);
}

// ---------------------------------------------------------------------------
// Accelerators.

static bool matches(const Accelerator& entry, int virtual_key, unsigned key_state)
{
    if (!(entry.flags & FVIRTKEY) || entry.key != virtual_key)
        return false;
    bool shift = key_state & KEY_SHIFT;
    bool control = key_state & KEY_CONTROL;
    bool alt = key_state & KEY_ALT;
    return shift == bool(entry.flags & FSHIFT) && control == bool(entry.flags & FCONTROL)
        && alt == bool(entry.flags & FALT);
}

bool key_in_accelerators(int virtual_key, unsigned key_state)
{
    for (auto& [name, table] : global().accelerators) {
        for (auto& entry : table->entries) {
            if (matches(entry, virtual_key, key_state))
                return true;
        }
    }
    return false;
}

static bool is_same_or_descendant(HWND window, HWND ancestor)
{
    for (HWND w = window; w; w = w->parent) {
        if (w == ancestor)
            return true;
    }
    return false;
}

bool TranslateAccelerator(HWND hwnd, HACCEL table, const Message* msg)
{
    if (!live(hwnd) || !table || !msg)
        return false;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return false;
    if (!is_same_or_descendant(msg->hwnd, hwnd))
        return false;
    for (auto& entry : table->entries) {
        if (!matches(entry, static_cast<int>(msg->wparam), msg->key_state))
            continue;
        HandledKeyState keys(msg->key_state);
        send_message(hwnd, WM_COMMAND, MAKEWPARAM(entry.command, 1), 0);
        return true;
    }
    return false;
}

void translate_and_dispatch(HWND accel_window, HACCEL accel, const Message& msg)
{
    if (accel_window && accel && TranslateAccelerator(accel_window, accel, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

int run_message_loop(HWND accel_window, HACCEL accel)
{
    Message msg;
    while (GetMessage(&msg, nullptr, 0, 0))
        translate_and_dispatch(accel_window, accel, msg);
    return static_cast<int>(static_cast<std::int64_t>(msg.wparam));
}

// ---------------------------------------------------------------------------
// Key codes.

namespace {

/// A key both sides name; A-Z, 0-9 and F1-F24 map by their codes instead.
struct NamedKey {
    int qt;
    int vk;
};

// Where two Qt keys give one virtual key, the first listed is the one sent back.
constexpr NamedKey named_keys[] = {
    { Qt::Key_PageUp, VK_PRIOR },
    { Qt::Key_PageDown, VK_NEXT },
    { Qt::Key_End, VK_END },
    { Qt::Key_Home, VK_HOME },
    { Qt::Key_Left, VK_LEFT },
    { Qt::Key_Up, VK_UP },
    { Qt::Key_Right, VK_RIGHT },
    { Qt::Key_Down, VK_DOWN },
    { Qt::Key_Insert, VK_INSERT },
    { Qt::Key_Delete, VK_DELETE },
    { Qt::Key_Return, VK_RETURN },
    { Qt::Key_Enter, VK_RETURN },
    { Qt::Key_Escape, VK_ESCAPE },
    { Qt::Key_Tab, VK_TAB },
    { Qt::Key_Backtab, VK_TAB },
    { Qt::Key_Backspace, VK_BACK },
    { Qt::Key_Space, VK_SPACE },
    { Qt::Key_Shift, VK_SHIFT },
    { Qt::Key_Control, VK_CONTROL },
    { Qt::Key_Alt, VK_MENU },
};

} // namespace

int virtual_key_from_qt(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    for (const NamedKey& named : named_keys) {
        if (named.qt == key)
            return named.vk;
    }
    return 0;
}

int qt_key_from_virtual(int vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const NamedKey& named : named_keys) {
        if (named.vk == vk)
            return named.qt;
    }
    return 0;
}

} // namespace platform
