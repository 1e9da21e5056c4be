// SPDX-License-Identifier: MIT
// What the engine keeps from one run to the next: the three settings that later
// runs read (the text flag, the exclusion list and the output path) and the hooks
// a caller sets for its runs (the stream that stands in for a missing -o, the
// allocation budget, cancel, progress and the bytes a caller already holds). The process's instance, here, is the engine's only
// process-wide state besides the error box's sink (alert.h, shared with the view);
// every other piece of a run lives in its RunState.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

/// How far a run has come, written by the run and read by a caller on another
/// thread. Stages follow one another; done counts bytes of the stage's total.
struct RunProgress {
    enum Stage : int {
        Starting, // options and the files' status: no measure yet
        Reading, // reading both files: total is their size
        Hashing, // splitting and hashing the lines: total is the bytes to hash
        Searching, // the search for the shortest edit: no measure
    };
    std::atomic<int> stage { Starting };
    std::atomic<std::int64_t> done { 0 };
    std::atomic<std::int64_t> total { 0 };
};

/// Bytes a caller already holds for an operand, standing in for the file it names.
struct HeldText {
    /// The file's bytes, [0, size). The caller guarantees that bytes[size] is '\n'
    /// and the HELD_TEXT_PADDING - 1 bytes after it are zero, and that none of it
    /// changes while the run lasts. The run reads these bytes and never writes them.
    const char* bytes = nullptr; // null: this operand is read from its file as usual
    std::int64_t size = 0;
};
inline constexpr std::int64_t HELD_TEXT_PADDING = 9; // '\n' + 8 zero bytes after the bytes
struct HeldTexts {
    HeldText file[2]; // file[i] for the i-th operand (i = 0, 1)
};

/// The settings a run takes over from the runs before it; later runs see what its
/// options changed.
struct CarriedSettings {
    bool text_mode = false;              // -a: treat binary-looking files as text
    std::vector<std::string> exclusions; // -x/-X: owned copies of the name patterns
    std::string output_path;             // -o: any length; empty before the first -o
    bool output_path_given = false;      // some run had -o (even with an empty path)
};

/// The carry-over between runs. A run takes the settings at its start and gives them
/// back, changed by its options, at its end (RunState::give_back); the hooks are only
/// read by a run. The entry uses the process's one instance (between_runs()); a
/// caller that wants runs of its own passes another to run_engine.
struct BetweenRuns : CarriedSettings {
    // ---- Hooks, set by the program or a test, never changed by a run ----
    /// When set, a run for which no -o was ever given writes to this stream instead
    /// (the command-line tool's standard output; an empty -o still names no file):
    /// opening it never truncates, and closing it flushes it without closing it.
    std::FILE* output_stream_override = nullptr;
    /// Bytes that each run may charge before an allocation fails; negative means no
    /// limit. A test hook: every run starts from this figure afresh.
    std::int64_t allocation_budget = -1;
    /// When set, the run checks it in its long loops (each block read, every 64K
    /// lines hashed, every cost step of the search) and, once it reads true, ends
    /// with RESULT_CANCELLED within milliseconds. Set and cleared around one run by
    /// a caller that runs the engine on a thread of its own.
    const std::atomic<bool>* cancel_request = nullptr;
    /// When set, the run reports its stage and progress here.
    RunProgress* progress = nullptr;
    /// When set, an operand whose HeldText has bytes is neither examined nor opened: it
    /// is a regular file of that size whose content is those bytes (its name is still
    /// used in messages). The run keeps no pointer into them after it returns.
    const HeldTexts* held_texts = nullptr;
};

/// The process's one carry-over, used by engine_main.
BetweenRuns& between_runs();

} // namespace engine
