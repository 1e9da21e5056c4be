// SPDX-License-Identifier: MIT
// Windows and messages: window classes with their procedures, creation and
// destruction, geometry, invalidation and scrolling, the posted-message queue and
// its loop with accelerator tables, scroll-bar controls, screens, system metrics and
// cursors.
// Which messages are sent at once and which are queued is stated per message.
#pragma once

#include "platform/types.h"

#include <climits>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------
// Messages. "Sent" messages call the procedure at once, from inside the event
// that causes them; "queued" ones go through the posted-message queue and
// reach the procedure through GetMessage and DispatchMessage.

/// Sent inside CreateWindow before it returns; lparam points to the CreateStruct
/// (see create_struct_from). Returning -1 fails the creation (CreateWindow returns null).
inline constexpr UINT WM_CREATE = 0x0001;
/// Sent by DestroyWindow, to the window first and then to each of its children.
inline constexpr UINT WM_DESTROY = 0x0002;
/// Sent when the client size changes, and once right after WM_CREATE.
/// wparam SIZE_RESTORED; lparam MAKELPARAM(client width, client height), unsigned 16-bit each.
inline constexpr UINT WM_SIZE = 0x0005;
/// Sent from inside the paint event; the procedure paints between BeginPaint and EndPaint.
inline constexpr UINT WM_PAINT = 0x000F;
/// Sent when the user closes a top-level window; DefWindowProc destroys the window.
inline constexpr UINT WM_CLOSE = 0x0010;
/// Never dispatched: GetMessage returns false when it takes it. wparam: the exit code.
inline constexpr UINT WM_QUIT = 0x0012;
/// Queued. wparam: virtual key; lparam: repeat count in the low word (always 1; an
/// auto-repeated key gives one message per repeat with bit 30 set).
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
/// Posted by TranslateMessage for a key that produces text. wparam: the character (Unicode).
inline constexpr UINT WM_CHAR = 0x0102;
/// Queued; a key pressed with Alt held (or F10). Same parameters as WM_KEYDOWN, lparam bit 29 set.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
/// Sent to a dialog procedure after the dialog's controls exist, before it is shown.
/// lparam: the init parameter of DialogBoxParam (0 for DialogBox).
inline constexpr UINT WM_INITDIALOG = 0x0110;
/// Queued (menus, popup menus) or sent (accelerators, dialog buttons).
/// wparam: MAKEWPARAM(command id, source) with source 0 menu, 1 accelerator, BN_CLICKED
/// for a button; lparam: the control's handle or 0.
inline constexpr UINT WM_COMMAND = 0x0111;
/// Sent by a horizontal "scrollbar" control to its parent. wparam: request code
/// (SB_*) in bits 0-15, the 32-bit signed position in bits 16-47 (see scroll_code
/// and scroll_position); lparam: the bar's handle.
inline constexpr UINT WM_HSCROLL = 0x0114;
/// As WM_HSCROLL, from a vertical bar (SBS_VERT).
inline constexpr UINT WM_VSCROLL = 0x0115;
/// Queued. wparam: MK_* buttons and keys held; lparam: MAKELPARAM(x, y) in client
/// coordinates, signed 16-bit each (GET_X_LPARAM, GET_Y_LPARAM). A double click
/// arrives as a second button-down message.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
/// Queued while a button is held after a press in the window: the window keeps the
/// pointer until the release, outside it too. wparam and lparam as for a button
/// message, wparam with the buttons still held (the coordinates may then be
/// negative or past the client area). No message comes for a pointer that moves
/// with no button held.
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
/// Queued, to the window under the pointer. wparam: MK_* keys in the low word, the
/// signed wheel delta in the high word (120 per notch, positive away from the user);
/// lparam: MAKELPARAM(x, y) in screen coordinates. DefWindowProc hands it to the parent.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
/// The signed wheel delta of a WM_MOUSEWHEEL.
constexpr int wheel_delta(WPARAM wp)
{
    return static_cast<std::int16_t>(HIWORD(wp));
}
/// Queued by a timer of SetTimer each time its interval has passed, unless one for
/// the same timer is still queued. wparam: the timer's id.
inline constexpr UINT WM_TIMER = 0x0113;
/// First message number free for the program's own messages.
inline constexpr UINT WM_USER = 0x0400;

