// SPDX-License-Identifier: MIT
// The text area of a pane.
#include "shell/pane_area.h"

#include "platform/window.h"

#include <algorithm>

namespace shell {

using namespace platform;

Rect text_area(HWND pane)
{
    Rect area;
    GetClientRect(pane, &area);
    area.bottom = std::max(area.top, area.bottom - GetSystemMetrics(SM_CYHSCROLL));
    return area;
}

void invalidate_rows(HWND pane, Erase erase)
{
    Rect rows = text_area(pane);
    InvalidateRect(pane, &rows, erase == Erase::Background);
}

} // namespace shell
