// SPDX-License-Identifier: MIT
// A load on a worker thread.
//
// Invariants:
//  (1) The worker reads only the path and the budget, and writes only m_reading and
//      m_bytes_read; the window's thread reads m_reading only once the worker has
//      finished (its flag is set after the reading with release order).
//  (2) A cancelled load changes nothing of the comparison and shows nothing, even
//      when its reading had ended before the cancel.
#include "view/running/load_run.h"

#include "engine/alert.h"
#include "view/comparison/comparison.h"
#include "view/text/memory_budget.h"

#include <system_error>
#include <utility>

namespace view {

std::unique_ptr<LoadRun> LoadRun::start(
    const std::string& path, std::shared_ptr<MemoryBudget> budget, std::function<void()> notify)
{
    std::unique_ptr<LoadRun> run(new LoadRun);
    run->m_path = path;
    run->m_budget = budget ? std::move(budget) : std::make_shared<MemoryBudget>();
    try {
        run->m_worker.start(
            [self = run.get()] {
                ReadControl control;
                control.cancel_request = &self->m_worker.cancel_request();
                control.bytes_read = &self->m_bytes_read;
                control.budget = self->m_budget.get();
                self->m_reading = read_text_file(self->m_path, control);
            },
            std::move(notify));
    } catch (const std::system_error&) {
        show_alert("Not enough memory to load the file", ALERT_ERROR);
        return nullptr;
    }
    return run;
}

LoadRun::~LoadRun()
{
    m_worker.cancel();
    m_worker.join();
}

LoadResult LoadRun::finish(Comparison& comparison, Pane pane)
{
    m_worker.join();
    if (cancelled())
        return LoadResult::Cancelled; // (2)
    return install_file(comparison, pane, m_path, std::move(m_reading));
}

} // namespace view
