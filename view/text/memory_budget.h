// SPDX-License-Identifier: MIT
// The memory a load may take: what the system can give the process when the load
// starts (memory available without swapping, the address-space and data limits),
// shared by the loads that run at the same time, so that a file that would not fit
// is refused with a message instead of taking every page the machine has.
#pragma once

#include "view/types.h"

#include <atomic>
#include <string>

namespace view {

/// What the system can give a load now, in bytes: the least of 7/8 of the memory
/// available without swapping (MemAvailable), and of the address space and data
/// segment the process's limits leave it (RLIMIT_AS, RLIMIT_DATA), less
/// MEMORY_HEADROOM each; at least 0. What is not known (no /proc) bounds nothing.
ByteCount measure_memory_bound();

/// What a bound leaves for the window, Qt's painting and a Diff's first steps
/// after a load under an address-space limit: they must not find it used up.
inline constexpr ByteCount MEMORY_HEADROOM = ByteCount(64) << 20;

/// The bytes that loads running at the same time may hold together. Any thread
/// may take from it.
class MemoryBudget {
public:
    /// A budget of what the system can give now (measure_memory_bound).
    MemoryBudget();
    /// A budget of bound bytes (a test seam).
    explicit MemoryBudget(ByteCount bound);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    ByteCount bound() const { return m_bound; }
    /// Bytes not taken yet.
    ByteCount left() const;
    /// Takes bytes more; false, taking nothing, when that would pass the bound.
    bool take(ByteCount bytes);

private:
    ByteCount m_bound; // fixed when made
    std::atomic<ByteCount> m_taken { 0 }; // by all the loads together
};

/// A byte count as a person reads it, in units of 1000: "1 byte", "512 bytes",
/// "12 kB", "340 MB", "1.2 GB" (one decimal below 10 of a unit, none above).
std::string byte_size_text(ByteCount bytes);

} // namespace view
