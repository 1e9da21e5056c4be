// SPDX-License-Identifier: MIT
// A piece of work on a thread of its own, started, watched and ended from the
// window's thread: the cancel request the work heeds, the flag that tells it has
// returned, and a notice to the window when it has. A Diff's engine run and a load
// are such work.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace view {

/// Makes every thread of the process allocate from one arena; the first call
/// decides, before the threads it is meant for start (Worker::start calls it).
void use_one_allocation_arena();

/// One piece of work on its own thread. Start, cancel, watch and join it on one
/// thread (the window's).
class Worker {
public:
    Worker() = default;
    /// Cancels and waits for the work.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Runs work on a new thread, once; notify, when given, is called on that
    /// thread once work has returned and finished() holds, and must be safe to
    /// call there (posting a message to the window is). Throws std::system_error
    /// when no thread can be made.
    void start(std::function<void()> work, std::function<void()> notify);
    /// Asks the work to stop; it heeds cancel_request() as it goes.
    void cancel() { m_cancel_request.store(true); }
    bool cancelled() const { return m_cancel_request.load(); }
    /// The request the work reads; it lives as long as the worker.
    const std::atomic<bool>& cancel_request() const { return m_cancel_request; }
    /// True once the work has returned: what it wrote may be read after join.
    bool finished() const { return m_finished.load(std::memory_order_acquire); }
    /// Waits for the work to return; nothing when none was started or it was joined.
    void join();

private:
    std::atomic<bool> m_cancel_request { false };
    std::atomic<bool> m_finished { false };
    std::thread m_thread;
};

} // namespace view
