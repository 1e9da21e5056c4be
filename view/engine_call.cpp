// SPDX-License-Identifier: MIT
// Engine calls from any thread, and the routing of their reports.
//
// Invariants:
//  (1) The run state's hooks (cancel request, progress, held texts) are set and cleared under
//      engine_mutex(), so a run sees only its own caller's hooks.
//  (2) A report is kept only on the thread that made the call and only while the
//      call lasts; every other report reaches the sink that was installed before.
#include "view/engine_call.h"

#include "engine/alert.h"
#include "engine/engine.h"

#include <utility>

namespace view {

std::mutex& engine_mutex()
{
    static std::mutex mutex;
    return mutex;
}

namespace {

// Where reports made on this thread during the current call go, when captured.
thread_local std::vector<EngineReport>* captured_reports = nullptr;

struct RoutingSink {
    AlertSink inner; // the sink that was installed before the routing
    void operator()(std::string_view text, int kind) const
    {
        if (!captured_reports) {
            inner(text, kind);
            return;
        }
        captured_reports->push_back({ std::string(text), kind });
    }
};

std::mutex routing_mutex;
int routing_users = 0; // AlertRouting objects alive; the wrapper is installed while > 0

// Sets the run's hooks and the thread's capture for one call, and clears them.
class CallScope {
public:
    explicit CallScope(const EngineCall& call)
        : m_previous_reports(std::exchange(captured_reports, call.reports))
    {
        auto& carried = engine::between_runs();
        carried.cancel_request = call.cancel_request;
        carried.progress = call.progress;
        carried.held_texts = call.held_texts;
    }
    ~CallScope()
    {
        auto& carried = engine::between_runs();
        carried.cancel_request = nullptr;
        carried.progress = nullptr;
        carried.held_texts = nullptr;
        captured_reports = m_previous_reports;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::vector<EngineReport>* m_previous_reports;
};

} // namespace

int call_engine(const EngineCall& call)
{
    std::vector<std::string> arguments = call.arguments;
    std::vector<char*> vector;
    for (auto& argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);
    EngineEntry entry = call.entry ? call.entry : &engine::engine_main;

    std::lock_guard lock(engine_mutex());
    CallScope scope(call); // (1), (2)
    return entry(static_cast<int>(arguments.size()), vector.data());
}

AlertRouting::AlertRouting()
{
    std::lock_guard lock(routing_mutex);
    if (routing_users++ > 0)
        return;
    AlertSink previous = set_alert_sink({});
    set_alert_sink(RoutingSink { std::move(previous) });
}

AlertRouting::~AlertRouting()
{
    std::lock_guard lock(routing_mutex);
    if (--routing_users > 0)
        return;
    AlertSink current = set_alert_sink({});
    if (auto* routing = current.target<RoutingSink>())
        set_alert_sink(routing->inner);
    else
        set_alert_sink(std::move(current));
}

} // namespace view
