// SPDX-License-Identifier: MIT
// The watches on the loaded files.
//
// Invariants:
//  (1) state.reload.watched[i] is the path of File i+1's record when a watch stands
//      for it; a notice from a watch of another path (a file replaced since) is
//      dropped.
#include "shell/file_watches.h"

#include "shell/scrolling.h"
#include "shell/window_caption.h"

#include "platform/file_watch.h"
#include "platform/window.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace shell {

using namespace platform;

namespace {

std::size_t index_of(view::Pane pane)
{
    return pane == view::Pane::Left ? 0 : 1;
}

} // namespace

void watch_loaded_file(MainWindowState& state, view::Pane pane)
{
    std::size_t i = index_of(pane);
    const std::string& path = state.comparison.record_of(pane).path;
    ReloadState& reload = state.reload;
    // Only a regular file: a device (git hands /dev/null for a missing side), a pipe
    // or a FIFO is no file that an editor saves, and a device's times change with
    // every write anyone makes to it.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        reload.watches[i] = WatchHandle();
        reload.watched[i].clear();
        return;
    }
    // Even for the same path: the file under it may be another one by now.
    reload.watches[i] = WatchHandle(WatchFile(state.windows.main, path, WM_FILE_CHANGED, i));
    reload.watched[i] = reload.watches[i] ? path : std::string();
}

void forget_change(MainWindowState& state, view::Pane pane)
{
    state.reload.changed[index_of(pane)] = false;
}

void note_own_write(MainWindowState& state, const std::string& target)
{
    for (view::Pane pane : { view::Pane::Left, view::Pane::Right }) {
        // A new watch: the old one's notice of the Write, not yet delivered, goes
        // with it.
        if (!target.empty() && state.comparison.record_of(pane).path == target)
            watch_loaded_file(state, pane);
    }
}

void on_file_changed(MainWindowState& state, WPARAM wparam)
{
    if (wparam > 1)
        return;
    auto pane = wparam == 0 ? view::Pane::Left : view::Pane::Right;
    ReloadState& reload = state.reload;
    const std::string& path = state.comparison.record_of(pane).path;
    if (path.empty() || reload.watched[wparam] != path)
        return; // (1)
    reload.changed[wparam] = true;
    show_caption(state);
}

void restore_reloaded_top_row(MainWindowState& state)
{
    auto top = std::exchange(state.reload.top_row, std::nullopt);
    if (!top)
        return;
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(state.windows.shared_bar, SB_CTL, &minimum, &maximum);
    // Past the new rows' end: the last rows there are, as Ctrl+End shows them.
    if (*top > maximum)
        scroll_vertical(state, SB_BOTTOM, 0);
    else
        scroll_vertical(state, SB_THUMBPOSITION, *top);
}

} // namespace shell
