// The process's one carry-over between engine runs, and the error box's sink.
#include "engine/between_runs.h"

namespace engine {

// These two function-local objects are the engine's only process-wide mutable
// state (see between_runs.h); made at first use, so that a report during another
// file's start-up still finds them.

BetweenRuns& between_runs()
{
    static BetweenRuns carried;
    return carried;
}

AlertSink& installed_alert_sink()
{
    static AlertSink sink;
    return sink;
}

} // namespace engine
