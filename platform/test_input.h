// SPDX-License-Identifier: MIT
// Real input for tests: key and mouse events delivered through the window system
// exactly as the user's would be (focus, shortcuts, menus, scroll bars), so that
// tests see the program's real reactions. Link the platform_testing target.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace platform::testing {

/// Mouse buttons for the calls below.
enum class Button { Left, Right };

/// Presses and releases a key (virtual key; KEY_* modifier bits) on the top-level
/// window that holds hwnd (or on the box hwnd itself): it goes to the focused
/// control, through shortcuts and accelerators, as typed.
void key_click(HWND hwnd, int virtual_key, unsigned key_state = 0);
/// Presses a key and holds it for repeats auto-repeated presses, then releases it.
void key_hold(HWND hwnd, int virtual_key, int repeats, unsigned key_state = 0);

/// Clicks at a point in hwnd's client coordinates, with the KEY_* modifier bits held.
void mouse_click(HWND hwnd, Button button, Point client, unsigned key_state = 0);
void mouse_press(HWND hwnd, Button button, Point client);
void mouse_release(HWND hwnd, Button button, Point client);
/// Moves the pointer over hwnd (buttons held as the last press left them).
void mouse_move(HWND hwnd, Point client);

/// Drags entries over hwnd's client area and drops them at client: an entry
/// starting with "/" is a local file or folder, any other is taken as a URL
/// ("https://host/a.txt"). Goes through the window's drag-and-drop events as a
/// drop from a file manager would.
void drop_files(HWND hwnd, Point client, const std::vector<std::string>& entries);

/// Lets the window system run for ms milliseconds (timers, auto-repeat), without
/// dispatching queued messages.
void wait_events(int ms);

} // namespace platform::testing
