// SPDX-License-Identifier: MIT
// Running two independent pieces of one stage at the same time: the two files of a
// pair are read, counted and hashed side by side when they are large enough to gain
// from it. The pieces must not allocate through the run's accounting, report, or
// throw; everything they touch belongs to them alone until both have finished.
#pragma once

#include <system_error>
#include <thread>

namespace engine {

/// Bytes from which a piece of work on one file is worth a second thread (starting
/// and joining one costs some tens of microseconds).
inline constexpr long long PARALLEL_BYTES = 1 << 20;

/// Runs first on this thread and second on a new one, and returns when both are
/// done. When together is false, or no thread can be started, runs first, then
/// second, here.
template <typename First, typename Second> void run_side_by_side(bool together, First&& first, Second&& second)
{
    if (together) {
        std::thread helper;
        try {
            helper = std::thread(second);
        } catch (const std::system_error&) {
            together = false;
        }
        if (together) {
            // Joined on every path, so the helper never outlives what it borrows.
            struct Joiner {
                std::thread& thread;
                ~Joiner() { thread.join(); }
            } joiner { helper };
            first();
            return;
        }
    }
    first();
    second();
}

} // namespace engine
