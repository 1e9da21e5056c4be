// SPDX-License-Identifier: MIT
// The clipboard and the X primary selection, in the familiar shape made smaller:
// one call puts bytes on a target, one reads them back. A target is named by its
// format: CF_TEXT is the clipboard that Ctrl+C and Ctrl+V use, CF_PRIMARY_TEXT the
// selection that X users paste with the middle button.
#pragma once

#include "platform/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The clipboard's text.
inline constexpr UINT CF_TEXT = 1;
/// The primary selection's text (a private format number, as the platform gives
/// them from 0x0200 on). Where the window system has no primary selection (Qt's
/// offscreen platform) the layer keeps it for the program itself, so that a paste
/// within the program and the tests still read what was set.
inline constexpr UINT CF_PRIMARY_TEXT = 0x0200;

/// Replaces what the target holds with bytes, which may be any bytes: the program
/// reads exactly these bytes back. Other programs are offered them as UTF-8 text in
/// which a byte that starts no valid sequence is the Latin-1 character of its value
/// (as a pane draws it); the bytes themselves travel under a type of our own
/// (application/x-duoscan-bytes), which only this program reads. Under X the
/// targets are served while the program runs. Returns false, changing nothing, for
/// another format.
bool SetClipboardData(UINT format, std::string_view bytes);

/// What the target holds: the bytes the program set, or another program's text as
/// UTF-8; nothing when it holds no text or for another format.
std::optional<std::string> GetClipboardData(UINT format);

} // namespace platform
