// SPDX-License-Identifier: MIT
// Entering the engine from any thread: the process's one lock around the engine
// entry, the argument vector built from strings, the cancel request, progress and
// held-text hooks of one run, and the engine's reports kept for the caller when
// the call is made off the window's thread (where the error box cannot be shown).
#pragma once

#include "engine/between_runs.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace view {

/// The engine entry a run calls: an argument count and vector as a command-line
/// program takes them.
using EngineEntry = int (*)(int argc, char** argv);

/// The one lock of the process around the engine entry, whose run state is
/// process-wide: runs must not overlap. Every caller of the engine entry takes it
/// for the length of the call (call_engine does). Held for one run at a time.
std::mutex& engine_mutex();

/// One report the engine made during a captured call.
struct EngineReport {
    std::string text;
    int kind = 0; // ALERT_ERROR or ALERT_WARNING
};

/// One engine call.
struct EngineCall {
    std::vector<std::string> arguments; // arguments[0] is the program name
    EngineEntry entry = nullptr; // nullptr: engine::engine_main
    /// Handed to the run (engine::BetweenRuns::cancel_request) for this call only.
    const std::atomic<bool>* cancel_request = nullptr;
    /// Handed to the run (engine::BetweenRuns::progress) for this call only.
    engine::RunProgress* progress = nullptr;
    /// Handed to the run (engine::BetweenRuns::held_texts) for this call only: the
    /// bytes the caller holds for the operands, which must outlive the call. A test
    /// entry (Comparison::set_engine_entry) does not see them.
    const engine::HeldTexts* held_texts = nullptr;
    /// When set, reports made on the calling thread during the call are appended
    /// here instead of reaching the error box. Needs a live AlertRouting.
    std::vector<EngineReport>* reports = nullptr;
};

/// Runs the call under engine_mutex() and returns the entry's result code.
int call_engine(const EngineCall& call);

/// While at least one AlertRouting lives, the installed alert sink is wrapped so
/// that a report made during a call_engine with reports set is kept for that call,
/// and every other report reaches the wrapped sink unchanged. The first one
/// installs the wrapper and the last one removes it, so no worker runs the engine
/// while the sink changes. Make and drop them on the thread that owns the sink (the
/// window's); nothing else may install a sink while one lives (a sink installed
/// meanwhile is kept when the last one goes).
class AlertRouting {
public:
    AlertRouting();
    ~AlertRouting();
    AlertRouting(const AlertRouting&) = delete;
    AlertRouting& operator=(const AlertRouting&) = delete;
};

} // namespace view
