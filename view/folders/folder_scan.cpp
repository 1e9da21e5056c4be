// SPDX-License-Identifier: MIT
// The folder comparison's worker thread and its queue.
//
// Invariants:
//  (1) The queue, the counts and the cancelled flag change only under the shared
//      mutex (the flag is atomic besides, for the engine run that reads it without
//      the mutex), and the worker checks the flag under it before queueing a row:
//      once cancel() has returned, no row is queued, so the rows taken are a prefix
//      of the full list.
//  (2) The worker owns no state of the scan object itself: what both threads touch
//      lives in Shared, kept alive by both.
//  (3) A cancel also stops the engine run of the pair being compared, so the worker
//      ends within milliseconds however large that pair; the pair's row is not
//      queued, as no row is after a cancel.
#include "view/folders/folder_scan.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <new>
#include <utility>

namespace view {

struct FolderScan::Shared {
    std::mutex mutex;
    std::vector<FolderRow> queue; // rows found and not yet taken, in list order
    ScanProgress progress; // counts and outcome as the worker left them
    /// Set by cancel(): the worker queues nothing after it, and the pair's engine
    /// run stops (3).
    std::atomic<bool> cancelled { false };
    std::function<void()> notify; // called on the worker, outside the mutex
};

FolderScan::FolderScan(std::string left, std::string right, FolderOptions options, std::function<void()> notify)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->notify = std::move(notify);
    m_worker = std::thread(
        [shared = m_shared, left = std::move(left), right = std::move(right), options = std::move(options)] {
            auto deliver = [&](FolderRow&& row) {
                bool was_empty;
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->cancelled)
                        return false;
                    was_empty = shared->queue.empty();
                    ++shared->progress.rows_found;
                    if (row.left == EntryKind::File && row.right == EntryKind::File)
                        ++shared->progress.files_compared;
                    shared->queue.push_back(std::move(row));
                }
                if (was_empty && shared->notify)
                    shared->notify();
                return true;
            };
            FolderOutcome outcome;
            try {
                outcome = compare_folders(left, right, options, deliver, &shared->cancelled);
            } catch (const std::bad_alloc&) {
                outcome = { FolderOutcome::Kind::Failed, "", "virtual memory exhausted" };
            }
            {
                std::lock_guard lock(shared->mutex);
                if (shared->cancelled && outcome.kind == FolderOutcome::Kind::Complete)
                    outcome.kind = FolderOutcome::Kind::Cancelled;
                shared->progress.outcome = std::move(outcome);
                shared->progress.finished = true;
            }
            if (shared->notify)
                shared->notify();
        });
}

FolderScan::~FolderScan()
{
    cancel();
    wait();
}

std::size_t FolderScan::cancel()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->cancelled.store(true);
    return m_shared->progress.rows_found;
}

void FolderScan::wait()
{
    if (m_worker.joinable())
        m_worker.join();
}

ScanProgress FolderScan::take_rows(std::vector<FolderRow>& rows)
{
    std::lock_guard lock(m_shared->mutex);
    if (rows.empty())
        rows.swap(m_shared->queue);
    else
        std::move(m_shared->queue.begin(), m_shared->queue.end(), std::back_inserter(rows));
    m_shared->queue.clear();
    return m_shared->progress;
}

std::vector<FolderRow> scan_folders(
    const std::string& left, const std::string& right, const FolderOptions& options, FolderOutcome* outcome)
{
    FolderScan scan(left, right, options);
    scan.wait();
    std::vector<FolderRow> rows;
    auto progress = scan.take_rows(rows);
    if (outcome)
        *outcome = progress.outcome;
    return rows;
}

} // namespace view
