// SPDX-License-Identifier: MIT
// Basic types of the window-system layer: handles, message parameters, points,
// rectangles and colours, with the small packing helpers that message code uses.
// Every handle is an opaque pointer; a destroyed window's handle stays a valid
// tombstone, so IsWindow and stale queued messages are always safe.
#pragma once

#include <cstdint>

namespace platform {

// Opaque records behind the handles; only the implementation defines them.
struct WindowHandle;
struct MenuHandle;
struct DeviceContextHandle;
struct BrushHandle;
struct AcceleratorHandle;
struct IconHandle;
struct CursorHandle;
struct InstanceHandle;
struct MonitorHandle;

using HWND = WindowHandle*; // a window, a dialog, a control or a modal box
using HMENU = MenuHandle*; // a menu bar or a popup menu
using HDC = DeviceContextHandle*; // a device context (painting or metrics)
using HBRUSH = BrushHandle*; // a solid, stock or system-colour brush
using HACCEL = AcceleratorHandle*; // a loaded accelerator table
using HICON = IconHandle*; // a loaded icon
using HCURSOR = CursorHandle*; // a pointer shape
using HINSTANCE = InstanceHandle*; // the program module
using HMONITOR = MonitorHandle*; // a screen of the window system

using UINT = std::uint32_t;
/// First message parameter; 64 bits wide so that 32-bit positions fit beside a code.
using WPARAM = std::uint64_t;
/// Second message parameter; wide enough for a pointer or a handle.
using LPARAM = std::intptr_t;
/// A window procedure's result.
using LRESULT = std::intptr_t;
/// A value of a window's data slot (SetWindowLongPtr): wide enough for a pointer.
using LONG_PTR = std::intptr_t;

/// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

/// A point in pixels; client or screen coordinates as the call says.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

/// A rectangle in pixels; right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Word packing as message code uses it. A word is 16 bits.
constexpr std::uint16_t LOWORD(std::uint64_t v)
{
    return static_cast<std::uint16_t>(v & 0xFFFF);
}
constexpr std::uint16_t HIWORD(std::uint64_t v)
{
    return static_cast<std::uint16_t>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(
        (static_cast<std::uint32_t>(low) & 0xFFFF) | ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16));
}
constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(MAKELPARAM(low, high)) & 0xFFFFFFFFu;
}
/// Signed x of a mouse message's lparam (client coordinates).
constexpr int GET_X_LPARAM(LPARAM lp)
{
    return static_cast<std::int16_t>(LOWORD(static_cast<std::uint64_t>(lp)));
}
/// Signed y of a mouse message's lparam (client coordinates).
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return static_cast<std::int16_t>(HIWORD(static_cast<std::uint64_t>(lp)));
}

/// A handle carried in an lparam (the control of a command or a scroll message).
inline LPARAM lparam_from_handle(HWND hwnd)
{
    return reinterpret_cast<LPARAM>(hwnd);
}
inline HWND handle_from_lparam(LPARAM lp)
{
    return reinterpret_cast<HWND>(lp);
}

} // namespace platform
