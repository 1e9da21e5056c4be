// SPDX-License-Identifier: MIT
// Engine calls from any thread, in the caller's own session.
//
// Invariants:
//  (1) A run sees only its own call's hooks: they are made for the call and
//      handed to it, never left where another caller's run could find them.
//  (2) A report is kept only for the call that made it; every other report
//      reaches the error box.
//  (3) Runs of one session follow one another; runs of different sessions share
//      no object.
#include "view/comparison/engine_call.h"

#include <utility>

namespace view {

engine::RunReport EngineSession::run(const EngineCall& call)
{
    std::vector<std::string> arguments = call.arguments;
    std::vector<char*> vector;
    for (auto& argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);
    EngineEntry entry = call.entry ? call.entry : &engine::run_engine;

    engine::RunHooks hooks; // (1)
    hooks.cancel_request = call.cancel_request;
    hooks.progress = call.progress;
    hooks.held_texts = call.held_texts;
    if (std::vector<EngineReport>* reports = call.reports) {
        hooks.report = [reports](std::string_view text, int kind) { reports->push_back({ std::string(text), kind }); };
    }

    std::lock_guard lock(m_mutex); // (3)
    return entry(static_cast<int>(arguments.size()), vector.data(), m_carried, hooks);
}

} // namespace view
