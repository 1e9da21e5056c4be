// SPDX-License-Identifier: MIT
// The find box: a modeless box with a text field, the check boxes Match case, Whole
// word and Regular expression, and the buttons Find Next, Find Previous and Close.
// It stays up beside its owner while the owner goes on working; it tells the owner
// through a posted WM_FINDMSG, and the owner reads the text and the options from
// the record it opened the box with. Enter is Find Next, F3 and Shift+F3 are Find
// Next and Find Previous, Escape and Close close it. The box's keys go to the box
// (its focused control), never to the owner's accelerators.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

namespace platform {

/// Options of a FindRecord's flags, as the box's check boxes show them.
inline constexpr std::uint32_t FR_WHOLEWORD = 0x00000002;
inline constexpr std::uint32_t FR_MATCHCASE = 0x00000004;
inline constexpr std::uint32_t FR_REGULAREXPRESSION = 0x00010000;
/// What a WM_FINDMSG asks for (its wparam).
inline constexpr std::uint32_t FR_DOWN = 0x00000001; // with FR_FINDNEXT: Find Next; without: Find Previous
inline constexpr std::uint32_t FR_FINDNEXT = 0x00000008; // step to a match
inline constexpr std::uint32_t FR_DIALOGTERM = 0x00000040; // the box has closed

/// Posted to the record's owner: wparam the request (FR_FINDNEXT with or without
/// FR_DOWN, or FR_DIALOGTERM), lparam the record. When it arrives, the record holds
/// the text and options the box showed when the request was made.
inline constexpr UINT WM_FINDMSG = 0x0380;

/// The record a find box reads when it opens and fills when it asks. It must live as
/// long as its box is open.
struct FindRecord {
    HWND owner = nullptr; // gets WM_FINDMSG; the box stays above it
    std::string find_what; // in: the text shown at opening; out: the text at each request
    std::uint32_t flags = 0; // in and out: FR_MATCHCASE, FR_WHOLEWORD, FR_REGULAREXPRESSION
    HWND box = nullptr; // out: the open box; null once it has closed
};

/// Opens the find box for record, or, when record's box is open, brings it to the
/// front; either way the text field has the focus with its text selected. Returns the
/// box, or null when the record has no live owner.
HWND FindText(FindRecord* record);

/// Shows a line of text in the box under its controls (empty: none), such as why its
/// text is no valid expression. False when box is no open find box.
bool SetFindNote(HWND box, const std::string& text);

} // namespace platform
