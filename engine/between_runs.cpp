// SPDX-License-Identifier: MIT
// The process's one carry-over between engine runs.
#include "engine/between_runs.h"

namespace engine {

BetweenRuns& between_runs()
{
    // The engine's one process-wide carry-over (see between_runs.h); made at first
    // use, so that no other file's start-up can find it unmade.
    static BetweenRuns carried;
    return carried;
}

} // namespace engine
