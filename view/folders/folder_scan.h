// SPDX-License-Identifier: MIT
// A folder comparison running on its own worker thread, so that the window stays
// responsive on large trees: rows queue up as they are found, the window's thread
// takes them with progress counts, and a cancel stops the walk promptly.
#pragma once

#include "view/folders/folder_comparison.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace view {

/// Where a scan stands, as seen by the thread that takes its rows.
struct ScanProgress {
    std::size_t rows_found = 0; // rows queued so far (taken or not)
    std::size_t files_compared = 0; // rows naming a file on both sides (each one pair compared)
    bool finished = false; // the walk has ended; outcome is final
    FolderOutcome outcome; // valid once finished
};

/// One folder comparison on a worker thread, in an engine session of its own. Make,
/// drain and drop it on one thread (the window's). Engine reports made on its
/// worker (memory, the output file) become the reason of the row being compared
/// instead of reaching the error box, which belongs to the window's thread.
class FolderScan {
public:
    /// Starts comparing left with right at once. notify, when given, is called on
    /// the worker thread each time rows arrive in an empty queue and once when the
    /// walk ends; it must be safe to call from that thread (posting a message to the
    /// window is) and must not call back into the scan.
    FolderScan(std::string left, std::string right, FolderOptions options, std::function<void()> notify = {});
    /// Cancels and waits for the worker.
    ~FolderScan();
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;

    /// Asks the walk to stop and returns the number of rows queued by then (taken
    /// or not): no further row is queued, so exactly these rows are ever taken. The
    /// engine run of the file pair being compared, if any, stops within
    /// milliseconds, and the worker ends with it.
    std::size_t cancel();

    /// Waits until the walk has ended.
    void wait();

    /// Moves the rows queued since the last call to the end of rows, in list order,
    /// and returns the progress as of that moment.
    ScanProgress take_rows(std::vector<FolderRow>& rows);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared; // queue, counts and flags, shared with the worker
    std::thread m_worker;
};

/// Runs a whole comparison through a FolderScan and returns its rows and outcome.
std::vector<FolderRow> scan_folders(
    const std::string& left, const std::string& right, const FolderOptions& options, FolderOutcome* outcome = nullptr);

} // namespace view
