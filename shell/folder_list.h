// SPDX-License-Identifier: MIT
// The folder list: a child of the main window that shows a folder comparison, one
// row per name with its state in words and colour, filled from a FolderScan while
// it runs. Opening a row shows its pair in the panes; the list stays behind them,
// with its place and the marks of pairs written, until the Folder List command.
#pragma once

#include "shell/folder_list_state.h"
#include "shell/shell_state.h"

#include "platform/types.h"
#include "platform/window.h"
#include "view/folders/folder_comparison.h"

#include <string>
#include <vector>

namespace shell {

/// The message the scan's worker posts to the list when rows are waiting.
inline constexpr platform::UINT WM_FOLDER_ROWS = platform::WM_USER + 60;

/// The words a row shows for its state: "differing", "only in the left folder",
/// "could not be read (right: Permission denied)" and so on; ", already listed as
/// PATH" follows for folders reached again, and ", written" for the mark Written.
std::string row_state_words(const view::FolderRow& row, RowMark mark);

/// The whole text of a row: two blanks per level of depth, the name (with "/" for
/// a folder on either side), then the state words from column state_column on (or
/// two blanks after a longer name).
std::string folder_row_text(const view::FolderRow& row, RowMark mark, std::size_t state_column);

/// The fill colour of a row of state: green as the panes' differences, yellow as
/// their filler rows for names on one side only (a paler one for the right side),
/// the window's white for identical pairs, light grey (the title strips') for
/// folders, and light red, light green and lavender for the rest.
platform::COLORREF row_state_colour(view::RowState state);

/// Whether a row opens as a pair in the panes: two text files, or a file on one side
/// only (against an empty file).
bool opens_as_pair(const view::FolderRow& row);

/// Makes the list over the main window's client area, hides the panes and their
/// strips, and starts comparing left with right on a worker thread. after_scan
/// commands are posted to the main window once the whole list is known. Returns
/// false when the list window could not be made.
bool start_folder_comparison(MainWindowState& state, const std::string& left, const std::string& right,
    view::FolderOptions options, std::vector<int> after_scan);

/// Stops the running scan, if any, and waits for its worker (before the window
/// system ends).
void stop_folder_comparison(MainWindowState& state);

/// Whether a folder list exists and is shown (not a pair opened from it).
bool folder_list_shown(const MainWindowState& state);

/// The folder list's part of the main window's commands: Folder List and Open Pair,
/// Next and Prev while the list is shown, and the pair commands (files, Diff, Write,
/// picks, find), which do nothing while it is. Returns false for every command it leaves
/// to the main window.
bool run_folder_command(MainWindowState& state, int command);

/// A key typed while the list is shown: arrows, pages, Home, End and Enter.
void folder_list_key(MainWindowState& state, int key);

/// Closing the window while a pair opened from the list is shown returns to the list;
/// returns false (the window closes) otherwise.
bool close_pair(MainWindowState& state);

/// After Write: when the pair shown came from the list and was written whole, marks
/// its row and compares the pair again for its new state.
void note_pair_written(MainWindowState& state);

/// Gives the list the main window's client size.
void layout_folder_list(MainWindowState& state, int cx, int cy);

/// The list's procedure.
platform::LRESULT FOLDERLISTPROC(
    platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);

} // namespace shell
