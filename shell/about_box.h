// SPDX-License-Identifier: MIT
// The About box's dialog procedure (ABOUT_DIALOG, command 5).
#pragma once

#include "platform/types.h"

namespace shell {

/// The About box's procedure: only the OK button (or Enter) ends it, with result 0.
platform::LRESULT about_dialog_proc(
    platform::HWND dialog, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);

} // namespace shell
