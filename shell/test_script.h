// SPDX-License-Identifier: MIT
// The part of the main window's state that serves DUOSCAN_TEST_SCRIPT (app/duoscan):
// the script's commands not yet posted, posted one at a time so that each finds the
// Diff and the loads of the one before it complete, and the captions it noted.
#pragma once

#include "shell/runs.h"

#include "platform/types.h"
#include "platform/window.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

/// Posted to take the next command of a test script.
inline constexpr platform::UINT WM_SCRIPT_NEXT = platform::WM_USER + 51;

/// A drop a test script makes ("drop left PATH", "drop right PATH", "drop both
/// PATH1 PATH2"): entries starting with "/" are local, the others URLs.
struct ScriptDrop {
    bool right_pane = false; // dropped on pane 2, else on pane 1
    std::vector<std::string> entries; // in the order dropped
};

/// A test script's commands and notes: a test seam, empty without a script.
struct TestScript {
    // Commands not yet posted: each is posted once the one before it has been handled
    // and no Diff or load is running (so a script's Diff is complete, and its files
    // are in, before its next command).
    std::deque<int> commands;
    // Whether a WM_SCRIPT_NEXT is queued: the script's commands form one chain.
    bool next_posted = false;
    // A script drives the window: the merged pane's questions take their answers
    // from answers (IDYES, IDNO, IDCANCEL, queued by the script's answer words),
    // or a safe one when none is queued, so that no run waits for a person.
    bool running = false;
    std::deque<int> answers;
    // Texts the script types into the merged pane, one per CMD_SCRIPT_TYPE.
    std::deque<std::string> typed;
    // The captions the command CMD_REPORT_CAPTION found, in order.
    std::vector<std::string> captions;
    // What the clipboard held each time the command CMD_REPORT_CLIPBOARD ran, in
    // order; none where it held no text.
    std::vector<std::optional<std::string>> clipboards;
    // The drops of the words "drop", taken in order by CMD_SCRIPT_DROP.
    std::deque<ScriptDrop> drops;
    // The folders of the words "compare-folders DIR1 DIR2", taken in order by
    // CMD_SCRIPT_COMPARE_FOLDERS.
    std::deque<std::pair<std::string, std::string>> folder_pairs;
};

/// Posts WM_SCRIPT_NEXT to main unless one is queued already, so that the commands
/// of a script go one at a time, whoever asks for the next one.
void post_script_next(TestScript& script, platform::HWND main);

/// WM_SCRIPT_NEXT: posts the next command to main, or waits while the Diff, a load
/// or another step (finding) runs (their ends ask for the next command again).
void on_script_next(
    TestScript& script, platform::HWND main, const DiffState& diff, const LoadState& load, bool other_running = false);

} // namespace shell
