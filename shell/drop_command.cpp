// SPDX-License-Identifier: MIT
// Drops on the panes and Compare Folders.
#include "shell/drop_command.h"

#include "shell/diff_command.h"
#include "shell/file_dialogs.h"
#include "shell/folder_list.h"
#include "shell/load_command.h"
#include "shell/merged_pane.h"
#include "shell/resources.h"
#include "shell/window_caption.h"

#include "engine/alert.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "view/folders/folder_comparison.h"

#include <filesystem>
#include <system_error>

namespace shell {

using namespace platform;

namespace {

bool is_folder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::string& waiting_folder(MainWindowState& state, view::Pane pane)
{
    return pane == view::Pane::Left ? state.dropped_folders.left : state.dropped_folders.right;
}

// A drop loads files as the File commands do, so it is refused when they would be.
bool files_may_load(MainWindowState& state, view::Pane pane)
{
    int command = pane == view::Pane::Left ? CMD_FILE1 : CMD_FILE2;
    if (diff_running(state) && refused_while_diff_runs(command))
        return false;
    return !hold_while_loading(state, command);
}

// A list a script's step opened takes the script's other commands, to be posted
// once the whole list is known, as a list opened from the command line does.
void hand_script_to_new_list(MainWindowState& state, const FolderListState* before)
{
    if (!state.folders || state.folders.get() == before)
        return;
    std::deque<int>& rest = state.script.commands;
    state.folders->after_scan.assign(rest.begin(), rest.end());
    rest.clear();
}

} // namespace

// Whether the pair may give way to what was dropped: its unsaved picks and edits
// asked about first, Write answered as the Write command would.
static bool may_replace_pair(MainWindowState& state)
{
    return may_drop_work(state, [&state] { SendMessage(state.windows.main, WM_COMMAND, CMD_WRITE, 0); });
}

void drop_on_pane(MainWindowState& state, view::Pane pane, const std::vector<DroppedEntry>& entries)
{
    for (const DroppedEntry& entry : entries) {
        if (!entry.local) {
            show_alert("Error opening file\n" + entry.path + ": cannot be opened, it is not a local file", ALERT_ERROR);
            return;
        }
    }
    if (entries.empty())
        return;
    if (entries.size() > 2) {
        show_alert("Error opening file\nDrop one file on a pane, two files, or a folder on each pane", ALERT_ERROR);
        return;
    }
    bool first_folder = is_folder(entries[0].path);
    if (entries.size() == 2 && first_folder != is_folder(entries[1].path)) {
        show_alert(
            "Error opening file\nA file cannot be compared with a folder: drop two files or two folders", ALERT_ERROR);
        return;
    }
    if (first_folder) {
        // One folder waits for a folder on the other pane; two open the list at once.
        if (entries.size() == 2) {
            if (may_replace_pair(state))
                open_folder_list(state, entries[0].path, entries[1].path);
            return;
        }
        waiting_folder(state, pane) = entries[0].path;
        DroppedFolders folders = state.dropped_folders; // a copy: the opening clears them
        if (!folders.left.empty() && !folders.right.empty()) {
            if (may_replace_pair(state))
                open_folder_list(state, folders.left, folders.right);
        } else
            show_caption(state);
        return;
    }
    if (!files_may_load(state, pane) || !may_replace_pair(state))
        return;
    bool folder_waited = !state.dropped_folders.left.empty() || !state.dropped_folders.right.empty();
    state.dropped_folders = {};
    if (folder_waited)
        show_caption(state);
    if (entries.size() == 1) {
        start_load(state, pane, entries[0].path);
        return;
    }
    // Two files are a pair opened together: compared once in when Compare on open says so.
    load_command_line_files(state, { entries[0].path, entries[1].path });
}

void on_drop_files(MainWindowState& state, view::Pane pane, HDROP drop)
{
    std::vector<DroppedEntry> entries;
    for (UINT i = 0; i < DragQueryFileCount(drop); ++i)
        entries.push_back({ DragQueryFile(drop, i), DragQueryFileIsLocal(drop, i) });
    DragFinish(drop);
    drop_on_pane(state, pane, entries);
}

void compare_folders(MainWindowState& state)
{
    OpenFileName& left = state.dialogs.folder1;
    if (!GetOpenFileName(&left))
        return;
    // Folders compared are mostly siblings: the right one is first looked for
    // beside the left one.
    remember_directory(left);
    OpenFileName& right = state.dialogs.folder2;
    if (right.initial_dir.empty())
        right.initial_dir = left.initial_dir;
    if (!GetOpenFileName(&right))
        return;
    remember_directory(right);
    open_folder_list(state, left.file, right.file);
}

void run_script_drop(MainWindowState& state)
{
    if (state.script.drops.empty())
        return;
    ScriptDrop drop = std::move(state.script.drops.front());
    state.script.drops.pop_front();
    std::vector<DroppedEntry> entries;
    for (std::string& entry : drop.entries)
        entries.push_back({ entry, entry.starts_with('/') });
    const FolderListState* before = state.folders.get();
    drop_on_pane(state, drop.right_pane ? view::Pane::Right : view::Pane::Left, entries);
    hand_script_to_new_list(state, before);
}

void run_script_compare_folders(MainWindowState& state)
{
    if (state.script.folder_pairs.empty())
        return;
    auto [left, right] = std::move(state.script.folder_pairs.front());
    state.script.folder_pairs.pop_front();
    const FolderListState* before = state.folders.get();
    open_folder_list(state, left, right);
    hand_script_to_new_list(state, before);
}

void open_folder_list(MainWindowState& state, const std::string& left, const std::string& right)
{
    state.dropped_folders = {};
    cancel_diff(state);
    cancel_loads(state);
    // The list shown before goes with its window, whose destruction stops its scan.
    if (state.folders && IsWindow(state.folders->window))
        DestroyWindow(state.folders->window);
    start_folder_comparison(state, left, right, view::FolderOptions {}, {});
}

} // namespace shell
