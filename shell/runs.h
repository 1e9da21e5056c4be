// SPDX-License-Identifier: MIT
// The part of the main window's state that runs on workers: the Diff whose engine
// runs and the loads whose reading runs, with what the window shows of them while
// they run. diff_command.h and load_command.h start, watch and end them.
#pragma once

#include "platform/types.h"
#include "view/running/diff_run.h"
#include "view/running/load_run.h"
#include "view/text/memory_budget.h"

#include <chrono>
#include <memory>
#include <string>

namespace shell {

/// The Diff that is running, if any.
struct DiffState {
    /// Whether a Diff's engine is running (or a cancelled one has not returned yet).
    bool running() const { return run != nullptr; }

    // The engine's run, from Diff until its end has been handled on the window's
    // thread; a cancelled run stays here until its worker has returned. While one
    // is here, Diff, File 1, File 2 and Write do nothing.
    std::unique_ptr<view::DiffRun> run;
    std::chrono::steady_clock::time_point started; // when run was started
    platform::HCURSOR previous_cursor = nullptr; // the pointer before the run's wait cursor
    // How long an exact run goes on before the caption offers the faster comparison
    // (a test seam: tests shorten or lengthen it instead of waiting).
    std::chrono::milliseconds faster_delay { 3000 };
};

/// How the loads running together are installed.
enum class LoadInstall {
    EachWhenRead, // each file once it has been read (File 1, File 2, the command line)
    AllOrNone, // once all have ended, and only when every one was read: a Reload,
    // which keeps the comparison shown when a file cannot be read
};

/// The loads that are running, if any.
struct LoadState {
    /// Whether a load is running (or a cancelled one has not returned yet).
    bool running() const { return runs[0] || runs[1]; }

    // File 1's and File 2's load, from its start until its end has been handled on
    // the window's thread; a cancelled one stays until its worker has returned.
    // While one is here, File 1, File 2 and Write do nothing and a Diff waits.
    std::unique_ptr<view::LoadRun> runs[2];
    // The memory the loads running together may take, measured when the first of
    // them started.
    std::shared_ptr<view::MemoryBudget> budget;
    std::chrono::steady_clock::time_point started; // when the first running load started
    platform::HCURSOR previous_cursor = nullptr; // the pointer before the loads' wait cursor
    // The Diff command (CMD_DIFF or CMD_FASTER_DIFF) given while the loads run, which
    // runs once they are in; 0 for none.
    int waiting_diff = 0;
    // The common base of the pair being loaded (Comparison::base_path), set once the
    // loads are in (installing a file drops the base of the pair before); empty for none.
    std::string base_path;
    // Set by the first of the loads running together, for all of them.
    LoadInstall install = LoadInstall::EachWhenRead;
};

} // namespace shell
