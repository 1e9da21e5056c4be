// SPDX-License-Identifier: MIT
// Work on a thread of its own, and the one allocation arena the threads share.
#include "view/running/worker.h"

#include <malloc.h>
#include <mutex>
#include <utility>

namespace view {

void use_one_allocation_arena()
{
    // A thread of its own would get an arena of its own, which reserves 64 MB of
    // address space (under an address-space limit, a file's room) and hands the
    // megabytes a run frees back to the system at once: every Diff would fault its
    // buffers in afresh (a third more time for 200,000 lines). One arena keeps
    // them for the next run, as the window's thread always did; workers of other
    // comparisons at the same time share it (they wait on its lock, never on each
    // other's data). Per process by nature.
    static std::once_flag one_arena;
    std::call_once(one_arena, [] { ::mallopt(M_ARENA_MAX, 1); });
}

Worker::~Worker()
{
    cancel();
    join();
}

void Worker::start(std::function<void()> work, std::function<void()> notify)
{
    use_one_allocation_arena();
    m_thread = std::thread([this, work = std::move(work), notify = std::move(notify)] {
        work();
        m_finished.store(true, std::memory_order_release);
        if (notify)
            notify();
    });
}

void Worker::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace view
