// SPDX-License-Identifier: MIT
// The window shell's entry points: the program start, the window procedures of the
// main window, the title strips and the panes, the About box, the file commands and
// the error box. app/duoscan calls win_main; tests call start_program and then drive
// the windows with real input.
#pragma once

#include "shell/shell_state.h"

#include "platform/dialog.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

/// Registers MENU_1, KORVA_ACC, ABOUT_DIALOG and APP_ICON with the platform.
void register_resources();

/// Registers the window classes DUOSCAN, DiffTitle, DiffEdit and FolderList (in that order).
/// Returns false when a class could not be registered (it already was).
bool register_classes(platform::HINSTANCE instance);

/// Installs the error box as the sink of show_alert: a message box with no owner,
/// the text and an OK button, caption "Error" with the stop icon for ALERT_ERROR and
/// "Warning" with the exclamation icon for ALERT_WARNING.
void install_alert_box();

/// What start_program made. The state outlives every window that points to it: it
/// destroys its main window when it goes first.
struct StartedProgram {
    platform::HWND main = nullptr; // the main window; null when it could not be made
    platform::HACCEL accelerators = nullptr; // KORVA_ACC
    std::unique_ptr<MainWindowState> state; // the main window's; never null
};

/// Start-up up to the message loop: makes a fresh main-window state, registers the
/// resources, the classes (unless previous is given) and the error box, loads
/// KORVA_ACC, creates the main window and its five children with the start-up
/// geometry, each of them pointing to the state. Both files start empty, Line
/// numbers and Compress spaces off.
StartedProgram start_program(platform::HINSTANCE instance, platform::HINSTANCE previous);

/// Loads up to two command-line paths as File 1 and File 2, each made absolute and
/// loaded as if chosen in that file's dialog (a failed load is reported and the
/// program goes on). Extra paths are ignored. empty_side, when given, is not read:
/// it loads as an empty file under its path (a name one side of a folder pair lacks).
/// The others are read at once on workers and shown once read (load_command.h);
/// finish_loads waits for them. A base_path is the pair's common base
/// (Comparison::base_path), set once the loads are in.
void load_command_line_files(MainWindowState& state, const std::vector<std::string>& paths,
    std::optional<view::Pane> empty_side = std::nullopt, const std::string& base_path = {});

/// The whole program: start_program, the command-line files, then the message loop
/// with the accelerators until the quit message. Returns the quit code (0), or 1
/// when the main window could not be made.
int win_main(platform::HINSTANCE instance, platform::HINSTANCE previous, const std::vector<std::string>& paths);

/// Next, Prev, Pick Left, Pick Right, Unsel All, Pick Both, Next Conflict and Prev
/// Conflict, which the menu bar and the panes' context menu share (Pick Left and Pick Right act on their file whichever window
/// the command came from). Returns false, doing nothing, for any other command.
bool run_difference_command(MainWindowState& state, int command);

/// The main window's procedure: layout, keys, commands and the shared bar.
platform::LRESULT MAINWNDPROC(platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);
/// The title strips' procedure: paints the path of the strip's file.
platform::LRESULT TITLEWNDPROC(platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);
/// The panes' procedure: draws the aligned rows, picks, context menu, own bar.
platform::LRESULT EDITWNDPROC(platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);
/// The About box's procedure: only the OK button (or Enter) ends it, with result 0.
platform::LRESULT about_dialog_proc(platform::HWND dialog, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);

/// Moves the five children of state's main window for a client of cx by cy pixels
/// (resize formulas); nothing before the children exist.
void layout_children(const MainWindowState& state, std::uint16_t cx, std::uint16_t cy);

/// File 1 (command 101) or File 2 (102): asks for a file with dialog, remembers its
/// directory in the record, and starts its load, which shows it once read. Nothing
/// on cancel; on a failed load (reported when it fails) only the remembered
/// directory has changed.
void choose_and_load_file(MainWindowState& state, platform::OpenFileName& dialog, int command);

} // namespace shell
