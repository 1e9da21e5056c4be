// Shared by the folder comparison's sources: the routing of engine reports made on
// a scan's worker thread into the row being compared, instead of the error box.
#pragma once

namespace view {

/// While at least one AlertRouting lives, the installed alert sink is wrapped so
/// that a report made during an engine call of the walk is kept for the row being
/// compared, and every other report reaches the wrapped sink unchanged. The first
/// one installs the wrapper and the last one removes it, so no worker of a scan
/// runs while the sink changes. Make and drop them on the thread that owns the sink
/// (the window's); nothing else may install a sink while one lives (a sink
/// installed meanwhile is kept when the last one goes).
class AlertRouting {
public:
    AlertRouting();
    ~AlertRouting();
    AlertRouting(const AlertRouting&) = delete;
    AlertRouting& operator=(const AlertRouting&) = delete;
};

} // namespace view
