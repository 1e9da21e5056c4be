// SPDX-License-Identifier: MIT
// Reload (File, Ctrl+R): reads both loaded files again on the loads' workers, as File
// 1 and File 2 do, and installs them only when both were read: a file that has
// become unreadable is reported and the comparison shown stays as it was, tables,
// picks and top row included. Once both are in it compares them, as Compare on open
// does, and puts back the top row (file_watches.h) as far as the new rows reach. A
// merge's base and fixed Write target stay with the pair.
#pragma once

#include "shell/shell_state.h"

namespace shell {

/// Reload (CMD_RELOAD): reads the loaded files again and compares them as said
/// above; nothing when no file is loaded.
void reload_files(MainWindowState& state);

} // namespace shell
