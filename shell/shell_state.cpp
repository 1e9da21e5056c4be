// SPDX-License-Identifier: MIT
// The one place where the program holds the objects of its main window. Window
// procedures get only a window handle and a message, so they reach the state of the
// window they serve here; start_program replaces it for every main window it creates,
// and nothing else in the shell or the view keeps state outside an object.
#include "shell/shell_state.h"

#include "shell/pane.h"

#include "platform/window.h"

#include <cassert>
#include <memory>

namespace shell {

namespace {
std::unique_ptr<MainWindowState> current_main_window; // the last main window's state, or none yet
}

MainWindowState& main_window_state()
{
    assert(current_main_window && "start_program makes the main window's state");
    return *current_main_window;
}

MainWindowState& make_main_window_state()
{
    current_main_window.reset();
    current_main_window = std::make_unique<MainWindowState>();
    return *current_main_window;
}

void ShellWindowHooks::repaint_pane(view::Pane pane, bool erase)
{
    invalidate_rows(pane == view::Pane::Left ? m_windows.pane1 : m_windows.pane2, erase);
}

void ShellWindowHooks::set_scroll_range(int minimum, int maximum)
{
    platform::SetScrollRange(m_windows.shared_bar, platform::SB_CTL, minimum, maximum, true);
}

void ShellWindowHooks::set_scroll_position(int position)
{
    platform::SetScrollPos(m_windows.shared_bar, platform::SB_CTL, position, true);
}

} // namespace shell
