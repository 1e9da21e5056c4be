// SPDX-License-Identifier: MIT
// The state of the main window: its comparison, the window handles, the geometry of
// both panes, the Line numbers option, the rows of a page, the three file-dialog
// records, Write's fixed target and the brushes the panes and title strips share.
// start_program makes a fresh one for every main window it creates; the window
// procedures reach it through main_window_state().
#pragma once

#include "shell/caption.h"
#include "shell/folder_list.h"

#include "platform/dialog.h"
#include "platform/types.h"
#include "view/comparison.h"
#include "view/diff_run.h"
#include "view/line_changes_cache.h"
#include "view/load_run.h"
#include "view/memory_budget.h"
#include "view/text_columns.h"
#include "view/window_hooks.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace shell {

/// The program's windows. The panes store their own handles while they are created;
/// the other handles are stored by start_program from CreateWindow's result.
struct ShellWindows {
    platform::HINSTANCE instance = nullptr; // the program module
    platform::HWND main = nullptr; // class DUOSCAN, "Duoscan v1.2"
    platform::HWND pane1 = nullptr; // left pane, shows file1
    platform::HWND pane2 = nullptr; // right pane, shows file2
    platform::HWND shared_bar = nullptr; // vertical bar between the panes, scrolls both
    platform::HWND title1 = nullptr; // above pane 1, shows File 1's path
    platform::HWND title2 = nullptr; // above pane 2, shows File 2's path
    platform::HWND pane1_bar = nullptr; // pane 1's own horizontal bar
    platform::HWND pane2_bar = nullptr; // pane 2's own horizontal bar
};

/// What a pane has painted since it was made: a test seam for checking that
/// scrolling repaints only the uncovered band.
struct PanePaintCounts {
    std::int64_t paints = 0; // paint messages that drew rows
    std::int64_t rows = 0; // rows drawn (draw_row calls)
    platform::Rect last_rect; // update rectangle of the last paint that drew rows
};

/// How one pane lays its file out on the screen. The pane's create and size messages
/// set the sizes; its own bar and the horizontal keys set first_column.
struct PaneState {
    std::int32_t char_width = 0; // average character width of the pane's font, pixels
    std::int32_t row_height = 0; // height of one pane row, pixels; > 0 once created
    std::int32_t visible_columns = 0; // text columns that fit across the pane
    std::int32_t visible_rows = 0; // rows that fit, counting a partly visible last one
    // First character column of every line shown at the pane's left (after the line
    // number), >= 0: tabs to the next multiple of 8, wide characters two columns
    // (view/text_columns.h). Set by the pane's bar and the horizontal keys.
    std::int32_t first_column = 0;
    std::int32_t client_width = 0; // pane client width, pixels
    std::int32_t client_height = 0; // pane client height, pixels
    // Columns of the widest line of the pane's file, up to its first zero byte: the end
    // of the horizontal bar's range. Set when a file is loaded into the pane.
    view::Column max_line_width = 0;
    PanePaintCounts paint_counts; // what the pane has painted
};

/// Write's fixed target, for `duoscan --output MERGED`: when path is set, Write
/// writes there without asking and without a backup (the caller keeps its own).
struct WriteTarget {
    std::string path; // absolute path of the merged file; empty: Write asks with output_dialog
    bool written = false; // whether the last Write wrote path whole; false before any Write
    // Whether Write keeps every line's line end, as Keep line ends does: true for a
    // merge handed to us (--output) and a pair opened from a folder list, whose files'
    // line ends the repository keeps.
    bool keeps_line_ends = false;
    // Whether Write writes nothing (and says why) until a Diff of the loaded pair has
    // finished: true for a merge handed to us (--output), whose caller takes a written
    // file for resolved; Write before a Diff would copy File 1 there.
    bool needs_comparison = false;
};

