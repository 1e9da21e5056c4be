// SPDX-License-Identifier: MIT
// The resource tables. Labels are exact: the runs of spaces before the key names
// line the key names up in the menu as the program has always shown them.
#include "shell/resources.h"

#include <array>

namespace shell {

namespace {

using Kind = MenuEntry::Kind;

constexpr MenuEntry item(std::string_view label, int command)
{
    return { Kind::Item, label, command, {} };
}

constexpr MenuEntry separator()
{
    return { Kind::Separator, {}, 0, {} };
}

constexpr std::array navigation_popup {
    item("&Next   Ctrl+N", CMD_NEXT),
    item("&Prev   Ctrl+P", CMD_PREV),
    item("Pick &Left", CMD_PICK_LEFT),
    item("Pick &Right", CMD_PICK_RIGHT),
    item("&Unsel All", CMD_UNSELECT_ALL),
    item("Pick &Both", CMD_PICK_BOTH),
    item("&Take Left   Alt+Left", CMD_TAKE_LEFT),
    item("T&ake Right   Alt+Right", CMD_TAKE_RIGHT),
    item("Ta&ke Both   Ctrl+B", CMD_TAKE_BOTH),
    item("Take N&either   Alt+Backspace", CMD_TAKE_NEITHER),
};

constexpr std::array file_popup {
    item("File &1    Ctrl+F1", CMD_FILE1), item("File &2    Ctrl+F2", CMD_FILE2), separator(),
    item("&Diff        Ctrl+D", CMD_DIFF), separator(), item("&Write     Ctrl+W", CMD_WRITE), separator(),
    item("&Quit       Alt+X", CMD_QUIT), separator(), item("Folder &List    Ctrl+L", CMD_FOLDER_LIST),
    item("&Open Pair    Enter", CMD_OPEN_PAIR), item("&Cancel     Esc", CMD_CANCEL),
    item("&Faster Diff    Ctrl+Shift+D", CMD_FASTER_DIFF),
    item("Co&mpare Folders    Ctrl+Shift+F", CMD_COMPARE_FOLDERS), item("&Reload    Ctrl+R", CMD_RELOAD),
    MenuEntry { Kind::Popup, RECENT_PAIRS_LABEL, 0, {} }, // its items come from the settings
};

constexpr std::array search_popup {
    item("&Next    Ctrl+N", CMD_NEXT),
    item("&Prev    Ctrl+P", CMD_PREV),
    item("Next &Conflict    Ctrl+Shift+N", CMD_NEXT_CONFLICT),
    item("Prev C&onflict    Ctrl+Shift+P", CMD_PREV_CONFLICT),
    item("&Find...    Ctrl+F", CMD_FIND),
    item("Find Ne&xt    F3", CMD_FIND_NEXT),
    item("Find Pre&vious    Shift+F3", CMD_FIND_PREV),
    item("&First line    Ctrl+Home", CMD_FIRST_LINE),
    item("&Last line    Ctrl+End", CMD_LAST_LINE),
};

constexpr std::array select_popup {
    item("Pick &Left", CMD_PICK_LEFT),
    item("Pick &Right", CMD_PICK_RIGHT),
    item("&Unsel All", CMD_UNSELECT_ALL),
    item("Pick &Both", CMD_PICK_BOTH),
    item("&Take Left   Alt+Left", CMD_TAKE_LEFT),
    item("T&ake Right   Alt+Right", CMD_TAKE_RIGHT),
    item("Ta&ke Both   Ctrl+B", CMD_TAKE_BOTH),
    item("Take N&either   Alt+Backspace", CMD_TAKE_NEITHER),
};

constexpr std::array options_popup {
    item("&Line numbers", CMD_LINE_NUMBERS),
    item("&Compress spaces", CMD_COMPRESS_SPACES),
    item("Changes &in lines   Ctrl+I", CMD_LINE_CHANGES),
    item("&Keep line ends   Ctrl+K", CMD_KEEP_LINE_ENDS),
    item("Compare on &open   Ctrl+Shift+O", CMD_COMPARE_ON_OPEN),
    item("O&verview strip   Ctrl+Shift+V", CMD_OVERVIEW_STRIP),
    item("Scroll sideways &together   Ctrl+Shift+H", CMD_SCROLL_TOGETHER),
    item("Ignore ca&se   Ctrl+Shift+I", CMD_IGNORE_CASE),
    item("Ignore &white space amount   Ctrl+Shift+W", CMD_IGNORE_SPACE_AMOUNT),
    item("Ignore &blank lines   Ctrl+Shift+J", CMD_IGNORE_BLANK_LINES),
    item("&Go to the next conflict after a pick   Ctrl+U", CMD_NEXT_CONFLICT_AFTER_PICK),
};

// The Edit menu's labels of Undo and Redo change with the history: "&Undo Take
// Left   Ctrl+Z", and these, greyed, when there is nothing to undo or redo.
constexpr std::array edit_popup {
    item(UNDO_LABEL, CMD_UNDO),
    item(REDO_LABEL, CMD_REDO),
    item("&Copy    Ctrl+C", CMD_COPY),
    item("Copy &Difference    Ctrl+Shift+C", CMD_COPY_DIFFERENCE),
    item("Select &All    Ctrl+A", CMD_SELECT_ALL),
};

constexpr std::array view_popup {
    item("&Merged Result   Ctrl+M", CMD_MERGED_RESULT),
    item("&Base Lines   Ctrl+Shift+B", CMD_BASE_LINES),
};

constexpr std::array menu_bar {
    MenuEntry { Kind::Popup, "", 0, navigation_popup },
    MenuEntry { Kind::Popup, "&File", 0, file_popup },
    MenuEntry { Kind::Popup, "&Search", 0, search_popup },
    MenuEntry { Kind::Popup, "S&elect", 0, select_popup },
    MenuEntry { Kind::Popup, "&Options", 0, options_popup },
    MenuEntry { Kind::Popup, "E&dit", 0, edit_popup },
    MenuEntry { Kind::Popup, "&View", 0, view_popup },
    item("&About", CMD_ABOUT),
};

constexpr std::uint8_t CTRL_KEY = ACCEL_VIRTKEY | ACCEL_CONTROL; // 0x09
constexpr std::uint8_t CTRL_SHIFT_KEY = ACCEL_VIRTKEY | ACCEL_SHIFT | ACCEL_CONTROL; // 0x0D
constexpr std::uint8_t ALT_KEY = ACCEL_VIRTKEY | ACCEL_ALT; // 0x11
constexpr std::uint8_t PLAIN_KEY_LAST = ACCEL_VIRTKEY | ACCEL_LAST; // 0x81
constexpr std::uint8_t PLAIN_KEY = ACCEL_VIRTKEY; // 0x01
constexpr std::uint8_t SHIFT_KEY = ACCEL_VIRTKEY | ACCEL_SHIFT; // 0x05

constexpr std::array accelerators {
    AcceleratorEntry { CTRL_KEY, 0x70, CMD_FILE1 }, // F1
    AcceleratorEntry { CTRL_KEY, 'D', CMD_DIFF }, AcceleratorEntry { CTRL_KEY, 'W', CMD_WRITE },
    AcceleratorEntry { CTRL_KEY, 0x71, CMD_FILE2 }, // F2
    AcceleratorEntry { CTRL_KEY, 'N', CMD_NEXT }, AcceleratorEntry { CTRL_KEY, 'P', CMD_PREV },
    AcceleratorEntry { ALT_KEY, 'X', CMD_QUIT }, AcceleratorEntry { CTRL_KEY, 'I', CMD_LINE_CHANGES },
    // The merge commands.
    AcceleratorEntry { CTRL_SHIFT_KEY, 'N', CMD_NEXT_CONFLICT },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'P', CMD_PREV_CONFLICT }, AcceleratorEntry { CTRL_KEY, 'B', CMD_TAKE_BOTH },
    AcceleratorEntry { CTRL_KEY, 'K', CMD_KEEP_LINE_ENDS }, AcceleratorEntry { CTRL_KEY, 'L', CMD_FOLDER_LIST },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'D', CMD_FASTER_DIFF },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'O', CMD_COMPARE_ON_OPEN }, AcceleratorEntry { CTRL_KEY, 'C', CMD_COPY },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'C', CMD_COPY_DIFFERENCE }, AcceleratorEntry { CTRL_KEY, 'A', CMD_SELECT_ALL },
    // Find.
    AcceleratorEntry { CTRL_KEY, 'F', CMD_FIND }, AcceleratorEntry { PLAIN_KEY, 0x72, CMD_FIND_NEXT }, // F3
    AcceleratorEntry { SHIFT_KEY, 0x72, CMD_FIND_PREV }, // Shift+F3
    AcceleratorEntry { CTRL_SHIFT_KEY, 'F', CMD_COMPARE_FOLDERS },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'V', CMD_OVERVIEW_STRIP }, AcceleratorEntry { CTRL_KEY, 'R', CMD_RELOAD },
    AcceleratorEntry { CTRL_KEY, 0x24, CMD_FIRST_LINE }, // Home
    AcceleratorEntry { CTRL_KEY, 0x23, CMD_LAST_LINE }, // End
    AcceleratorEntry { CTRL_SHIFT_KEY, 'H', CMD_SCROLL_TOGETHER },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'I', CMD_IGNORE_CASE },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'W', CMD_IGNORE_SPACE_AMOUNT },
    AcceleratorEntry { CTRL_SHIFT_KEY, 'J', CMD_IGNORE_BLANK_LINES },
    // The current difference and the history.
    AcceleratorEntry { ALT_KEY, 0x25, CMD_TAKE_LEFT }, // Alt+Left
    AcceleratorEntry { ALT_KEY, 0x27, CMD_TAKE_RIGHT }, // Alt+Right
    AcceleratorEntry { ALT_KEY, 0x28, CMD_TAKE_BOTH }, // Alt+Down
    AcceleratorEntry { ALT_KEY, 0x08, CMD_TAKE_NEITHER }, // Alt+Backspace
    AcceleratorEntry { CTRL_KEY, 'Z', CMD_UNDO }, AcceleratorEntry { CTRL_SHIFT_KEY, 'Z', CMD_REDO },
    AcceleratorEntry { CTRL_KEY, 'Y', CMD_REDO }, AcceleratorEntry { CTRL_KEY, 'U', CMD_NEXT_CONFLICT_AFTER_PICK },
    AcceleratorEntry { CTRL_KEY, 'M', CMD_MERGED_RESULT }, AcceleratorEntry { CTRL_SHIFT_KEY, 'B', CMD_BASE_LINES },
    // The last-entry flag stays on the last entry.
    AcceleratorEntry { PLAIN_KEY_LAST, 0x1B, CMD_CANCEL }, // Escape
};

