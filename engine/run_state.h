// SPDX-License-Identifier: MIT
// The engine run state: one engine run's settings and working state, passed to every
// stage, and the engine's shared services over it (reports to the user and to
// standard error, verdict lines, the output file, memory accounting). What outlives
// a run is kept in its session (between_runs.h).
#pragma once

#include "engine/between_runs.h"
#include "engine/engine.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <regex.h>

namespace engine {

/// Widths of the engine's numbers: no 16-bit limits anywhere.
using LineIndex = std::int32_t; // 0-based index into a line table, or a line count
using ClassNumber = std::int32_t; // equivalence class of a line; 0 is never a class
using ByteCount = std::int64_t; // byte sizes and offsets into a text

struct InputPair;

/// One compiled -I pattern. Owns the compiled buffer and its 256-byte fastmap
/// (released together by regfree).
struct IgnorePattern {
    re_pattern_buffer buffer {}; // compiled with re_compile_pattern, newline anchors on
    bool compiled = false; // false when the pattern did not compile: it never matches
    std::string text; // the pattern as given, for messages

    IgnorePattern() = default;
    IgnorePattern(const IgnorePattern&) = delete;
    IgnorePattern& operator=(const IgnorePattern&) = delete;
    ~IgnorePattern();
};

/// One engine run: the settings its options give (the engine run state) and the
/// working state its stages share (the current pair, the output file, the memory
/// budget). The entry makes one per call and passes it down to every stage; nothing
/// of it outlives the call except what give_back() returns to the carry-over.
/// The settings under "reset" start at the value shown in every run; the carried ones
/// come from the session (BetweenRuns), the hooks from the call (RunHooks).
struct RunState : CarriedSettings {
    // ---- Settings, reset at every run; changed only by the entry's options ----
    bool ignore_blank_lines = false; // -B: empty lines never make a difference
    bool ignore_space_change = false; // -b: runs of blanks count as one blank
    bool ignore_all_space = false; // -w: blank-like bytes are ignored
    bool ignore_some_changes = false; // set by -b and -w: line lengths may differ
    bool ignore_case = false; // -i: ASCII letters fold
    /// -I: the compiled patterns, newest first (add_ignore_pattern puts each in front).
    std::vector<std::unique_ptr<IgnorePattern>> ignore_patterns;
    bool report_identical = false; // -s: write the identical-files verdict
    bool initial_tab = false; // -T: a tab after the "<"/">" prefix
    bool expand_tabs = false; // -t: tabs become blanks in printed lines
    bool speed_large_files = false; // -H: midpoint search may stop early
    /// --fast: the edit cost one midpoint search may reach before it settles for the
    /// split its furthest reach gives (a correct, possibly longer, change list); 0
    /// means no limit, the exact search.
    std::int64_t search_cost_limit = 0;
    std::int32_t context_length = -1; // digit options; -1 while scanning, 0 after
    char line_terminator = '\n'; // never changed

    // The settings carried from run to run (text_mode, exclusions, output_path,
    // output_path_given) come from CarriedSettings: taken from BetweenRuns at the
    // start and given back at the end.

    // ---- Hooks, copied from the call's RunHooks at the start ----
    /// Where the run's message-box reports go (borrowed from the call's hooks);
    /// null: show_alert.
    const AlertSink* report_sink = nullptr;
    /// Stands in for the output file when no -o was ever given (see RunHooks).
    std::FILE* output_stream_override = nullptr;
    /// Bytes the run may still charge; negative means no limit. charge_allocation
    /// spends it.
    std::int64_t allocation_budget = -1;
    /// Read at every checkpoint; null: the run is never cancelled.
    const std::atomic<bool>* cancel_request = nullptr;
    /// Written at every stage and checkpoint; null: nobody watches.
    RunProgress* progress = nullptr;
    /// The bytes the caller holds for the run's own two operands (see RunHooks);
    /// null: both are read from their files. Never used for a directory's entries.
    const HeldTexts* held_texts = nullptr;
    /// False: the search uses its scalar loops alone (RunTestOptions).
    bool vector_sweeps = true;
    /// Texts up to this many bytes keep 32-bit line starts (RunTestOptions).
    ByteCount narrow_line_starts_limit = ByteCount(UINT32_MAX);

