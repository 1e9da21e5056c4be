// SPDX-License-Identifier: MIT
// about_dialog_proc: the About box closes only through its OK button (or Enter, the
// default button); Escape and the close box leave it open.
#include "shell/about_box.h"

#include "platform/dialog.h"
#include "platform/window.h"

namespace shell {

using namespace platform;

LRESULT about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return 1; // the default focus: the OK button
    case WM_COMMAND:
        if (LOWORD(wparam) != IDOK)
            return 0;
        EndDialog(dialog, 0);
        return 1;
    default: return 0;
    }
}

} // namespace shell