using ControlKind = DialogControl::Kind;

// The two lines about the program must each fit their control on one line (about
// 30 and 38 characters of the dialog font).

constexpr std::array about_controls {
    DialogControl { ControlKind::DefaultPushButton, 1, 67, 88, 50, 14, "OK", true, false, false },
    DialogControl { ControlKind::CentredText, -1, 64, 11, 55, 13, "DUOSCAN  1.2", false, true, false },
    DialogControl { ControlKind::CentredText, -1, 32, 38, 122, 14, "Compare & merge text files", false, false, true },
    DialogControl {
        ControlKind::CentredText, -1, 15, 64, 154, 14, "Pick each difference, then Write", false, false, false },
};

constexpr DialogResource about {
    132,
    96,
    183,
    111,
    "About DUOSCAN",
    8,
    "MS Sans Serif",
    about_controls,
};

// Two pages side by side with the shared bar between them: text lines in grey, a
// difference in green on both sides, a picked part in cyan facing filler rows in
// yellow.
constexpr std::array<std::string_view, 32> icon_rows {
    "                                ",
    "                                ",
    " KKKKKKKKKKKKKKbbKKKKKKKKKKKKKK ",
    " KWWWWWWWWWWWWKbbKWWWWWWWWWWWWK ",
    " KWWWWWWWWWWWWKbbKWWWWWWWWWWWWK ",
    " KWggggggWWWWWKbbKWggggggggWWWK ",
    " KWWWWWWWWWWWWKbbKWWWWWWWWWWWWK ",
    " KWgggggggWWWWKbbKWggggggggggWK ",
    " KWWWWWWWWWWWWKKKKWWWWWWWWWWWWK ",
    " KGkkkkGGGGGGGKKKKGkkkkkkkkGGGK ",
    " KGGGGGGGGGGGGKKKKGGGGGGGGGGGGK ",
    " KGkkkkkkGGGGGKKKKGkkkkkGGGGGGK ",
    " KGGGGGGGGGGGGKKKKGGGGGGGGGGGGK ",
    " KCkkkkkkkkkkCKbbKYYYYYYYYYYYYK ",
    " KCCCCCCCCCCCCKbbKYYYYYYYYYYYYK ",
    " KCkkkkkkkkkCCKbbKYYYYYYYYYYYYK ",
    " KCCCCCCCCCCCCKbbKYYYYYYYYYYYYK ",
    " KWggggggWWWWWKbbKWggggggggWWWK ",
    " KWWWWWWWWWWWWKbbKWWWWWWWWWWWWK ",
    " KWgggggggWWWWKbbKWggggggggggWK ",
    " KWWWWWWWWWWWWKbbKWWWWWWWWWWWWK ",
    " KGkkkkGGGGGGGKbbKGkkkkkkkkGGGK ",
    " KGGGGGGGGGGGGKbbKGGGGGGGGGGGGK ",
    " KYYYYYYYYYYYYKbbKGkkkkkGGGGGGK ",
    " KYYYYYYYYYYYYKbbKGGGGGGGGGGGGK ",
    " KWggggggggggWKbbKWggggggWWWWWK ",
    " KWWWWWWWWWWWWKbbKWWWWWWWWWWWWK ",
    " KWgggggggggWWKbbKWgggggggWWWWK ",
    " KWWWWWWWWWWWWKbbKWWWWWWWWWWWWK ",
    " KKKKKKKKKKKKKKbbKKKKKKKKKKKKKK ",
    "                                ",
    "                                ",
};

// Letters of the 16-colour palette the icon uses (all of them standard colours).
std::int32_t icon_colour(char letter)
{
    switch (letter) {
    case 'K': return 0x000000; // black
    case 'k': return 0x000080; // dark blue: text on a coloured band
    case 'W': return 0xFFFFFF; // white
    case 'g': return 0x808080; // dark grey
    case 'b': return 0xC0C0C0; // light grey: the shared bar
    case 'G': return 0x00FF00; // green: difference
    case 'Y': return 0xFFFF00; // yellow: filler rows
    case 'C': return 0x00FFFF; // cyan: picked
    default: return -1; // transparent
    }
}

const IconResource icon { 32, 32, icon_rows, icon_colour };

} // namespace

std::span<const MenuEntry> menu_1()
{
    return menu_bar;
}

std::span<const AcceleratorEntry> korva_acc()
{
    return accelerators;
}

const DialogResource& about_dialog()
{
    return about;
}

const IconResource& app_icon()
{
    return icon;
}

} // namespace shell
