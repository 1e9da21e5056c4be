// SPDX-License-Identifier: MIT
// The Write command's checks before its dialog.
#include "shell/write_checks.h"

#include "shell/window_caption.h"

#include "engine/alert.h"
#include "view/comparison/current_difference.h"
#include "view/comparison/navigation.h"
#include "view/merge/merge_decisions.h"
#include "view/merge/takes.h"

namespace shell {

bool refuse_unresolved_write(MainWindowState& state)
{
    view::Comparison& comparison = state.comparison;
    view::DiffIndex first = view::first_unresolved_difference(comparison);
    if (first == -1)
        return false;
    // Shown behind the box, and current, so that the user sees where the picks are
    // wanted and a take acts there.
    view::set_current_difference(comparison, first);
    view::bring_difference_to_top(comparison, first);
    caption_after_go_to(state);
    show_alert(view::unresolved_message(view::unresolved_difference_count(comparison)), ALERT_ERROR);
    return true;
}

bool refuse_uncompared_write(const MainWindowState& state)
{
    const WriteTarget& target = state.write_target;
    if (target.path.empty() || target.uncompared == UncomparedWrite::Copies || state.comparison.pair_compared)
        return false;
    // Without a comparison the Write before any Diff would copy File 1 over the
    // merge (or nothing at all), and the caller would take it for resolved.
    show_alert("Nothing was written\n" + target.path + ": File 1 and File 2 have not been compared", ALERT_ERROR);
    return true;
}

} // namespace shell
