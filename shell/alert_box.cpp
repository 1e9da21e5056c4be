// SPDX-License-Identifier: MIT
// The error box behind show_alert: a modal message box with no owner and an OK
// button; it returns when the user has closed it.
#include "shell/alert_box.h"

#include "engine/alert.h"
#include "platform/dialog.h"
#include "platform/window.h"

#include <string>

namespace shell {

using namespace platform;

void install_alert_box()
{
    set_alert_sink([](std::string_view text, int kind) {
        std::string message(text);
        bool warning = kind == ALERT_WARNING;
        // A report during Diff comes while the busy cursor shows; the box itself is
        // answered with the normal pointer, and the busy one returns after it.
        HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_ARROW));
        MessageBox(nullptr, message.c_str(), warning ? "Warning" : "Error",
            MB_OK | (warning ? MB_ICONEXCLAMATION : MB_ICONSTOP));
        SetCursor(previous);
    });
}

} // namespace shell
