// SPDX-License-Identifier: MIT
// The title strips above the panes (class DiffTitle): each shows the path of its
// pane's file.
#pragma once

#include "platform/types.h"

namespace shell {

/// The title strips' procedure: paints the path of the strip's file. A strip is
/// created with its main window's MainWindowState* as its creation data.
platform::LRESULT TITLEWNDPROC(
    platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);

} // namespace shell