    // ---- Working state of the run ----
    /// The pair under comparison, borrowed; set by compute_differences, read by the
    /// normal-format printer, cleared by compare_two_files. Null outside a comparison.
    const InputPair* current_pair = nullptr;
    /// The output stream, or null. Opened on demand by open_output_file, null again
    /// whenever close_output_file closes it.
    std::FILE* output_file = nullptr;
    /// Set when a write to, or a close of, the output file failed during this run;
    /// the entry turns it into "write error" at the end of the run.
    bool output_failed = false;
    /// Set when opening the output file failed ("Can't open output file" shown).
    bool output_open_failed = false;
    /// Set when memory ran out (or an internal error struck) anywhere in this run:
    /// the run is over, so a directory walk compares no further entry.
    bool abandoned = false;
    /// Set when the run stopped at a checkpoint because its caller asked it to.
    bool cancelled = false;
    /// Set when a pair of this run was compared as binary (RunReport::binary).
    bool compared_as_binary = false;

    /// A run with every member at its value at entry, the carried settings and the
    /// hooks at their values at program start.
    RunState() = default;
    /// A run at its value at entry that takes the carried settings out of the
    /// session (they come back with give_back) and copies the call's hooks, which
    /// must outlive the run.
    RunState(BetweenRuns& session, const RunHooks& hooks);
    /// Closes an output file still open, without reporting.
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    /// Returns the carried settings, as this run's options left them, to the session.
    void give_back(BetweenRuns& session);
};

/// The cost limit of a bare --fast: searches that meet within it are exact, and one
/// search never costs more than about (FAST_SEARCH_COST / 2)^2 diagonal steps.
inline constexpr std::int64_t FAST_SEARCH_COST = 1024;

/// Compiles pattern in the regex library's default syntax with a fastmap and
/// newline anchors and puts it at the front of run.ignore_patterns. Returns
/// nullptr on success, else the library's error text (the pattern stays in the
/// list and never matches). The caller shows "%s: %s" with the pattern and text.
const char* add_ignore_pattern(RunState& run, std::string_view pattern);

/// True when some compiled ignore pattern of run matches the line's bytes (passed
/// without the line's final newline).
bool matches_ignore_pattern(const RunState& run, const char* line, ByteCount length);

// ---- Reports --------------------------------------------------------------------

/// Formats format ("%s" takes the next of first/second, "%%" is one "%") whole and
/// shows it, kind -1 ("Error"), through run's report sink (show_alert when it has
/// none). Returns when the report has been dealt with (the box is closed).
void report_message(
    const RunState& run, std::string_view format, std::string_view first = {}, std::string_view second = {});

/// Shows message through report_message with "%s". The engine goes on afterwards.
void report_serious_error(const RunState& run, std::string_view message);

/// Writes name, ": ", the system's text for saved_errno and a newline to standard
/// error (only the text and newline when name is empty). Pass the errno saved right
/// after the failed call.
void report_system_error(std::string_view name, int saved_errno);

// ---- Output file ----------------------------------------------------------------

/// Writes the verdict formatted like report_message to run's output file when it is
/// open; writes nothing when it is not.
void write_verdict(RunState& run, std::string_view format, std::string_view first, std::string_view second);

/// Starts the output of one pair: the handle is null afterwards (it always is at
/// this point; a stream left open would be closed, not leaked), so the first hunk
/// opens the file afresh.
void begin_pair_output(RunState& run);

/// Whether open_output_file found a stream to write to.
enum class OutputOpen { Opened, Failed };

/// Opens run.output_path for writing ("w": created or truncated) unless a file is
/// open already; a run with no -o ever given and an override stream uses that. On
/// failure shows "Can't open output file", sets run.output_open_failed and returns
/// OutputOpen::Failed.
OutputOpen open_output_file(RunState& run);

/// Closes the output file if open and sets the handle to null. A write error or a
/// failed close is remembered in run.output_failed (reported by the entry).
void close_output_file(RunState& run);

/// Writes out the stream's buffer when a file is open.
void flush_output_file(RunState& run);

/// Whether every write and close of a run's output file succeeded.
enum class OutputFate { Delivered, Lost };

/// End-of-run check for the entry: closes a file still open and returns
/// OutputFate::Lost when any write or close of the output file failed during this
/// run. The entry then shows "write error".
OutputFate finish_output_file(RunState& run);

/// Appends bytes to the open output file (no-op when none is open).
void write_output(RunState& run, const char* data, std::size_t length);
inline void write_output(RunState& run, std::string_view text)
{
    write_output(run, text.data(), text.size());
}

// ---- Cancel and progress ----------------------------------------------------------

/// Thrown by checkpoint when the caller has asked the run to stop. Internal to the
/// engine: run_guarded catches it at the boundary, as it does RunAbandoned.
struct RunCancelled { };

/// Enters stage, whose measure is total bytes (0 when it has none).
inline void begin_stage(RunState& run, RunProgress::Stage stage, std::int64_t total)
{
    if (!run.progress)
        return;
    run.progress->done.store(0, std::memory_order_relaxed);
    run.progress->total.store(total, std::memory_order_relaxed);
    run.progress->stage.store(stage, std::memory_order_relaxed);
}

/// Counts done_bytes more of the stage. Safe from a piece run side by side.
inline void note_progress(const RunState& run, std::int64_t done_bytes)
{
    if (run.progress && done_bytes != 0)
        run.progress->done.fetch_add(done_bytes, std::memory_order_relaxed);
}

/// Whether the caller has asked the run to stop. Safe from a piece run side by
/// side, which stops early and leaves the throwing to its caller's checkpoint.
inline bool cancel_requested(const RunState& run)
{
    return run.cancel_request && run.cancel_request->load(std::memory_order_relaxed);
}

/// A point of a long loop where the run may stop: counts done_bytes more of the
/// stage and throws RunCancelled once the caller's cancel request is set. Only on
/// the run's own thread.
inline void checkpoint(const RunState& run, std::int64_t done_bytes = 0)
{
    note_progress(run, done_bytes);
    if (cancel_requested(run))
        throw RunCancelled {};
}

// ---- Memory ---------------------------------------------------------------------

/// Thrown when an allocation cannot be satisfied, or an internal error strikes.
/// Internal to the engine: run_guarded catches it at the boundary and shows its
/// message through the run's report sink before the run goes on to its end.
struct RunAbandoned {
    const char* message; // "virtual memory exhausted" or "internal error"
};

/// Accounts for an allocation of bytes (0 counts as 1) against run's budget. When the
/// budget is spent, throws RunAbandoned with "virtual memory exhausted".
void charge_allocation(RunState& run, std::size_t bytes);

/// Throws RunAbandoned with "virtual memory exhausted"; for a failed allocation.
[[noreturn]] void memory_exhausted();

/// Runs body (returning a result code) and returns its result. When the run is
/// abandoned (RunAbandoned, whose message is reported here, or std::bad_alloc,
/// reported as "virtual memory exhausted") everything it allocated has been released by unwinding,
/// run.abandoned is set and RESULT_TROUBLE is returned. A cancelled run (RunCancelled)
/// is unwound the same way, sets run.cancelled as well and returns RESULT_CANCELLED.
/// Nothing escapes.
template <typename Body> int run_guarded(RunState& run, Body&& body) noexcept
{
    try {
        return body();
    } catch (const RunCancelled&) {
        run.cancelled = true;
        run.abandoned = true;
        return RESULT_CANCELLED;
    } catch (const RunAbandoned& abandoned) {
        report_serious_error(run, abandoned.message);
    } catch (const std::bad_alloc&) {
        report_serious_error(run, "virtual memory exhausted");
    } catch (const std::length_error&) {
        // A table larger than the library can allocate at all.
        report_serious_error(run, "virtual memory exhausted");
    }
    run.abandoned = true;
    return RESULT_TROUBLE;
}

} // namespace engine
