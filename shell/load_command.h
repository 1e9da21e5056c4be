// SPDX-License-Identifier: MIT
// Loading File 1 and File 2 with the reading on worker threads: the window
// repaints, resizes and scrolls the comparison it shows while a file is read, the
// caption tells how much of it has come ("reading File 1: 1.2 GB - Esc: cancel")
// from BUSY_DELAY on, and Cancel (Escape) stops every running load, also one that
// waits for a pipe's writer, keeping the previous files, tables, picks and top row
// as they were. The two files of the command line (or of a pair opened from the
// folder list) are read at once; each is shown once it has been read, and their
// failures are reported in file order.
//
// While a load runs, File 1, File 2 and Write do nothing, as during a Diff; Diff
// and Faster Diff wait and start once the loads are in, so that a Diff never
// compares a file that is being replaced; a test script's next command waits too.
// Cancel drops a waiting Diff with the loads. Everything else (scrolling, Next,
// Prev, picks, the options, About) acts on the comparison shown.
#pragma once

#include "shell/shell_state.h"

#include "platform/types.h"
#include "platform/window.h"

#include <optional>
#include <string>
#include <vector>

namespace shell {

/// Posted by a load's worker when its reading has ended.
inline constexpr platform::UINT WM_LOAD_ENDED = platform::WM_USER + 52;
/// The main window's timer that refreshes the caption while a load runs.
inline constexpr platform::UINT LOAD_TIMER = 51;

/// Starts loading path into pane: cancels a running Diff (it compares the file
/// being replaced) and a running load of the same pane, and reads path on a
/// worker. The loads started while another runs share its memory budget and the
/// way they are installed, which the first of them sets.
void start_load(
    MainWindowState& state, view::Pane pane, const std::string& path, LoadInstall install = LoadInstall::EachWhenRead);

/// Loads an empty file under path into pane at once, without reading it (a name
/// one side of a folder pair lacks): cancels a running Diff and the pane's running
/// load, and shows the empty file as start_load shows one read.
void load_as_empty(MainWindowState& state, view::Pane pane, const std::string& path);

/// Cancel (command 50, Escape): stops every load still reading and drops a waiting
/// Diff; the caption and the pointer are as before the loads at once.
void cancel_loads(MainWindowState& state);

/// WM_LOAD_ENDED: installs and shows each file read (a failure of File 2 waits for
/// File 1's load), then, once no load runs, starts the waiting Diff and goes on
/// with a waiting test script.
void on_load_ended(MainWindowState& state);

/// LOAD_TIMER: shows in the caption how far the loads have come.
void on_load_timer(MainWindowState& state);

/// Whether a load is running (or a cancelled one has not returned yet).
bool load_running(const MainWindowState& state);

/// While a load runs: takes command when it must not run now, and returns true.
/// File 1, File 2, Write and Reload are dropped; Diff and Faster Diff wait for the loads.
bool hold_while_loading(MainWindowState& state, int command);

/// Waits for every running load and installs it as on_load_ended does (a bench's
/// and a test's way to have the files in without the message loop).
void finish_loads(MainWindowState& state);

/// Cancels the running loads and waits for their workers, installing nothing: the
/// main window goes, or the program ends.
void end_loads(MainWindowState& state);

/// Loads up to two command-line paths as File 1 and File 2, each made absolute and
/// loaded as if chosen in that file's dialog (a failed load is reported and the
/// program goes on). Extra paths are ignored. empty_side, when given, is not read:
/// it loads as an empty file under its path (a name one side of a folder pair lacks).
/// The others are read at once on workers and shown once read; finish_loads waits
/// for them. A base_path is the pair's common base (Comparison::base_path), set once
/// the loads are in. Two paths are compared once both are in when Compare on open is
/// checked or the Write target refuses an uncompared pair.
void load_command_line_files(MainWindowState& state, const std::vector<std::string>& paths,
    std::optional<view::Pane> empty_side = std::nullopt, const std::string& base_path = {});

} // namespace shell
