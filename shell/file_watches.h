// SPDX-License-Identifier: MIT
// The watches on the loaded files and what they tell. Each loaded file is watched on
// disk (platform/file_watch.h), its folder too, so that a file removed, or replaced
// by another renamed over it as editors save, is followed under its name. A change
// shows in the caption as "File 2 changed on disk - Ctrl+R: reload" (both files:
// "File 1 and File 2 changed on disk - Ctrl+R: reload"); while a Diff or a load runs
// the notice waits for it to end. Reload itself is reload_command.h.
#pragma once

#include "shell/shell_state.h"

#include "platform/types.h"
#include "platform/window.h"

#include <string>

namespace shell {

/// Posted by a watch when File 1's (wparam 0) or File 2's (wparam 1) file changed.
inline constexpr platform::UINT WM_FILE_CHANGED = platform::WM_USER + 130;

/// Watches pane's loaded file under its path when it is a regular file (a new
/// watch for each load); the loads call it for each file they install.
void watch_loaded_file(MainWindowState& state, view::Pane pane);

/// A load of pane starts: its file is read as it is now, so an earlier change is
/// no news.
void forget_change(MainWindowState& state, view::Pane pane);

/// After a Write to target: a loaded file under that path is what was just written,
/// so its watch starts anew there and the Write itself is no change to tell.
void note_own_write(MainWindowState& state, const std::string& target);

/// WM_FILE_CHANGED: notes the change of the file wparam names and shows the notice.
void on_file_changed(MainWindowState& state, platform::WPARAM wparam);

/// After a Diff has ended: the top row a Reload kept, or the last rows when the new
/// rows end before it.
void restore_reloaded_top_row(MainWindowState& state);

} // namespace shell
