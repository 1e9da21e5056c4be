// SPDX-License-Identifier: MIT
// Files and folders from the desktop and from the window: a drop on a pane (one
// file loads there, two files load as File 1 and File 2 in the order dropped, a
// folder on each pane or two folders at once open the folder list), and File >
// Compare Folders, which asks for two folders and opens the folder list.
#pragma once

#include "shell/shell_state.h"

#include "platform/drop_files.h"
#include "view/comparison/window_hooks.h"

#include <string>
#include <vector>

namespace shell {

/// One entry of a drop.
struct DroppedEntry {
    std::string path; // a local entry's full path, else the URL as text
    bool local = false; // names a local file or folder
};

/// What a drop on pane does with entries, and with the folder a drop on the other
/// pane left waiting (state.dropped_folders). Reports what it cannot do and then
/// changes nothing: an entry that is no local file ("Error opening file" and
/// "URL: cannot be opened, it is not a local file"), more than two entries, or a
/// file with a folder. While a Diff or a load runs a drop is taken as File 1 and
/// File 2 would be.
void drop_on_pane(MainWindowState& state, view::Pane pane, const std::vector<DroppedEntry>& entries);

/// WM_DROPFILES on a pane: reads the drop, frees it and hands it to drop_on_pane.
void on_drop_files(MainWindowState& state, view::Pane pane, platform::HDROP drop);

/// Compare Folders (CMD_COMPARE_FOLDERS): the left folder, then the right folder,
/// from the folder dialogs; a cancel of either does nothing. Then as open_folder_list.
void compare_folders(MainWindowState& state);

/// CMD_SCRIPT_DROP and CMD_SCRIPT_COMPARE_FOLDERS: the next drop or folder pair a
/// test script queued, if any.
void run_script_drop(MainWindowState& state);
void run_script_compare_folders(MainWindowState& state);

/// Opens the folder list of left against right over the panes, as `duoscan DIR1
/// DIR2` does: a running Diff and running loads are cancelled first, and a list
/// shown before is replaced.
void open_folder_list(MainWindowState& state, const std::string& left, const std::string& right);

} // namespace shell
