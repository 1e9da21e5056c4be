// SPDX-License-Identifier: MIT
// The program's resources as data: the menu MENU_1, the accelerator table
// KORVA_ACC, the About dialog ABOUT_DIALOG and the icon APP_ICON. The shell builds
// the platform's menus, accelerators, dialog and icon from these tables at start.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

/// Command ids of the menu items and accelerators.
inline constexpr int CMD_DIFF = 1;
inline constexpr int CMD_WRITE = 2;
inline constexpr int CMD_QUIT = 3;
inline constexpr int CMD_LINE_NUMBERS = 4;
inline constexpr int CMD_ABOUT = 5;
inline constexpr int CMD_NEXT = 6;
inline constexpr int CMD_PREV = 7;
inline constexpr int CMD_PICK_LEFT = 8;
inline constexpr int CMD_PICK_RIGHT = 9;
inline constexpr int CMD_UNSELECT_ALL = 10;
inline constexpr int CMD_COMPRESS_SPACES = 11;
inline constexpr int CMD_LINE_CHANGES = 20; // Changes in lines (Ctrl+I)
// The merge commands (ids 40-49).
inline constexpr int CMD_NEXT_CONFLICT = 40;
inline constexpr int CMD_PREV_CONFLICT = 41;
inline constexpr int CMD_PICK_BOTH = 42;
inline constexpr int CMD_KEEP_LINE_ENDS = 43;
inline constexpr int CMD_COMPARE_ON_OPEN = 44; // Options, "Compare on open" (Ctrl+Shift+O)
// The commands on the current difference and the history (ids 70-79).
inline constexpr int CMD_TAKE_LEFT = 70; // "Take Left" of the current difference (Alt+Left)
inline constexpr int CMD_TAKE_RIGHT = 71; // "Take Right" (Alt+Right)
inline constexpr int CMD_TAKE_BOTH = 72; // "Take Both" (Ctrl+B, Alt+Down)
inline constexpr int CMD_TAKE_NEITHER = 73; // "Take Neither" (Alt+Backspace)
inline constexpr int CMD_UNDO = 74; // Edit, "Undo" with the step's label (Ctrl+Z)
inline constexpr int CMD_REDO = 75; // Edit, "Redo" with the step's label (Ctrl+Shift+Z, Ctrl+Y)
inline constexpr int CMD_NEXT_CONFLICT_AFTER_PICK = 76; // Options, "Go to the next conflict after a pick" (Ctrl+U)
// The folder list's commands.
inline constexpr int CMD_MERGED_RESULT = 80; // View, "Merged Result": the merged pane shown or hidden (Ctrl+M)
inline constexpr int CMD_BASE_LINES
    = 81; // View, "Base Lines": the base's lines of the current difference (Ctrl+Shift+B)
// Test-script words only, no menu item: the answer to the merged pane's next
// question, and a text typed over the top difference's lines in the merged pane.
inline constexpr int CMD_SCRIPT_ANSWER_YES = 82;
inline constexpr int CMD_SCRIPT_ANSWER_NO = 83;
inline constexpr int CMD_SCRIPT_ANSWER_CANCEL = 84;
inline constexpr int CMD_SCRIPT_TYPE = 85;
inline constexpr int CMD_FOLDER_LIST = 60; // back from a pair to the folder list
inline constexpr int CMD_OPEN_PAIR = 61; // the selected row's pair in the panes
inline constexpr int CMD_FILE1 = 101;
inline constexpr int CMD_FILE2 = 102;
/// A test seam with no menu item or shortcut: the main window records its caption
/// in TestScript::captions (DUOSCAN_TEST_SCRIPT's "caption").
inline constexpr int CMD_REPORT_CAPTION = 30;
// Commands beyond the original menu.
inline constexpr int CMD_CANCEL = 50; // File, "Cancel": stops a running Diff (Escape)
inline constexpr int CMD_FASTER_DIFF = 51; // File, "Faster Diff": the cost-limited Diff (Ctrl+Shift+D)
// File, "Recent pairs": the items CMD_RECENT_PAIR + 0 ... + 9, newest first, made
// while the program runs (remembered.h).
inline constexpr int CMD_RECENT_PAIR = 150;
inline constexpr int RECENT_PAIR_COMMANDS = 10; // up to 159
inline constexpr std::string_view RECENT_PAIRS_LABEL = "Recent &pairs";
// Copying text (ids 120-129).
inline constexpr int CMD_COPY = 120; // Edit, "Copy": the selection on the clipboard (Ctrl+C)
inline constexpr int CMD_COPY_DIFFERENCE
    = 121; // Edit, "Copy Difference": one side of the current difference (Ctrl+Shift+C)
