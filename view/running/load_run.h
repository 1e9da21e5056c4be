// SPDX-License-Identifier: MIT
// A load of one file on a worker thread, so that the window stays alive while a
// large file, a slow pipe or a FIFO without a writer is read: the window's thread
// starts it, may cancel it, watches how many bytes have come and, once it has
// ended, installs the file as install_file does.
#pragma once

#include "view/comparison/file_record.h"
#include "view/running/worker.h"
#include "view/text/line_store.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace view {

class Comparison;
class MemoryBudget;

/// One file's load. Start, cancel, watch and finish it on one thread (the
/// window's). The worker reads the file and touches nothing else; it reports
/// nothing, so what went wrong is shown by finish.
class LoadRun {
public:
    /// Starts reading path as read_text_file does, taking the memory it holds from
    /// budget (shared with the loads beside it; null: a budget measured now).
    /// notify, when given, is called once on the worker when the reading has ended,
    /// as for a DiffRun. Returns null after showing "Not enough memory to load the
    /// file" when no worker can be made.
    static std::unique_ptr<LoadRun> start(
        const std::string& path, std::shared_ptr<MemoryBudget> budget = {}, std::function<void()> notify = {});

    /// Cancels and waits for the worker (a few milliseconds at most).
    ~LoadRun();
    LoadRun(const LoadRun&) = delete;
    LoadRun& operator=(const LoadRun&) = delete;

    /// Asks the reading to stop, also while it waits for a pipe's writer; finish
    /// then changes nothing and shows nothing.
    void cancel() { m_worker.cancel(); }
    bool cancelled() const { return m_worker.cancelled(); }
    /// True once the reading has ended (notify has been or is being called).
    bool finished() const { return m_worker.finished(); }
    /// Once finished: whether the file was read, so that finish installs it without
    /// a report.
    bool read_whole() const { return finished() && m_reading.lines.has_value(); }
    /// The bytes read so far.
    ByteCount bytes_read() const { return m_bytes_read.load(std::memory_order_relaxed); }
    const std::string& path() const { return m_path; }
    /// Waits until the reading has ended.
    void wait() { m_worker.join(); }

    /// Waits for the reading, then installs the file into pane of comparison as
    /// install_file does, showing why it could not be loaded; Cancelled, changing
    /// and showing nothing, when the load was cancelled. Call once.
    LoadResult finish(Comparison& comparison, Pane pane);

private:
    LoadRun() = default;

    std::string m_path;
    std::shared_ptr<MemoryBudget> m_budget; // kept for the worker
    std::atomic<ByteCount> m_bytes_read { 0 };
    FileReading m_reading; // written by the worker until it has finished
    Worker m_worker; // last: joined before the members it writes go
};

} // namespace view
