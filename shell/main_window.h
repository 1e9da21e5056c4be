// SPDX-License-Identifier: MIT
// The main window: the program's start up to the message loop and the whole
// program, the window classes, MAINWNDPROC with the command table of the menu and
// the accelerators, the layout of the five children, and File 1 / File 2.
#pragma once

#include "shell/shell_state.h"

#include "platform/dialog.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shell {

/// Registers the window classes DUOSCAN, DiffTitle, DiffEdit and FolderList (in that order).
/// Returns false when a class could not be registered (it already was).
bool register_classes(platform::HINSTANCE instance);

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
/// geometry, each of them pointing to the state. Both files start empty; the options
/// and the dialogs' folders start as remembered says (the defaults: Line numbers and
/// Compress spaces off), the main window at its remembered frame within its screen
/// (opening_frame), and File's Recent pairs holds the remembered pairs.
StartedProgram start_program(
    platform::HINSTANCE instance, platform::HINSTANCE previous, RememberedSettings remembered = {});

/// The whole program: start_program, the command-line files, then the message loop
/// with the accelerators until the quit message. Returns the quit code (0), or 1
/// when the main window could not be made.
int win_main(platform::HINSTANCE instance, platform::HINSTANCE previous, const std::vector<std::string>& paths);

/// The main window's procedure: layout, keys, commands and the shared bar.
platform::LRESULT MAINWNDPROC(
    platform::HWND hwnd, platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);

/// Moves the five children of state's main window for a client of cx by cy pixels
/// (resize formulas); nothing before the children exist.
void layout_children(MainWindowState& state, std::uint16_t cx, std::uint16_t cy);

/// File 1 (command 101) or File 2 (102): asks for a file with dialog, remembers its
/// directory in the record, and starts its load, which shows it once read. Nothing
/// on cancel; on a failed load (reported when it fails) only the remembered
/// directory has changed.
void choose_and_load_file(MainWindowState& state, platform::OpenFileName& dialog, int command);

} // namespace shell
