// SPDX-License-Identifier: MIT
// Reload.
//
// Invariant: a Reload goes through start_load for each file, as File 1 and File 2
// do, so whatever a load asks before it replaces a file is asked for a Reload too.
#include "shell/reload_command.h"

#include "shell/load_command.h"
#include "shell/resources.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace shell {

void reload_files(MainWindowState& state)
{
    view::Comparison& comparison = state.comparison;
    const view::Pane panes[] = { view::Pane::Left, view::Pane::Right };
    int loaded = 0;
    for (view::Pane pane : panes)
        loaded += comparison.record_of(pane).path.empty() ? 0 : 1;
    if (loaded == 0)
        return;
    // Installing a file drops the pair's base; the loads put it back once both are in.
    std::string base = comparison.base_path;
    view::LineNumber top = comparison.top_row;
    std::copy(
        std::begin(state.reload.changed), std::end(state.reload.changed), std::begin(state.reload.changed_before));
    for (view::Pane pane : panes) {
        const std::string path = comparison.record_of(pane).path;
        if (!path.empty())
            start_load(state, pane, path, LoadInstall::AllOrNone);
    }
    if (!load_running(state))
        return; // no worker could be made (reported)
    state.load.base_path = base;
    if (loaded == 2) {
        state.load.waiting_diff = CMD_DIFF;
        state.reload.top_row = top;
    }
}

} // namespace shell
