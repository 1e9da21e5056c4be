// SPDX-License-Identifier: MIT
// The main window's caption as the commands change it: each step records what its
// command found in the window state's caption facts and shows the caption again,
// with where a running Diff or load stands. The facts live in MainWindowState; the
// text is composed by caption.h.
#pragma once

#include "shell/shell_state.h"

#include <chrono>
#include <string>

namespace shell {

/// How long a Diff or a load goes on before the caption says what it is doing.
inline constexpr std::chrono::milliseconds BUSY_DELAY { 300 };

/// Shows the caption of state's facts and loaded files in the main window.
void show_caption(MainWindowState& state);

/// After a file was loaded: the names change, and what the last Diff, Next, Prev or
/// Write found is gone with the tables.
void caption_after_load(MainWindowState& state);

/// After a Diff that read the engine's result: the number of differences ("identical"
/// for none), what the base decided (when one was given) and whether only line ends
/// differ, and "faster comparison" when the tables come from that search.
void caption_after_diff(MainWindowState& state, view::Search search);

/// After picks changed: what the base decided and what is left, when the base
/// decided the last Diff; nothing otherwise.
void caption_after_picks(MainWindowState& state);

/// After Next or Prev: the difference at the top row, "difference K of N". Leaves
/// the caption as it was when the top row shows no difference (no difference to go to).
void caption_after_go_to(MainWindowState& state);

/// After a click or a take: the current difference, "difference K of N", or in a
/// merge handed to us on a difference Write waits for, "conflict K of M"; what the
/// base decided. Without a current difference as caption_after_picks.
void caption_at_current(MainWindowState& state);

/// After a Write that wrote target: "written to NAME".
void caption_after_write(MainWindowState& state, const std::string& target);

/// After a find step: note, what it found (CaptionFacts::find_note).
void caption_after_find(MainWindowState& state, std::string note);

} // namespace shell
