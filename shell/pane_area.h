// SPDX-License-Identifier: MIT
// The text area of a pane, where its rows are drawn above its own horizontal bar,
// and the repaint of it that every step that changes what the rows show asks for.
#pragma once

#include "platform/types.h"

namespace shell {

/// What a repaint does to the rows before they are drawn again.
enum class Erase {
    Background, // erased to the class background first
    None, // drawn over what they show (every row is drawn opaque)
};

/// The text area of a pane: its client area without its own horizontal bar along
/// the bottom; empty, never of negative height, in a pane lower than the bar.
platform::Rect text_area(platform::HWND pane);

/// Invalidates the text area of a pane, and not its own horizontal bar, which
/// repaints itself when it changes (a repaint of the pane would repaint it as well,
/// unchanged).
void invalidate_rows(platform::HWND pane, Erase erase);

} // namespace shell
