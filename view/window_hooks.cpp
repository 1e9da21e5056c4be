// Forwards the view's window requests to the hooks the shell (or a test) installed.
#include "view/window_hooks.h"

#include "view/window_hooks_internal.h"

namespace view {

namespace {
WindowHooks* installed_hooks = nullptr;
}

void set_window_hooks(WindowHooks* hooks)
{
    installed_hooks = hooks;
}

void request_repaint(Pane pane, bool erase)
{
    if (installed_hooks)
        installed_hooks->repaint_pane(pane, erase);
}

void request_repaint_both()
{
    request_repaint(Pane::Left, true);
    request_repaint(Pane::Right, true);
}

void request_scroll_range(int minimum, int maximum)
{
    if (installed_hooks)
        installed_hooks->set_scroll_range(minimum, maximum);
}

void request_scroll_position(int position)
{
    if (installed_hooks)
        installed_hooks->set_scroll_position(position);
}

} // namespace view
