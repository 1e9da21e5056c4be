// Shared by the folder comparison's sources: the routing of engine reports made on
// a scan's worker thread into the row being compared, instead of the error box.
#pragma once

namespace view {

/// While at least one AlertRouting lives, the installed alert sink is wrapped so
/// that a report made on a thread that is capturing (see folder_comparison.cpp)
/// is kept for that thread's current row, and every other report reaches the
/// wrapped sink unchanged. Make and drop it on the thread that owns the sink (the
/// window's), while no other scan's worker runs a report; sinks installed by others
/// while it lives are kept when it goes.
class AlertRouting {
public:
    AlertRouting();
    ~AlertRouting();
    AlertRouting(const AlertRouting&) = delete;
    AlertRouting& operator=(const AlertRouting&) = delete;
};

} // namespace view
