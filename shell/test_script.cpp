// SPDX-License-Identifier: MIT
// A test script's commands, one at a time.
#include "shell/test_script.h"

namespace shell {

using namespace platform;

void post_script_next(TestScript& script, HWND main)
{
    if (script.next_posted)
        return;
    script.next_posted = true;
    PostMessage(main, WM_SCRIPT_NEXT, 0, 0);
}

void on_script_next(TestScript& script, HWND main, const DiffState& diff, const LoadState& load, bool other_running)
{
    script.next_posted = false;
    // A running Diff, the last running load or the other step posts this again when it ends.
    if (diff.running() || load.running() || other_running || script.commands.empty())
        return;
    int command = script.commands.front();
    script.commands.pop_front();
    PostMessage(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
    post_script_next(script, main);
}

} // namespace shell