/// The fill of the changed characters of a paired line, over the green of its
/// difference: a blue violet, chosen for three properties (computed with the sRGB
/// luminance of WCAG and the deuteranopia and protanopia simulations of Machado,
/// Oliveira and Fernandes, 2009, distances in CIELAB):
/// - black text on it has a contrast ratio of 5.8:1 (at least 4.5:1 is wanted);
/// - it is clearly darker than the green it lies on (luminance 0.24 against 0.72);
/// - to red-green colour-blind eyes it is a medium blue, far from the yellows that
///   green (0, 255, 0) and yellow (255, 255, 0) become (distance about 150) and
///   far darker than the pale blue that cyan (0, 255, 255) becomes (distance 61 for
///   deuteranopia, 72 for protanopia), where a blue green would sit next to cyan.
inline constexpr platform::COLORREF LINE_CHANGE_COLOUR = platform::RGB(140, 110, 255);

/// Brushes made by the first pane and title strip created, freed when the main window
/// is destroyed.
struct ShellBrushes {
    platform::HBRUSH difference = nullptr; // RGB(0, 255, 0): an unpicked line of a difference
    platform::HBRUSH filler = nullptr; // RGB(255, 255, 0): an unpicked filler row
    platform::HBRUSH picked = nullptr; // RGB(0, 255, 255): a picked line or filler row
    platform::HBRUSH title = nullptr; // RGB(192, 192, 192): a title strip showing a path
    platform::HBRUSH background = nullptr; // the panes' class background: a common row
    platform::HBRUSH line_change = nullptr; // LINE_CHANGE_COLOUR: changed characters of a paired line
};

/// The Diff that is running, if any, and what the window shows of it.
struct DiffState {
    // The engine's run, from Diff until its end has been handled on the window's
    // thread; a cancelled run stays here until its worker has returned. While one
    // is here, Diff, File 1, File 2 and Write do nothing.
    std::unique_ptr<view::DiffRun> run;
    std::chrono::steady_clock::time_point started; // when run was started
    platform::HCURSOR previous_cursor = nullptr; // the pointer before the run's wait cursor
    // How long an exact run goes on before the caption offers the faster comparison
    // (a test seam: tests shorten or lengthen it instead of waiting).
    std::chrono::milliseconds faster_delay { 3000 };
};

/// The loads that are running, if any, and what the window shows of them.
struct LoadState {
    // File 1's and File 2's load, from its start until its end has been handled on
    // the window's thread; a cancelled one stays until its worker has returned.
    // While one is here, File 1, File 2 and Write do nothing and a Diff waits.
    std::unique_ptr<view::LoadRun> runs[2];
    // The memory the loads running together may take, measured when the first of
    // them started.
    std::shared_ptr<view::MemoryBudget> budget;
    std::chrono::steady_clock::time_point started; // when the first running load started
    platform::HCURSOR previous_cursor = nullptr; // the pointer before the loads' wait cursor
    // The Diff command (CMD_DIFF or CMD_FASTER_DIFF) given while the loads run, which
    // runs once they are in; 0 for none.
    int waiting_diff = 0;
    // The common base of the pair being loaded (Comparison::base_path), set once the
    // loads are in (installing a file drops the base of the pair before); empty for none.
    std::string base_path;
};

/// The view asks the main window for repaints and for the shared bar through these.
class ShellWindowHooks final : public view::WindowHooks {
public:
    explicit ShellWindowHooks(const ShellWindows& windows)
        : m_windows(windows)
    {
    }
    void repaint_pane(view::Pane pane, bool erase) override;
    void set_scroll_range(int minimum, int maximum) override;
    void set_scroll_position(int position) override;

private:
    const ShellWindows& m_windows; // of the same MainWindowState
};

/// Everything one main window owns. Not copied or moved: the comparison's hooks
/// refer to the windows beside them.
struct MainWindowState {
    MainWindowState() { comparison.set_window_hooks(&hooks); }
    MainWindowState(const MainWindowState&) = delete;
    MainWindowState& operator=(const MainWindowState&) = delete;

