// Process-wide state of the window shell: the window handles, the Line numbers
// option, the rows of a page, the three file-dialog records, Write's fixed target
// and the brushes the panes and title strips share. All of it lives for the whole
// program; start_program sets it up again for every main window it creates.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"

#include <cstdint>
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
};
extern ShellWindows windows;

/// Line numbers option, 0 or 1; 0 at start and at every pane creation; toggled by
/// command 4. When set, panes prefix each file line with its 1-based number.
extern std::int32_t line_numbers_on;

/// Rows per page for Page Up and Page Down: the visible_rows of the pane resized last.
extern std::int32_t shared_visible_rows;

/// The file-dialog records, prepared when the main window is created: File 1 and
/// File 2 (file and path must exist, the current directory never changes) and the
/// Write target (asks before overwriting). Each remembers the directory of the
/// last file chosen with it.
extern platform::OpenFileName file1_dialog;
extern platform::OpenFileName file2_dialog;
extern platform::OpenFileName output_dialog;

/// Write's fixed target, for `duoscan --output MERGED`: when path is set, Write
/// writes there without asking and without a backup (the caller keeps its own).
struct WriteTarget {
    std::string path; // absolute path of the merged file; empty: Write asks with output_dialog
    bool written = false; // whether the last Write wrote path whole; false before any Write
};
extern WriteTarget write_target;

/// Brushes made once and kept for the whole program.
struct ShellBrushes {
    platform::HBRUSH difference = nullptr; // RGB(0, 255, 0): an unpicked line of a difference
    platform::HBRUSH filler = nullptr; // RGB(255, 255, 0): an unpicked filler row
    platform::HBRUSH picked = nullptr; // RGB(0, 255, 255): a picked line or filler row
    platform::HBRUSH title = nullptr; // RGB(192, 192, 192): a title strip showing a path
    platform::HBRUSH background = nullptr; // the panes' class background: a common row
};
extern ShellBrushes brushes;

} // namespace shell
