// SPDX-License-Identifier: MIT
// The main window's side of the remembered settings (view/settings/): the options,
// the file dialogs' folders and the frame it starts with, what it gives back when
// the program ends, and File's Recent pairs popup with the commands of its items.
#pragma once

#include "shell/remembered_settings.h"

#include "view/settings/settings.h"

#include <string>

namespace shell {

struct MainWindowState;

/// The main window's frame as CreateWindow takes it (CW_USEDEFAULT where the window
/// system chooses).
struct OpeningFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false; // shown maximised once made, its frame kept for when it is restored
};

/// Where the main window opens: the remembered frame brought within the screen it is
/// mostly on (the nearest where none holds it); without one, the window system's
/// choice when the first size fits the primary screen's available area, else that
/// size shrunk to the area and centred in it. A window last maximised is so again.
OpeningFrame opening_frame(const view::Settings& settings);

/// Gives the main window's options and its file dialogs' folders their remembered
/// values (after WM_CREATE, which prepares the dialogs, and before the check marks
/// are shown).
void apply_remembered(MainWindowState& state);

/// The folder of a file just chosen with dialog (remember_directory has run): File 1's
/// (CMD_FILE1), File 2's (CMD_FILE2) or Write's (CMD_WRITE) is remembered. The
/// command line's paths are not: they move the dialogs for this run only.
void note_dialog_folder(MainWindowState& state, int command);

/// Takes the options and the main window's frame (while it stands) into the settings.
void collect_remembered(MainWindowState& state);

/// Collects and writes the settings when they are kept; a failed write is one line
/// on standard error.
void save_remembered(MainWindowState& state);

/// Puts the pair first in Recent pairs, shows the popup again and saves the settings.
/// Nothing happens for a window fixed to a merge target or a folder list's pairs.
void note_pair_opened(MainWindowState& state, view::RecentPair pair);

/// Shows the recent pairs as the items of File's Recent pairs popup ("&1 LEFT |
/// RIGHT", newest first); the popup is greyed while it has none, or while the window
/// is fixed to a merge target (--output) or a folder list.
void show_recent_pairs(const MainWindowState& state);

/// The Recent pairs items' commands: opens the pair as the command line would (a
/// folder pair as the folder list). A pair of which a path is gone says so in the
/// error box and stays in the list. Returns false for every other command.
bool run_recent_command(MainWindowState& state, int command);

} // namespace shell
