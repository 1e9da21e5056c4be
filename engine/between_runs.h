// What the engine keeps from one run to the next: the three settings that later
// runs read (the text flag, the exclusion list and the output path) and the hooks
// a caller sets for its runs (the stream that stands in for a missing -o, the
// allocation budget). The process's instance, here, is the engine's only
// process-wide state besides the error box's sink (alert.h, shared with the view);
// every other piece of a run lives in its RunState.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

/// The settings a run takes over from the runs before it; later runs see what its
/// options changed.
struct CarriedSettings {
    bool text_mode = false;              // -a: treat binary-looking files as text
    std::vector<std::string> exclusions; // -x/-X: owned copies of the name patterns
    std::string output_path;             // -o: any length; empty before the first -o
    bool output_path_given = false;      // some run had -o (even with an empty path)
};

/// The carry-over between runs. A run takes the settings at its start and gives them
/// back, changed by its options, at its end (RunState::give_back); the hooks are only
/// read by a run. The entry uses the process's one instance (between_runs()); a
/// caller that wants runs of its own passes another to run_engine.
struct BetweenRuns : CarriedSettings {
    // ---- Hooks, set by the program or a test, never changed by a run ----
    /// When set, a run for which no -o was ever given writes to this stream instead
    /// (the command-line tool's standard output; an empty -o still names no file):
    /// opening it never truncates, and closing it flushes it without closing it.
    std::FILE* output_stream_override = nullptr;
    /// Bytes that each run may charge before an allocation fails; negative means no
    /// limit. A test hook: every run starts from this figure afresh.
    std::int64_t allocation_budget = -1;
};

/// The process's one carry-over, used by engine_main.
BetweenRuns& between_runs();

} // namespace engine