    /// The pane state of pane: pane1 for Left, pane2 for Right.
    PaneState& pane_state(view::Pane pane) { return pane == view::Pane::Left ? pane1 : pane2; }
    const PaneState& pane_state(view::Pane pane) const { return pane == view::Pane::Left ? pane1 : pane2; }

    view::Comparison comparison; // File 1 and File 2, shown in pane 1 and pane 2
    ShellWindows windows; // set by start_program and the panes' create messages
    PaneState pane1; // left pane, shows comparison.file1
    PaneState pane2; // right pane, shows comparison.file2
    // Line numbers option, 0 or 1; 0 at start; toggled by command 4. When set, panes
    // prefix each file line with its 1-based number.
    std::int32_t line_numbers_on = 0;
    // Keep line ends option, 0 or 1; 1 at start, since CR LF after every line rewrites
    // every line of an LF file; toggled by CMD_KEEP_LINE_ENDS. When set, Write writes
    // every line as it stands in its file (view::MergedLineEnds::Kept), as a fixed
    // Write target always does; else every line's text ends in CR LF.
    std::int32_t keep_line_ends_on = 1;
    // Changes in lines option, 0 or 1; 1 at start; toggled by CMD_LINE_CHANGES. When
    // set, panes draw the changed characters of a paired line in LINE_CHANGE_COLOUR.
    std::int32_t line_changes_on = 1;
    // Compare on open option, 0 or 1; 1 at start; toggled by CMD_COMPARE_ON_OPEN. When
    // set, a pair opened together (the command line, a folder list's row) is compared
    // as soon as both files are in, as a merge handed to us (--output) always is.
    std::int32_t compare_on_open_on = 1;
    // The changes inside the lines the panes have drawn, per difference of comparison.
    view::LineChangesCache line_changes;
    // The visible_rows of the pane resized last: the rows of a page, counting a partly
    // visible last row (to the bottom measures with it).
    std::int32_t shared_visible_rows = 0;
    // Rows Page Up and Page Down move by: the rows wholly visible in the pane resized
    // last, at least 1, so that no row is left out between two pages.
    std::int32_t shared_page_rows = 1;
    // The file-dialog records, prepared when the main window is created: File 1 and
    // File 2 (file and path must exist, the current directory never changes) and the
    // Write target (asks before overwriting). Each remembers the directory of the
    // last file chosen with it.
    platform::OpenFileName file1_dialog;
    platform::OpenFileName file2_dialog;
    platform::OpenFileName output_dialog;
    WriteTarget write_target; // set by the program's caller before the loop runs
    // What the caption tells beyond the files' names, which it takes from the
    // comparison (path1 and path2 stay empty here); set by window_caption.h's steps.
    CaptionFacts caption;
    // The captions the test command CMD_REPORT_CAPTION found, in order (a test seam).
    std::vector<std::string> reported_captions;
    ShellBrushes brushes; // made by the first pane and title strip, freed with the main window
    // Mouse-wheel delta not yet turned into rows, in 1/120 notches.
    int pending_wheel_delta = 0;
    DiffState diff; // the running Diff
    LoadState load; // the running loads
    // Commands of a test script not yet posted: each is posted once the one before
    // it has been handled and no Diff or load is running (so a script's Diff is
    // complete, and its files are in, before its next command).
    std::deque<int> scripted_commands;
    // Whether a WM_SCRIPT_NEXT is queued: the script's commands form one chain.
    bool script_next_posted = false;
    ShellWindowHooks hooks { windows }; // attached to comparison
    // The folder comparison the program was started on, or none; its list stays
    // while pairs opened from it are shown.
    std::unique_ptr<FolderListState> folders;
};

/// The state of the program's main window: the one that start_program made last.
/// Asserts that start_program has run.
MainWindowState& main_window_state();

/// Replaces the main window's state with a fresh one and returns it (start_program).
MainWindowState& make_main_window_state();

} // namespace shell
