// SPDX-License-Identifier: MIT
// An engine session and the hooks of one call. The session is what the runs of one
// caller carry from one run to the next (the text flag, the exclusion list and the
// output path); its caller owns it, so two callers never see each other's settings.
// The hooks are what a caller hands to one run: where its reports go, the stream
// that stands in for a missing -o, cancel, progress, the bytes a caller already
// holds and the test options. The engine itself keeps no process-wide state; the
// error box's sink (alert.h) is the program's, one per process.
#pragma once

#include "engine/alert.h"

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
    bool text_mode = false; // -a: treat binary-looking files as text
    std::vector<std::string> exclusions; // -x/-X: owned copies of the name patterns
    std::string output_path; // -o: any length; empty before the first -o
    bool output_path_given = false; // some run had -o (even with an empty path)
};

/// An engine session: the carry-over between the runs of one caller. A run takes
/// the settings at its start and gives them back, changed by its options, at its
/// end (RunState::give_back). A fresh one is the state at program start. Runs of
/// one session follow one another (the carry-over has an order); runs of different
/// sessions share nothing and may run at the same time on different threads.
struct BetweenRuns : CarriedSettings { };

/// Options for tests that put a run on a path it would not take by itself; a run
/// gives the same output on every one of them.
struct RunTestOptions {
    /// False makes every search use the scalar loops alone; true uses the vector
    /// sweeps where the processor has the instructions.
    bool vector_sweeps = true;
    /// Texts up to this many bytes keep their line starts as 32-bit offsets; lowered,
    /// it puts small texts on the 64-bit path.
    std::int64_t narrow_line_starts_limit = std::int64_t(UINT32_MAX);
};

/// What a caller hands to one run besides its arguments. The run only reads it,
/// and keeps no pointer into it after it returns; everything it points to must
/// outlive the run.
struct RunHooks {
    /// The run's message-box reports ("Wrong usage", "Can't open output file",
    /// "virtual memory exhausted", ...), in the order they are made; called on the
    /// run's thread and must return only when the report has been dealt with.
    /// Empty: show_alert, the program's error box.
    AlertSink report;
    /// When set, a run of a session in which no -o was ever given writes to this
    /// stream instead (the command-line tool's standard output; an empty -o still
    /// names no file): opening it never truncates, and closing it flushes it
    /// without closing it.
    std::FILE* output_stream = nullptr;
    /// When set, the run checks it in its long loops (each block read, every 64K
    /// lines hashed, every cost step of the search) and, once it reads true, ends
    /// with RESULT_CANCELLED within milliseconds.
    const std::atomic<bool>* cancel_request = nullptr;
    /// When set, the run reports its stage and progress here.
    RunProgress* progress = nullptr;
    /// When set, an operand whose HeldText has bytes is neither examined nor opened: it
    /// is a regular file of that size whose content is those bytes (its name is still
    /// used in messages).
    const HeldTexts* held_texts = nullptr;
    /// Bytes that the run may charge before an allocation fails; negative means no
    /// limit. A test hook.
    std::int64_t allocation_budget = -1;
    RunTestOptions test;
};

} // namespace engine
