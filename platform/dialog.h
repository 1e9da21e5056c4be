// SPDX-License-Identifier: MIT
// Modal boxes: the message box, dialogs built from a dialog resource and run
// with a dialog procedure, and the open and save file dialogs driven by a file
// dialog record. Each call returns when the user has closed the box; queued
// messages are dispatched meanwhile, and the keyboard focus comes back after.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------
// Message box.

inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNOCANCEL = 0x03;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONSTOP = 0x10; // also called the hand icon
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

/// Dialog and message-box results (also the ids of their buttons).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

/// Shows a modal message box with the text, caption (null: "Error") and the
/// buttons and icon of style; owner may be null. Escape closes it as its cancel
/// button (as OK when OK is the only button). Returns the pressed button's id.
int MessageBox(HWND owner, const char* text, const char* caption, UINT style);

// ---------------------------------------------------------------------------
// Dialogs.

/// Dialog styles (besides WS_POPUP, WS_CAPTION, WS_SYSMENU).
inline constexpr std::uint32_t DS_MODALFRAME = 0x80;
/// Static text styles.
inline constexpr std::uint32_t SS_LEFT = 0x00;
inline constexpr std::uint32_t SS_CENTER = 0x01;
inline constexpr std::uint32_t SS_RIGHT = 0x02;
inline constexpr std::uint32_t SS_NOPREFIX = 0x80; // '&' shows as itself
/// Button styles.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x00;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x01; // pressed by Enter
/// Button notification (high word of WM_COMMAND's wparam).
inline constexpr int BN_CLICKED = 0;

enum class ControlKind { PushButton, Static };

/// One control of a dialog resource; geometry in dialog units (a quarter of the
/// dialog font's average character width, an eighth of its height).
struct DialogItemTemplate {
    ControlKind kind = ControlKind::Static;
    std::uint32_t style = 0; // BS_* or SS_* bits, with WS_TABSTOP, WS_GROUP
    int id = -1; // -1 for static text
    int x = 0, y = 0, width = 0, height = 0;
    std::string text; // '&' marks the mnemonic unless SS_NOPREFIX
};

/// A dialog resource.
struct DialogTemplate {
    std::uint32_t style = 0; // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
    int x = 0, y = 0, width = 0, height = 0; // dialog units; the box is centred on its owner
    std::string caption;
    int font_points = 8; // the dialog font: the program's interface font at this size
    std::string font_name; // kept for the record; the interface font is used
    std::vector<DialogItemTemplate> items;
};

/// The dialog procedure: returns nonzero for a message it handled. WM_INITDIALOG
/// returning nonzero puts the focus on the first control with WS_TABSTOP.
using DLGPROC = LRESULT (*)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/// Runs the dialog resource template_name modally over owner (may be null) with
/// procedure and returns the result given to EndDialog; -1 when there is no such
/// resource. A button click sends WM_COMMAND (its id, BN_CLICKED); Enter sends the
/// default push button's id (IDOK when there is none); Escape and the frame's
/// close button send IDCANCEL. The procedure decides: a dialog whose procedure
/// ignores IDCANCEL stays open on Escape.
LRESULT DialogBox(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC procedure);
/// As DialogBox, with init_param as WM_INITDIALOG's lparam.
LRESULT DialogBoxParam(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC procedure, LPARAM init_param);
/// Ends the dialog with result once its procedure returns; false for a handle that
/// is no running dialog.
bool EndDialog(HWND dialog, LRESULT result);

// ---------------------------------------------------------------------------
// File dialogs.

/// File dialog flags.
inline constexpr std::uint32_t OFN_READONLY = 0x00000001;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002; // save: ask before overwriting
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008; // the current directory never changes here
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
/// Open: the dialog chooses an existing folder, not a file (it lists folders only);
/// file is then the folder's full path.
inline constexpr std::uint32_t OFN_PICKFOLDERS = 0x01000000;

/// The record a file dialog reads and fills. Paths have no length limit.
struct OpenFileName {
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    /// Pairs of terminated strings (description, then patterns separated by ';'),
    /// ended by an empty string: "All files (*.*)\0*.*\0C programs (*.c)\0*.c\0\0".
    /// "*.*" matches every name.
    std::string filter;
    /// 1-based index of the filter shown first; set to the one in use on return.
    int filter_index = 1;
    /// In: the name proposed first (may be empty). Out: the chosen full path.
    std::string file;
    /// Directory the dialog opens in; empty: the current directory.
    std::string initial_dir;
    /// Caption; empty: the dialog's own ("Open" or "Save As").
    std::string title;
    std::uint32_t flags = 0; // OFN_* bits
    /// Out: offset of the name within file (just after the last '/').
    std::int32_t file_offset = 0;
    /// Out: offset of the extension within file (just after the name's last '.'),
    /// or 0 when the name has none.
    std::int32_t file_extension = 0;
    /// Appended with '.' to a saved name that has no extension; empty: none.
    std::string default_ext;
};

/// Asks for an existing file to open. Returns true with file, file_offset and
/// file_extension filled in; false when the user cancels (the record unchanged).
bool GetOpenFileName(OpenFileName* ofn);
/// Asks for a file to save to; with OFN_OVERWRITEPROMPT an existing file is only
/// taken after the user has agreed to replace it. Returns as GetOpenFileName.
bool GetSaveFileName(OpenFileName* ofn);

} // namespace platform
