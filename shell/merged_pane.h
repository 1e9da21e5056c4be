// SPDX-License-Identifier: MIT
// The merged result pane below the two panes (View, "Merged Result", Ctrl+M): the
// merged document in an edit control, kept in step with the picks, typed into by
// the user, scrolled with the panes; Write from it, with conflict markers when the
// user chooses; the question before unsaved work is dropped.
#pragma once

#include "shell/shell_state.h"

#include "platform/types.h"
#include "platform/window.h"

#include <functional>
#include <string>

namespace shell {

/// The pane's child id, which its notices carry.
inline constexpr int MERGED_PANE_ID = 80;

/// Creates the pane (hidden) as a child of the main window.
void create_merged_pane(MainWindowState& state);
/// Shows or hides the pane, building its document when shown.
void show_merged_pane(MainWindowState& state, bool shown);
/// The pane's rectangle below the panes when shown, for the client cx by cy; the
/// panes above keep height - its height.
int merged_pane_height(const MainWindowState& state, int cy);
void layout_merged_pane(MainWindowState& state, int cx, int cy);

/// After any step that may have changed the picks, the tables or the panes' top
/// row: the document follows (rebuilt when the tables are new) and the pane
/// scrolls to the panes' difference.
void follow_merged_pane(MainWindowState& state);
/// WM_COMMAND from the pane: EN_CHANGE and EN_VSCROLL.
void on_merged_pane_notice(MainWindowState& state, int code);

/// Write through the document: with conflicts left, asks whether to go to the
/// first one or write them between markers; true when it handled the Write
/// (written or not), false when the document is not built (the pane not shown
/// since the last load or Diff): Write then writes from the picks, as ever.
bool write_from_merged_pane(MainWindowState& state);

/// View, "Base Lines": a box with the base's lines of the current difference (else
/// the one at the top of the panes) beside File 1's and File 2's.
void show_base_lines(MainWindowState& state);

/// Whether, with the merged pane built, picks or typed text differ from what the
/// last load, Diff or Write left.
bool unsaved_work(const MainWindowState& state);
/// Notes the picks and typed text as saved (after a load, a Diff, a Write).
void note_work_saved(MainWindowState& state);
/// Before quitting, closing, loading another file or opening another pair: with
/// unsaved work asks Write / Discard / Cancel (in --output mode saying the file
/// stays unresolved if nothing is written); write is the Write command. True when
/// the step may go on: nothing unsaved, Discard, or a Write that wrote.
bool may_drop_work(MainWindowState& state, const std::function<void()>& write);

} // namespace shell