inline constexpr int CMD_SELECT_ALL = 122; // Edit, "Select All": the whole file of the pane clicked last (Ctrl+A)
/// A test seam with no menu item or shortcut: the main window records what the
/// clipboard holds in TestScript::clipboards (DUOSCAN_TEST_SCRIPT's "clipboard").
inline constexpr int CMD_REPORT_CLIPBOARD = 123;
// The find commands (ids 110-119).
inline constexpr int CMD_FIND = 110; // Search, "Find...": opens the find box (Ctrl+F)
inline constexpr int CMD_FIND_NEXT = 111; // Search, "Find Next": the next match (F3)
inline constexpr int CMD_FIND_PREV = 112; // Search, "Find Previous": the previous match (Shift+F3)
/// A test seam with no menu item or shortcut: the next find of the test script
/// (DUOSCAN_TEST_SCRIPT's "find TEXT"), then Find Next.
inline constexpr int CMD_SCRIPT_FIND = 113;
// Files and folders from the desktop, and the overview strip.
inline constexpr int CMD_COMPARE_FOLDERS = 140; // File, "Compare Folders" (Ctrl+Shift+F)
inline constexpr int CMD_OVERVIEW_STRIP = 141; // Options, "Overview strip" (Ctrl+Shift+V)
/// Test seams with no menu item or shortcut (DUOSCAN_TEST_SCRIPT's "drop" and
/// "compare-folders"): the next drop or folder pair of TestScript, as a drop on a
/// pane and as Compare Folders after its two dialogs would.
inline constexpr int CMD_SCRIPT_DROP = 142;
inline constexpr int CMD_SCRIPT_COMPARE_FOLDERS = 143;
// Reload, moving to the ends, sideways together and the engine's ignore options (ids 130-139).
inline constexpr int CMD_RELOAD = 130; // File, "Reload": both files read again and compared (Ctrl+R)
inline constexpr int CMD_FIRST_LINE = 131; // Search, "First line" (Ctrl+Home)
inline constexpr int CMD_LAST_LINE = 132; // Search, "Last line" (Ctrl+End)
inline constexpr int CMD_SCROLL_TOGETHER = 133; // Options, "Scroll sideways together" (Ctrl+Shift+H)
inline constexpr int CMD_IGNORE_CASE = 134; // Options, "Ignore case": -i (Ctrl+Shift+I)
inline constexpr int CMD_IGNORE_SPACE_AMOUNT = 135; // Options, "Ignore white space amount": -b (Ctrl+Shift+W)
inline constexpr int CMD_IGNORE_BLANK_LINES = 136; // Options, "Ignore blank lines": -B (Ctrl+Shift+J)

/// The Edit menu's items with nothing to undo or redo; a step's label goes after the
/// word ("&Undo Take Left   Ctrl+Z", edit_label).
inline constexpr std::string_view UNDO_LABEL = "&Undo   Ctrl+Z";
inline constexpr std::string_view REDO_LABEL = "&Redo   Ctrl+Shift+Z";

/// One entry of a menu resource: a command item, a separator, or a popup whose
/// entries are its children. Every item starts enabled and without check mark.
struct MenuEntry {
    enum class Kind { Item, Separator, Popup };
    Kind kind;
    std::string_view label; // with '&' before the mnemonic and the key name after spaces
    int command; // command id of an item, 0 for separators and popups
    std::span<const MenuEntry> children; // entries of a popup, empty otherwise
};

/// MENU_1, the menu bar of the main window, in order. Its first popup, whose title
/// is empty, is also the panes' context menu.
std::span<const MenuEntry> menu_1();

/// Accelerator flags as the table stores them.
inline constexpr std::uint8_t ACCEL_VIRTKEY = 0x01;
inline constexpr std::uint8_t ACCEL_SHIFT = 0x04;
inline constexpr std::uint8_t ACCEL_CONTROL = 0x08;
inline constexpr std::uint8_t ACCEL_ALT = 0x10;
inline constexpr std::uint8_t ACCEL_LAST = 0x80;

/// One accelerator: a virtual key with its modifier flags and the command it sends.
struct AcceleratorEntry {
    std::uint8_t flags;
    std::uint16_t key; // virtual key code
    int command;
};

/// KORVA_ACC, in table order; the last entry carries ACCEL_LAST.
std::span<const AcceleratorEntry> korva_acc();

/// One control of a dialog resource; positions and sizes are in dialog units.
struct DialogControl {
    enum class Kind { DefaultPushButton, CentredText };
    Kind kind;
    int id; // -1 for static text
    int x, y, width, height;
    std::string_view text;
    bool tab_stop;
    bool group; // starts a group
    bool no_prefix; // '&' is shown as itself
};

/// A modal dialog resource: popup with caption, system menu and modal frame.
struct DialogResource {
    int x, y, width, height; // dialog units
    std::string_view caption;
    int font_points;
    std::string_view font_name;
    std::span<const DialogControl> controls;
};

/// ABOUT_DIALOG.
const DialogResource& about_dialog();

/// A 16-colour icon: one palette letter per pixel, row by row from the top; a
/// space is transparent.
struct IconResource {
    int width, height;
    std::span<const std::string_view> rows;
    /// The colour of a palette letter as 0x00RRGGBB, or -1 for transparent.
    std::int32_t (*colour_of)(char letter);
};

/// APP_ICON: 32 x 32 pixels in 16 colours.
const IconResource& app_icon();

} // namespace shell
