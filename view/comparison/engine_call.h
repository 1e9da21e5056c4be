// SPDX-License-Identifier: MIT
// Entering the engine from any thread: the engine session a caller owns (a
// comparison, a folder scan), the argument vector built from strings, and the
// hooks of one call (the cancel request, progress and held texts, and the
// engine's reports kept for the caller instead of reaching the error box, which
// belongs to the window's thread).
#pragma once

#include "engine/between_runs.h"
#include "engine/engine.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace view {

/// The engine entry a run calls: engine::run_engine, or a test's stand-in of the
/// same shape, which must pass session and hooks on to run_engine (or act as it).
using EngineEntry
    = engine::RunReport (*)(int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks);

/// One report the engine made during a call.
struct EngineReport {
    std::string text;
    int kind = 0; // ALERT_ERROR or ALERT_WARNING
};

/// One engine call.
struct EngineCall {
    std::vector<std::string> arguments; // arguments[0] is the program name
    EngineEntry entry = nullptr; // nullptr: engine::run_engine
    /// Handed to the run (engine::RunHooks::cancel_request).
    const std::atomic<bool>* cancel_request = nullptr;
    /// Handed to the run (engine::RunHooks::progress).
    engine::RunProgress* progress = nullptr;
    /// Handed to the run (engine::RunHooks::held_texts): the bytes the caller holds
    /// for the operands, which must outlive the call.
    const engine::HeldTexts* held_texts = nullptr;
    /// When set, the run's reports are appended here, on the calling thread, instead
    /// of reaching the error box.
    std::vector<EngineReport>* reports = nullptr;
};

/// The engine session of one caller: what its runs carry from one to the next (the
/// text flag, the exclusion list, the output path). Each caller owns its own, so
/// runs of different callers share nothing and never wait for each other. The runs
/// of one session take turns (a run holds the session's own lock while it lasts):
/// the carry-over has an order, even when a caller starts a run on a new worker
/// before the last one has ended.
class EngineSession {
public:
    EngineSession() = default;
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    /// Runs call in this session on the calling thread and returns the run's report.
    engine::RunReport run(const EngineCall& call);

private:
    std::mutex m_mutex; // held by a run for its whole length
    engine::BetweenRuns m_carried;
};

} // namespace view
