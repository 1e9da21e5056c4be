// SPDX-License-Identifier: MIT
// The memory a load may take, measured from /proc and the process's limits.
#include "view/text/memory_budget.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <sys/resource.h>

namespace view {

namespace {

constexpr ByteCount NO_BOUND = std::numeric_limits<ByteCount>::max();

// The kilobytes a /proc file gives on its line "NAME:   123 kB", in bytes; -1 when
// there is no such line.
ByteCount proc_field(const char* file, std::string_view name)
{
    std::FILE* stream = std::fopen(file, "re");
    if (!stream)
        return -1;
    ByteCount bytes = -1;
    char line[256];
    while (std::fgets(line, sizeof line, stream)) {
        std::string_view text(line);
        if (text.size() <= name.size() || text.substr(0, name.size()) != name || text[name.size()] != ':')
            continue;
        std::int64_t kilobytes = 0;
        if (std::sscanf(line + name.size() + 1, "%" SCNd64, &kilobytes) == 1)
            bytes = kilobytes << 10;
        break;
    }
    std::fclose(stream);
    return bytes;
}

// What the soft limit of resource leaves beyond the used bytes, less the headroom;
// NO_BOUND without a limit or a measure of use.
ByteCount limit_left(int resource, ByteCount used)
{
    struct rlimit limit { };
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || used < 0)
        return NO_BOUND;
    auto allowed = static_cast<ByteCount>(std::min<rlim_t>(limit.rlim_cur, rlim_t(NO_BOUND)));
    return allowed - used - MEMORY_HEADROOM;
}

} // namespace

ByteCount measure_memory_bound()
{
    ByteCount bound = NO_BOUND;
    // Taking all of what is available would leave the rest of the machine nothing.
    if (ByteCount available = proc_field("/proc/meminfo", "MemAvailable"); available >= 0)
        bound = available - std::max(available / 8, MEMORY_HEADROOM);
    bound = std::min(bound, limit_left(RLIMIT_AS, proc_field("/proc/self/status", "VmSize")));
    bound = std::min(bound, limit_left(RLIMIT_DATA, proc_field("/proc/self/status", "VmData")));
    return std::max<ByteCount>(bound, 0);
}

MemoryBudget::MemoryBudget()
    : MemoryBudget(measure_memory_bound())
{
}

MemoryBudget::MemoryBudget(ByteCount bound)
    : m_bound(bound)
{
}

ByteCount MemoryBudget::left() const
{
    return m_bound - m_taken.load(std::memory_order_relaxed);
}

bool MemoryBudget::take(ByteCount bytes)
{
    ByteCount taken = m_taken.load(std::memory_order_relaxed);
    do {
        if (bytes > m_bound - taken)
            return false;
    } while (!m_taken.compare_exchange_weak(taken, taken + bytes, std::memory_order_relaxed));
    return true;
}

std::string byte_size_text(ByteCount bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr const char* UNITS[] = { "kB", "MB", "GB", "TB", "PB", "EB" };
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    while (value >= 999.5 && unit + 1 < std::size(UNITS)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    if (value < 9.95)
        std::snprintf(text, sizeof text, "%.1f %s", value, UNITS[unit]);
    else
        std::snprintf(text, sizeof text, "%.0f %s", value, UNITS[unit]);
    return text;
}

} // namespace view
