// SPDX-License-Identifier: MIT
// Watching files on disk: a window asks to be told, by a posted message, when a
// file changes, is removed, or is replaced by another file renamed over it (as
// editors save). The watch follows the name, not the file: a new file under the
// name is watched from then on.
#pragma once

#include "platform/types.h"

#include <string>

namespace platform {

/// One file's watch, made by WatchFile and ended by UnwatchFile.
struct FileWatch;
using HWATCH = FileWatch*;

/// Watches path (and its folder, so that a file renamed over it, or made anew after
/// it was removed, is seen): every change posts message to hwnd with wparam and 0,
/// on the loop's thread, at most one of them waiting in the queue at a time. A path
/// that does not exist yet is watched through its folder. Null for a dead handle or
/// an empty path. Call on the loop's thread.
HWATCH WatchFile(HWND hwnd, const std::string& path, UINT message, WPARAM wparam);

/// Ends a watch; nothing more is posted for it. Null does nothing.
void UnwatchFile(HWATCH watch);

} // namespace platform
