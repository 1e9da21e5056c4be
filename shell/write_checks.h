// What the Write command checks before it asks for a name or writes anything: that
// no difference waits for a pick.
#pragma once

#include "shell/shell_state.h"

namespace shell {

/// When differences are unresolved (view/merge_decisions.h): brings the first to the
/// top of both panes as Next would, with "difference N of M" in the caption, shows
/// "You have unresolved difference(s) !" with their count, and returns true; Write
/// then neither asks for a name nor writes. False, changing nothing, otherwise.
bool refuse_unresolved_write(MainWindowState& state);

} // namespace shell