/// WM_SIZE kinds (wparam).
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

/// Mouse-message wparam bits.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

/// Virtual keys. Letters and digits are their upper-case ASCII codes ('A' is 0x41).
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12; // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21; // Page Up
inline constexpr int VK_NEXT = 0x22; // Page Down
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70; // F2 is 0x71, and so on up to F24
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F10 = 0x79;

/// One message of the queue.
struct Message {
    HWND hwnd = nullptr; // target window; null for WM_QUIT
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    std::uint32_t time = 0; // milliseconds since the program started
    Point pt; // pointer position in screen coordinates when queued
    // Modifier keys held when a key or mouse message was queued (KEY_* bits);
    // TranslateAccelerator matches accelerator flags against them.
    unsigned key_state = 0;
    // The text a key message produces (a Unicode character), 0 for none; used by
    // TranslateMessage.
    char32_t key_text = 0;
};

/// Message::key_state bits.
inline constexpr unsigned KEY_SHIFT = 0x1;
inline constexpr unsigned KEY_CONTROL = 0x2;
inline constexpr unsigned KEY_ALT = 0x4;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// ---------------------------------------------------------------------------
// Window classes.

/// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001; // repaint all (with erasing) when the height changes
inline constexpr UINT CS_HREDRAW = 0x0002; // repaint all (with erasing) when the width changes

/// A window class as RegisterClass takes it; the strings are copied.
struct WindowClass {
    UINT style = 0; // CS_* bits
    WNDPROC procedure = nullptr; // the class's window procedure
    int class_extra = 0; // accepted and ignored
    int window_extra = 0; // accepted and ignored
    HINSTANCE instance = nullptr;
    HICON icon = nullptr; // top-level windows show it; null for none
    HCURSOR cursor = nullptr; // null or the arrow: the arrow
    HBRUSH background = nullptr; // erases the client area; null: no erasing
    const char* menu_name = nullptr; // menu resource for top-level windows, or null
    const char* class_name = nullptr; // compared without regard to case
};

/// Registers a class. Returns false (and registers nothing) when the name is
/// taken, empty, or the procedure is null. "scrollbar" is registered by the layer.
bool RegisterClass(const WindowClass& wc);

// ---------------------------------------------------------------------------
// Windows.

/// Window styles.
inline constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000; // dialog controls
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000; // dialog controls
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW
    = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
/// "scrollbar" class styles: SBS_HORZ (0) or SBS_VERT.
inline constexpr std::uint32_t SBS_HORZ = 0x0000;
inline constexpr std::uint32_t SBS_VERT = 0x0001;

/// x, y, width or height of a top-level window chosen by the layer.
inline constexpr int CW_USEDEFAULT = INT_MIN;

/// What WM_CREATE's lparam points to; valid only during WM_CREATE.
struct CreateStruct {
    void* create_params = nullptr; // CreateWindow's last argument
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr; // a top-level window's menu, or null
    HWND parent = nullptr;
    int child_id = 0;
    int height = 0; // as passed to CreateWindow (after defaults)
    int width = 0;
    int y = 0;
    int x = 0;
    std::uint32_t style = 0;
    const char* window_name = "";
    const char* class_name = "";
};
inline const CreateStruct* create_struct_from(LPARAM lp)
{
    return reinterpret_cast<const CreateStruct*>(lp);
}

