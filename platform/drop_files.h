// SPDX-License-Identifier: MIT
// Files dropped from the desktop: a window that accepts them gets WM_DROPFILES
// with a handle to what was dropped and where, reads it with DragQueryFile and
// frees it with DragFinish.
#pragma once

#include "platform/types.h"

#include <string>

namespace platform {

/// Queued to a window that accepts dropped files, once per drop: wparam is the
/// drop's HDROP (reinterpret_cast), lparam 0. The receiver frees it with DragFinish.
inline constexpr UINT WM_DROPFILES = 0x0233;

struct DropRecord;
/// What one drop brought: its entries in the order they were dropped.
using HDROP = DropRecord*;

/// Whether hwnd takes drops of files: once it does, a drop of files, folders or
/// URLs on it becomes WM_DROPFILES; other drops are refused as before.
void DragAcceptFiles(HWND hwnd, bool accept);

/// The HDROP a WM_DROPFILES carries in its wparam.
inline HDROP drop_of(WPARAM wparam)
{
    return reinterpret_cast<HDROP>(wparam);
}

/// The number of entries of the drop.
UINT DragQueryFileCount(HDROP drop);
/// Entry index (below the count): a local file's or folder's full path, or, for an
/// entry that names no local file (DragQueryFileIsLocal false), its URL as text.
std::string DragQueryFile(HDROP drop, UINT index);
/// Whether entry index names a local file or folder (a file: URL).
bool DragQueryFileIsLocal(HDROP drop, UINT index);
/// Frees the drop; the handle is invalid afterwards.
void DragFinish(HDROP drop);

} // namespace platform
