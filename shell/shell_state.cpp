// SPDX-License-Identifier: MIT
// How the windows of the shell reach the state they serve: window procedures get
// only a window handle and a message, so each window keeps a pointer to its main
// window's state in its data slot. Nothing in the shell keeps a main window's state
// anywhere else; the caller of start_program owns it.
#include "shell/shell_state.h"

#include "shell/pane_area.h"

#include "platform/window.h"

#include <cassert>

namespace shell {

MainWindowState::~MainWindowState()
{
    if (platform::IsWindow(windows.main))
        platform::DestroyWindow(windows.main);
}

void attach_state(platform::HWND hwnd, MainWindowState& state)
{
    [[maybe_unused]] platform::LONG_PTR before
        = platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, reinterpret_cast<platform::LONG_PTR>(&state));
    assert(before == 0 && "a window serves one state, attached once");
}

MainWindowState& state_of(platform::HWND hwnd)
{
    auto* state = reinterpret_cast<MainWindowState*>(platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA));
    assert(state && "a window of the shell attaches its state at WM_CREATE");
    return *state;
}

MainWindowState& procedure_state(platform::HWND hwnd, platform::UINT message, platform::LPARAM lparam)
{
    if (message == platform::WM_CREATE)
        attach_state(hwnd, *static_cast<MainWindowState*>(platform::create_struct_from(lparam)->create_params));
    return state_of(hwnd);
}

// The overview strip shows what the panes and the shared bar show (the marks of
// the tables and picks, the visible rows), so it repaints with either of them.
static void repaint_overview(platform::HWND overview)
{
    if (overview)
        platform::InvalidateRect(overview, nullptr, false);
}

void ShellWindowHooks::repaint_pane(view::Pane pane, view::Background background)
{
    invalidate_rows(pane == view::Pane::Left ? m_windows.pane1 : m_windows.pane2,
        background == view::Background::Erase ? Erase::Background : Erase::None);
    repaint_overview(m_windows.overview);
    // The merged pane follows once the step that changed the panes is over.
    if ((m_merged.shown || m_merged.built) && !m_merged.follow_posted && m_windows.main) {
        m_merged.follow_posted = true;
        platform::PostMessage(m_windows.main, WM_MERGED_FOLLOW, 0, 0);
    }
}

void ShellWindowHooks::set_scroll_range(int minimum, int maximum)
{
    platform::SetScrollRange(m_windows.shared_bar, platform::SB_CTL, minimum, maximum, true);
    repaint_overview(m_windows.overview);
}

void ShellWindowHooks::set_scroll_position(int position)
{
    platform::SetScrollPos(m_windows.shared_bar, platform::SB_CTL, position, true);
    repaint_overview(m_windows.overview);
}

} // namespace shell
