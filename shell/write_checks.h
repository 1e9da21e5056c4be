// SPDX-License-Identifier: MIT
// What the Write command checks before it asks for a name or writes anything: that
// no difference waits for a pick, and, for a target fixed on the command line
// (--output), that the loaded pair has been compared at all.
#pragma once

#include "shell/shell_state.h"

namespace shell {

/// When differences are unresolved (view/merge/merge_decisions.h): brings the first to the
/// top of both panes as Next would, with "difference N of M" in the caption, shows
/// "You have unresolved difference(s) !" with their count, and returns true; Write
/// then neither asks for a name nor writes. False, changing nothing, otherwise.
bool refuse_unresolved_write(MainWindowState& state);

/// When Write's fixed target refuses an uncompared pair (UncomparedWrite) and no Diff
/// of the loaded pair has finished (not run, failed, cancelled, or a file loaded
/// since): shows why nothing is written and returns true. False otherwise.
bool refuse_uncompared_write(const MainWindowState& state);

} // namespace shell
