// SPDX-License-Identifier: MIT
// The part of the main window's state that asks for file names: the three
// file-dialog records of File 1, File 2 and the Write target, prepared when the
// main window is created, each remembering the folder of the last file chosen
// with it.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"
#include "view/comparison/window_hooks.h"

namespace shell {

/// The three records.
struct FileDialogs {
    /// The record of the file pane shows: file1 for Left, file2 for Right.
    platform::OpenFileName& of(view::Pane pane) { return pane == view::Pane::Left ? file1 : file2; }

    platform::OpenFileName file1; // File 1 (command 101): file and path must exist, the current directory never changes
    platform::OpenFileName file2; // File 2 (command 102): as file1
    platform::OpenFileName output; // the Write target: asks before overwriting
    platform::OpenFileName folder1; // Compare Folders' left folder: an existing folder
    platform::OpenFileName folder2; // Compare Folders' right folder: an existing folder
};

/// Empties and prepares the records for the module instance: no owner, the
/// filter list of all files, C programs and headers, filter 1, flags 0x1808 for
/// File 1 and File 2 and 2 for the Write target; the two folder records choose
/// existing folders, titled "Compare Folders: left folder" and "... right folder".
void prepare_file_dialogs(FileDialogs& dialogs, platform::HINSTANCE instance);

/// The next dialog of the record opens in the folder of the file just chosen: the
/// path up to its name, without the separator before the name (the root keeps its
/// "/").
void remember_directory(platform::OpenFileName& dialog);

} // namespace shell
