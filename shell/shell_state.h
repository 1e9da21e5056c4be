// SPDX-License-Identifier: MIT
// The state of the main window, in its parts: the comparison it shows, the window
// handles, the panes' geometry (pane_state.h), the options (options.h), the
// file-dialog records (file_dialogs.h), the brushes (brushes.h), the find (find_state.h), Write's fixed
// target, the caption's facts, the Diff and the loads that run (runs.h), the files'
// watches (reload_state.h), a test script (test_script.h), a folder list
// (folder_list_state.h) and the remembered settings (remembered_settings.h). start_program
// makes a fresh one for every main window it creates and hands it to its caller;
// every window of the shell keeps a pointer to it in its data slot, where its
// procedure finds it.
#pragma once

#include "shell/brushes.h"
#include "shell/caption.h"
#include "shell/file_dialogs.h"
#include "shell/find_state.h"
#include "shell/folder_list_state.h"
#include "shell/merged_pane_state.h"
#include "shell/options.h"
#include "shell/pane_state.h"
#include "shell/reload_state.h"
#include "shell/remembered_settings.h"
#include "shell/runs.h"
#include "shell/selection_state.h"
#include "shell/test_script.h"

#include "platform/types.h"
#include "view/comparison/comparison.h"
#include "view/comparison/line_changes_cache.h"
#include "view/comparison/window_hooks.h"
#include "view/merge/merged_writer.h"
#include "view/overview/overview.h"

#include <memory>
#include <string>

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
    platform::HWND overview = nullptr; // class DiffOverview, right of the shared bar; 0 wide when hidden
};

/// The line ends a Write to the fixed target gives the merged file.
enum class TargetLineEnds {
    AsOption, // as Keep line ends says
    Kept, // every line's own, whatever Keep line ends says: a merge handed to us
    // (--output) and a pair opened from a folder list, whose files' line ends
    // the repository keeps
};

/// What a Write to the fixed target does before a Diff of the loaded pair has
/// finished (not run, failed, cancelled, or a file loaded since).
enum class UncomparedWrite {
    Copies, // writes as Write before any Diff does: File 1's text
    Refused, // writes nothing and says why: a merge handed to us (--output), whose
    // caller takes a written file for resolved
};

/// Write's fixed target, for `duoscan --output MERGED` and a pair opened from a
/// folder list: when path is set, Write writes there without asking and without a
/// backup (the caller keeps its own).
struct WriteTarget {
    std::string path; // absolute path of the merged file; empty: Write asks with dialogs.output
    TargetLineEnds line_ends = TargetLineEnds::AsOption;
    UncomparedWrite uncompared = UncomparedWrite::Copies;
    // Whether the last Write wrote path whole; NotWritten before any Write.
    view::WriteResult last_write = view::WriteResult::NotWritten;
    // Whether that Write left conflicts between markers: the merge is not finished.
    bool markers_written = false;
};

/// Folders dropped one at a time on the panes: a folder waits here until a folder
/// is dropped on the other pane, which opens the folder list; a file dropped, or a
/// folder list opened, clears both.
struct DroppedFolders {
    std::string left; // full path of the folder dropped on pane 1, or empty
    std::string right; // full path of the folder dropped on pane 2, or empty
};

/// The view asks the main window for repaints and for the shared bar through these.
class ShellWindowHooks final : public view::WindowHooks {
public:
    ShellWindowHooks(const ShellWindows& windows, MergedPaneState& merged)
        : m_windows(windows)
        , m_merged(merged)
    {
    }
    void repaint_pane(view::Pane pane, view::Background background) override;
    void set_scroll_range(int minimum, int maximum) override;
    void set_scroll_position(int position) override;

private:
    const ShellWindows& m_windows; // of the same MainWindowState
    MergedPaneState& m_merged; // of the same MainWindowState: follows every repaint of the picks
};

/// Everything one main window owns. Not copied or moved: the comparison's hooks
/// refer to the windows beside them, and the windows point to it.
struct MainWindowState {
    MainWindowState() { comparison.set_window_hooks(&hooks); }
    /// Destroys the main window, and its children with it, when it still stands: no
    /// window outlives the state it points to.
    ~MainWindowState();
    MainWindowState(const MainWindowState&) = delete;
    MainWindowState& operator=(const MainWindowState&) = delete;

    view::Comparison comparison; // File 1 and File 2, shown in pane 1 and pane 2
    // The changes inside the lines the panes have drawn, per difference of comparison.
    view::LineChangesCache line_changes;
    // The overview strip's marks, made again once the tables, the picks or the
    // strip's height moved.
    view::OverviewCache overview;
    ShellWindows windows; // set by start_program and the panes' create messages
    PaneStates panes; // the panes' geometry and the rows of a page
    ShellOptions options; // as the Options menu's check marks show them
    FileDialogs dialogs; // prepared when the main window is created
    ShellBrushes brushes; // made by the first pane and title strip, freed with the main window
    WriteTarget write_target; // set by the program's caller before the loop runs
    // What the caption tells beyond the files' names, which it takes from the
    // comparison (path1 and path2 stay empty here); set by window_caption.h's steps.
    CaptionFacts caption;
    PaneSelection selection; // the text selected in a pane, and the press that may start one
    // Mouse-wheel delta not yet turned into rows, in 1/120 notches.
    int pending_wheel_delta = 0;
    DiffState diff; // the running Diff
    LoadState load; // the running loads
    ReloadState reload; // the loaded files' watches and what they saw
    TestScript script; // DUOSCAN_TEST_SCRIPT's commands and notes
    FindState find; // the find box, the step that runs and the marks
    // The folder comparison the program was started on, or none; its list stays
    // while pairs opened from it are shown.
    std::unique_ptr<FolderListState> folders;
    RememberedSettings remembered; // given by start_program's caller; kept up to date as the window runs
    DroppedFolders dropped_folders; // a folder dropped on one pane, waiting for the other
    MergedPaneState merged; // the merged result pane
    ShellWindowHooks hooks { windows, merged }; // attached to comparison
};

/// Keeps a pointer to state in the data slot of hwnd, a window of the shell: its
/// procedure reaches the state there from then on. Each window does so in its
/// WM_CREATE, the first message it gets, with the state its creation data name.
void attach_state(platform::HWND hwnd, MainWindowState& state);

/// The state that hwnd's WM_CREATE attached. Asserts that it did.
MainWindowState& state_of(platform::HWND hwnd);

/// What the procedure of a window created with a MainWindowState* as its creation
/// data starts with: at WM_CREATE attaches that state to hwnd; returns the state
/// attached to hwnd.
MainWindowState& procedure_state(platform::HWND hwnd, platform::UINT message, platform::LPARAM lparam);

} // namespace shell
