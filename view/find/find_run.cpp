// SPDX-License-Identifier: MIT
// A find step on a worker thread.
//
// Invariants:
//  (1) The worker reads only m_text, m_pattern, m_from and m_direction, which do
//      not change once it has started, and writes only m_result; the window's
//      thread reads m_result only once the worker has been joined.
//  (2) A cancelled step answers Cancelled, whatever the worker found.
#include "view/find/find_run.h"

#include <system_error>
#include <utility>

namespace view {

std::unique_ptr<FindRun> FindRun::start(
    FindText text, const FindPattern& pattern, FindPoint from, Direction direction, std::function<void()> notify)
{
    std::unique_ptr<FindRun> run(new FindRun);
    run->m_text = std::move(text);
    run->m_pattern = FindPattern(pattern.text(), pattern.options());
    run->m_from = from;
    run->m_direction = direction;
    run->m_result.tables_generation = run->m_text.tables_generation;
    try {
        run->m_worker.start(
            [self = run.get()] {
                self->m_result = find_step(
                    self->m_text, self->m_pattern, self->m_from, self->m_direction, &self->m_worker.cancel_request());
            },
            std::move(notify));
    } catch (const std::system_error&) {
        return nullptr;
    }
    return run;
}

FindRun::~FindRun()
{
    m_worker.cancel();
    m_worker.join();
}

FindResult FindRun::result()
{
    m_worker.join();
    if (cancelled()) {
        FindResult result;
        result.outcome = FindOutcome::Cancelled; // (2)
        result.tables_generation = m_text.tables_generation;
        return result;
    }
    return m_result;
}

} // namespace view