/// Creates a window of a registered class. A window without WS_CHILD is top-level:
/// it gets a frame with its class's menu and icon, and x, y, width, height give the
/// frame's geometry (the menu bar inside it, the title bar outside); a child is
/// placed in its parent's client coordinates. WM_CREATE and then the first WM_SIZE
/// are sent before this returns, so the procedure sees the handle before the caller
/// does. Returns null for an unknown class, a child without a live parent, or a
/// WM_CREATE that returned -1 (the window is then destroyed).
HWND CreateWindow(const char* class_name, const char* window_name, std::uint32_t style, int x, int y, int width,
    int height, HWND parent, int child_id, HINSTANCE instance, void* create_params);

/// Sends WM_DESTROY to the window and then to its children, hides it and frees it
/// later (never inside its own handler). Its handle, and those of its children,
/// become tombstones: IsWindow says false and messages to them are dropped.
/// Returns false for a dead handle.
bool DestroyWindow(HWND hwnd);

/// True while the window lives.
bool IsWindow(HWND hwnd);

/// The default handling: WM_PAINT erases what is invalid with the class brush,
/// WM_CLOSE destroys the window, WM_MOUSEWHEEL goes to the parent; everything else
/// returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

/// Calls the window's procedure at once (the dialog procedure for a dialog) and
/// returns its result; 0 for a dead handle.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

/// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOW = 5;
/// Shows or hides the window; SW_MAXIMIZE shows a top-level window filling its
/// screen's available area (its size message may come later, from the window
/// system). Returns whether it was visible before.
bool ShowWindow(HWND hwnd, int command);

/// Where a top-level window is: its frame when neither maximised nor minimised
/// (GetWindowRect's while it is so), and whether it is maximised.
struct WindowPlacement {
    Rect normal;
    bool maximized = false;
};
/// Fills placement for a live top-level window; false otherwise.
bool GetWindowPlacement(HWND hwnd, WindowPlacement* placement);

/// Moves and resizes; a top-level window's rectangle is its frame (see CreateWindow).
/// A size change sends WM_SIZE at once (classes with CS_HREDRAW/CS_VREDRAW are then
/// invalidated whole, with erasing). With repaint the window is invalidated whole,
/// with erasing; without it only what the change uncovers is repainted.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);

/// The client rectangle: left and top 0, right and bottom the client size.
bool GetClientRect(HWND hwnd, Rect* rect);
/// The window's frame rectangle in screen coordinates.
bool GetWindowRect(HWND hwnd, Rect* rect);
/// Client coordinates of hwnd to screen coordinates, in place.
bool ClientToScreen(HWND hwnd, Point* point);
/// Screen coordinates to client coordinates of hwnd, in place.
bool ScreenToClient(HWND hwnd, Point* point);
/// The direct child of parent whose rectangle holds the point (parent's client
/// coordinates; hidden children count), parent itself when no child does and the
/// point is inside the client area, null when it is outside.
HWND ChildWindowFromPoint(HWND parent, Point point);
/// The parent of a child window; null for a top-level window.
HWND GetParent(HWND hwnd);
/// The child id given to CreateWindow.
int GetDlgCtrlID(HWND hwnd);
/// Sets the title of a top-level window (the caption) or a window's name.
bool SetWindowText(HWND hwnd, const char* text);
/// The window's name or caption; empty for a dead handle.
std::string GetWindowText(HWND hwnd);

/// Index of the window's one slot of program data (SetWindowLongPtr,
/// GetWindowLongPtr): 0 when a window is made, never read or changed by the layer,
/// so that a procedure can keep a pointer to the state it serves there.
inline constexpr int GWLP_USERDATA = -21;
/// Stores value in the slot index of the window; returns the slot's previous value.
/// Does nothing and returns 0 for a dead handle or an index other than GWLP_USERDATA.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
/// The value in the slot index of the window; 0 for a dead handle or an index other
/// than GWLP_USERDATA.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

// ---------------------------------------------------------------------------
// Invalid regions and scrolling. Each window keeps two invalid regions: one to
// be erased with the class brush at BeginPaint, one to be painted over without
// erasing. Painting takes both; a paint erases unless everything it covers was
// invalidated without erasing only.

