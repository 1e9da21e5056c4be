// SPDX-License-Identifier: MIT
// The window shell's entry points, for app/ and the tests: the program start and
// the window procedures of the main window, the title strips, the panes and the
// About box, the command-line files and the error box. app/duoscan calls
// start_program or win_main; tests call start_program and then drive the windows
// with real input. No file of the shell includes this header.
#pragma once

#include "shell/about_box.h"
#include "shell/alert_box.h"
#include "shell/load_command.h"
#include "shell/main_window.h"
#include "shell/pane.h"
#include "shell/resource_registration.h"
#include "shell/shell_state.h"
#include "shell/title_strip.h"
