// SPDX-License-Identifier: MIT
// The "edit" control: a multi-line text editor (ES_MULTILINE), created as a child
// with CreateWindow("edit", ...) and driven by messages in the Windows manner.
// Cursor, selection, typing, the clipboard, input methods and the page keys are the
// editor's own; its undo is off (the program keeps the history). Character
// positions count UTF-16 code units of the text; line numbers are 0-based and a
// text always has at least one line (the one after its last line feed). Texts cross
// the boundary as UTF-8 bytes with their length, so zero bytes pass too.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

namespace platform {

// Styles.
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_READONLY = 0x0800;

// Notifications: WM_COMMAND to the parent, wparam MAKEWPARAM(child id, code),
// lparam the control's handle. Sent at once, from inside the change or the scroll.
inline constexpr int EN_CHANGE = 0x0300; // the user changed the text (EM_GETCHANGE says where)
inline constexpr int EN_VSCROLL = 0x0602; // the first visible line changed
inline constexpr int EN_SELCHANGE = 0x0702; // the user moved the cursor to another line
inline constexpr int EN_CARETMOVE = 0x0703; // the cursor or the selection moved, other than along with a change
inline constexpr int EN_SETFOCUS = 0x0100; // the control got the keyboard focus

/// Where the user's last change fell: old lines first .. first + removed_lines - 1
/// gave way to new lines first .. first + added_lines - 1; and in characters.
struct EditChange {
    std::int64_t first_line = 0;
    std::int64_t removed_lines = 0;
    std::int64_t added_lines = 0;
    std::int64_t position = 0;
    std::int64_t removed = 0;
    std::int64_t added = 0;
};

/// The look of one kind of line: its background and the letter in the margin.
struct EditMarkStyle {
    COLORREF background = RGB(255, 255, 255);
    char letter = ' ';
};

/// A run of line marks (indexes into the styles of EM_SETMARKSTYLES): the marks of
/// lines first .. first + count - 1 become marks[0 .. count - 1].
struct EditMarks {
    std::int64_t first = 0;
    std::int64_t count = 0;
    const std::uint8_t* marks = nullptr;
};

/// A window of a longer text (EM_SETWINDOW, EM_GETWINDOW): the control holds lines
/// first .. first + lines - 1 of a whole of total lines.
struct EditWindow {
    std::int64_t first = 0;
    std::int64_t total = 0;
    std::int64_t lines = 0; // EM_GETWINDOW only
};

// Messages (SendMessage).
inline constexpr UINT WM_SETTEXT = 0x000C; // wparam byte count, lparam const char* bytes: the whole text; no EN_CHANGE
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E; // -> characters in the text
inline constexpr UINT EM_GETSEL = 0x00B0; // wparam std::int64_t* start, lparam std::int64_t* end (either may be null)
inline constexpr UINT EM_SETSEL = 0x00B1; // wparam start, lparam end (the cursor); -1 for the end of the text
inline constexpr UINT EM_LINESCROLL = 0x00B6; // lparam lines to scroll down (negative: up)
inline constexpr UINT EM_SCROLLCARET = 0x00B7; // scrolls the cursor into sight
inline constexpr UINT EM_GETLINECOUNT = 0x00BA; // -> lines
inline constexpr UINT EM_LINEINDEX = 0x00BB; // wparam line (-1: the cursor's) -> its first character, -1 past the end
inline constexpr UINT EM_REPLACESEL
    = 0x00C2; // wparam byte count, lparam const char*: typed over the selection (EN_CHANGE)
inline constexpr UINT EM_GETLINE = 0x00C4; // wparam line, lparam std::string* -> its bytes without the line feed
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9; // wparam character (-1: the cursor) -> its line
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE; // -> the line at the top
inline constexpr UINT EM_SETREADONLY = 0x00CF; // wparam 1 read-only, 0 editable
// Our own, beyond the classic set.
inline constexpr UINT EM_GETCHANGE = 0x0400 + 0x300; // lparam EditChange*: the last change
inline constexpr UINT EM_REPLACELINES = 0x0400 + 0x301; // wparam const EditChange* (first_line, removed_lines),
    // lparam const std::string* of the new lines, each ended by
    // a line feed: replaced as the program's, not the user's
    // (no EN_CHANGE, cursor kept where it can be)
inline constexpr UINT EM_SETMARKSTYLES
    = 0x0400 + 0x302; // wparam count, lparam const EditMarkStyle*; mark 0 is the default
inline constexpr UINT EM_SETMARKS
    = 0x0400 + 0x303; // lparam const EditMarks*; a change by the user marks its new lines 0
inline constexpr UINT EM_SCROLLTOLINE = 0x0400 + 0x304; // wparam line: shown at the top, as far as the text allows
// A window: the control holds some lines of a longer text; its scroll bar, line numbers
// (of every message and notice) and marks are the whole text's; character positions
// count within the window. WM_SETTEXT ends the windowing.
inline constexpr UINT EM_SETWINDOW
    = 0x0400 + 0x310; // wparam const EditWindow* (first, total), lparam const std::string*
// of its lines, a line feed between two: replaced as the
// program's (no EN_CHANGE, marks 0), the top line and the
// cursor kept where the window holds them
inline constexpr UINT EM_GETWINDOW = 0x0400 + 0x311; // lparam EditWindow*: the window held now

} // namespace platform