/// Adds rect (client coordinates; null for the whole client area) to the region
/// to be erased (erase true) or to be painted without erasing (erase false). The
/// paint happens when the loop next runs, or at UpdateWindow.
bool InvalidateRect(HWND hwnd, const Rect* rect, bool erase);
/// Paints what is invalid now, before returning (no-op when nothing is).
bool UpdateWindow(HWND hwnd);
/// Moves the pixels of scroll_rect (null: the client area) by dx, dy, clipped to
/// clip_rect (null: scroll_rect); children are not moved. The uncovered band is
/// invalidated with erasing and both invalid regions move with the pixels.
bool ScrollWindow(HWND hwnd, int dx, int dy, const Rect* scroll_rect, const Rect* clip_rect);

// ---------------------------------------------------------------------------
// The message queue and loop.

/// Queues a message for hwnd; false (nothing queued) for a dead handle. While a
/// procedure is inside a modal call (message box, dialog, popup menu, file dialog)
/// the modal loop dispatches queued messages itself.
bool PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
/// Starts (or restarts) timer id of hwnd: WM_TIMER reaches hwnd every
/// interval_ms milliseconds while the loop runs. False for a dead handle.
bool SetTimer(HWND hwnd, UINT id, UINT interval_ms);
/// Stops timer id of hwnd; false when it was not running.
bool KillTimer(HWND hwnd, UINT id);
/// PostMessage for a thread other than the loop's (a worker): safe to call from
/// any thread while the Application lives. The message joins the queue on the
/// loop's thread, after what was queued before it arrived there; it is dropped
/// when hwnd is dead by then. Every other call of the layer belongs to the loop's
/// thread.
void PostMessageFromAnyThread(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
/// Asks the loop to end: GetMessage returns WM_QUIT with the code once the queue
/// holds nothing older.
void PostQuitMessage(int exit_code);
/// Waits for the next queued message (running the window system meanwhile) and
/// takes it. Returns false when the message is WM_QUIT. filter, first and last are
/// accepted for the familiar shape; every window and message is taken.
bool GetMessage(Message* msg, HWND filter, UINT first, UINT last);
/// PeekMessage removal flags.
inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;
/// Runs pending window-system events without waiting; true with msg filled when a
/// message (WM_QUIT included) is queued, taken out with PM_REMOVE.
bool PeekMessage(Message* msg, HWND filter, UINT first, UINT last, UINT remove);
/// Posts WM_CHAR for a key message that produces text; true when it did.
bool TranslateMessage(const Message* msg);
/// Calls the target's procedure with the message; its result, 0 for a dead target.
LRESULT DispatchMessage(const Message* msg);
/// The state of VK_SHIFT, VK_CONTROL or VK_MENU as the input message being handled
/// found it when it was queued (a key or button message, or the command an
/// accelerator sent for a key): negative when the key was held, 0 otherwise, and 0
/// outside such a message or for another key.
short GetKeyState(int virtual_key);

// ---------------------------------------------------------------------------
// Accelerator tables.

/// Accelerator entry flags.
inline constexpr std::uint8_t FVIRTKEY = 0x01; // key is a virtual key (the only kind supported)
inline constexpr std::uint8_t FNOINVERT = 0x02; // accepted and ignored
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;
inline constexpr std::uint8_t FLAST = 0x80; // marks the table's last entry

/// One entry: a key with modifiers (flags) that sends a command.
struct Accelerator {
    std::uint8_t flags = 0;
    std::uint16_t key = 0; // virtual key
    std::uint16_t command = 0;
};

/// When msg is a key-down (or Alt key-down) for hwnd or one of its children that
/// matches an entry exactly (Shift, Ctrl and Alt as the flags say), sends WM_COMMAND
/// (command, 1) to hwnd and returns true; otherwise false. Keys in any loaded table
/// also win over the window system's own shortcuts and menu mnemonics.
bool TranslateAccelerator(HWND hwnd, HACCEL table, const Message* msg);

// ---------------------------------------------------------------------------
// Scroll-bar controls: windows of the class "scrollbar". A bar never moves its
// own thumb: user actions send WM_VSCROLL/WM_HSCROLL to the parent, and only
// SetScrollPos moves the thumb. Clicking an arrow sends the line code (repeated
// while held), the trough the page code, dragging the thumb sends SB_THUMBTRACK
// with the dragged position, releasing it SB_THUMBPOSITION with the released
// position; every action ends with SB_ENDSCROLL when the button is released.

/// Scroll request codes.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

/// The bar argument of the scroll-bar calls: only controls are supported.
inline constexpr int SB_CTL = 2;

constexpr WPARAM make_scroll_wparam(int code, std::int32_t position)
{
    return (static_cast<WPARAM>(code) & 0xFFFF) | (static_cast<WPARAM>(static_cast<std::uint32_t>(position)) << 16);
}
/// The request code of a scroll message.
constexpr int scroll_code(WPARAM wp)
{
    return LOWORD(wp);
}
/// The position of a scroll message, 32-bit signed (HIWORD gives its low 16 bits).
constexpr std::int32_t scroll_position(WPARAM wp)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wp >> 16));
}

