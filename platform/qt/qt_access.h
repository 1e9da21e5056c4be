// SPDX-License-Identifier: MIT
// Qt-side access for tests that drive Qt widgets directly (clicking a menu item,
// reading a label): the widgets behind handles. Never used by program code.
#pragma once

#include "platform/types.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace platform::qt {

/// The client widget of a live window (the box itself for a running modal box), or null.
QWidget* widget_of(HWND hwnd);
/// The frame of a live top-level window (the client's window), or null.
QWidget* frame_of(HWND hwnd);
/// The menu bar of a top-level window, or null.
QMenuBar* menu_bar_of(HWND hwnd);
/// The Qt menu of a popup, or null for a bar.
QMenu* popup_of(HMENU menu);

} // namespace platform::qt