/// Sets the range; the position is clamped into it. Returns false for a handle
/// that is not a live scroll bar or a which other than SB_CTL.
bool SetScrollRange(HWND bar, int which, int min, int max, bool redraw);
/// The range as last set (0 .. 100 at creation).
bool GetScrollRange(HWND bar, int which, int* min, int* max);
/// Moves the thumb to pos, clamped into the range; returns the previous position.
int SetScrollPos(HWND bar, int which, int pos, bool redraw);
/// The thumb's position; 0 for a handle that is not a live scroll bar.
int GetScrollPos(HWND bar, int which);

// ---------------------------------------------------------------------------
// Screens.

/// What MonitorFromRect gives when no screen holds any part of the rectangle.
inline constexpr std::uint32_t MONITOR_DEFAULTTONULL = 0; // null
inline constexpr std::uint32_t MONITOR_DEFAULTTOPRIMARY = 1; // the primary screen
inline constexpr std::uint32_t MONITOR_DEFAULTTONEAREST = 2; // the screen nearest to it

/// The screen that holds the largest part of rect (screen coordinates; the first
/// such screen on a tie); where none holds any of it, as flags say. A null rect
/// gives the primary screen. Null when the window system has no screen.
HMONITOR MonitorFromRect(const Rect* rect, std::uint32_t flags);

/// A screen's rectangles, in the coordinates CreateWindow and GetWindowRect use.
struct MonitorInfo {
    Rect monitor; // the whole screen
    Rect work; // the part windows may take: the screen less the desktop's panels and docks
    bool primary = false; // the primary screen
};

/// Fills info for the screen; false for null or a screen that is gone.
bool GetMonitorInfo(HMONITOR monitor, MonitorInfo* info);

// ---------------------------------------------------------------------------
// System metrics, pointer and cursor.

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2; // width of a vertical scroll bar (17)
inline constexpr int SM_CYHSCROLL = 3; // height of a horizontal scroll bar (17)
/// The metric, in pixels; 0 for an unknown index.
int GetSystemMetrics(int index);

/// The pointer's position in screen coordinates (on a platform without a pointer of
/// its own, such as offscreen, the position of the last mouse event).
bool GetCursorPos(Point* point);
/// Moves the pointer (screen coordinates) and updates what GetCursorPos returns.
bool SetCursorPos(int x, int y);

/// Standard cursors and icons for LoadCursor and LoadIcon with a null instance.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDI_APPLICATION = 32512;
/// A standard cursor (IDC_ARROW, IDC_WAIT); null for an unknown id.
HCURSOR LoadCursor(HINSTANCE instance, int cursor_id);
/// Shows the cursor over every window of the program until the next SetCursor
/// (IDC_WAIT: busy; IDC_ARROW or null: normal). Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
/// The cursor last set (the arrow at start).
HCURSOR GetCursor();

} // namespace platform
