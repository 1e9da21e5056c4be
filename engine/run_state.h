// The engine run state: the settings of one engine run that every stage reads, and
// the engine's shared services (reports to the user and to standard error, verdict
// lines, the output file, memory accounting). One process-wide instance; runs never
// overlap.
#pragma once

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
using LineIndex = std::int32_t;   // 0-based index into a line table, or a line count
using ClassNumber = std::int32_t; // equivalence class of a line; 0 is never a class
using ByteCount = std::int64_t;   // byte sizes and offsets into a text

struct InputPair;

/// One compiled -I pattern. Owns the compiled buffer and its 256-byte fastmap
/// (released together by regfree).
struct IgnorePattern {
    re_pattern_buffer buffer {};  // compiled with re_compile_pattern, newline anchors on
    bool compiled = false;        // false when the pattern did not compile: it never matches
    std::string text;             // the pattern as given, for messages

    IgnorePattern() = default;
    IgnorePattern(const IgnorePattern&) = delete;
    IgnorePattern& operator=(const IgnorePattern&) = delete;
    ~IgnorePattern();
};

/// The settings of one engine run. Every member except text_mode, exclusions and
/// output_path (with output_path_given) is put back to its value below by
/// reset_run_state() at each entry.
struct RunState {
    bool ignore_blank_lines = false;   // -B: empty lines never make a difference
    bool ignore_space_change = false;  // -b: runs of blanks count as one blank
    bool ignore_all_space = false;     // -w: blank-like bytes are ignored
    bool ignore_some_changes = false;  // set by -b and -w: line lengths may differ
    bool ignore_case = false;          // -i: ASCII letters fold
    /// -I: the compiled patterns, newest first (the entry puts each new one in front).
    std::vector<std::unique_ptr<IgnorePattern>> ignore_patterns;
    bool report_identical = false;     // -s: write the identical-files verdict
    bool initial_tab = false;          // -T: a tab after the "<"/">" prefix
    bool expand_tabs = false;          // -t: tabs become blanks in printed lines
    bool speed_large_files = false;    // -H: midpoint search may stop early
    /// --fast: the edit cost one midpoint search may reach before it settles for the
    /// split its furthest reach gives (a correct, possibly longer, change list); 0
    /// means no limit, the exact search.
    std::int64_t search_cost_limit = 0;
    std::int32_t context_length = -1;  // digit options; -1 while scanning, 0 after
    char line_terminator = '\n';       // never changed

    // Kept across runs (not reset):
    bool text_mode = false;                // -a: treat binary-looking files as text
    std::vector<std::string> exclusions;   // -x/-X: owned copies of the name patterns
    std::string output_path;               // -o: any length; empty before the first -o
    bool output_path_given = false;        // some run had -o (even with an empty path)

    /// The pair under comparison, borrowed; read by the normal-format printer. Valid
    /// only during compare_two_files.
    const InputPair* current_pair = nullptr;
    /// The output stream, or null. Opened on demand, null again whenever closed.
    std::FILE* output_file = nullptr;
    /// Set when a write to, or a close of, the output file failed during this run;
    /// the entry turns it into "write error" at the end of the run.
    bool output_failed = false;
    /// Set when memory ran out (or an internal error struck) anywhere in this run:
    /// the run is over, so a directory walk compares no further entry.
    bool abandoned = false;
};

/// The cost limit of a bare --fast: searches that meet within it are exact, and one
/// search never costs more than about (FAST_SEARCH_COST / 2)^2 diagonal steps.
inline constexpr std::int64_t FAST_SEARCH_COST = 1024;

/// The one process-wide run state.
extern RunState run_state;

/// Puts every member of run_state back to its value at entry, except text_mode,
/// exclusions and output_path (with output_path_given). An output file still open
/// is closed first.
void reset_run_state();

/// Compiles pattern in the regex library's default syntax with a fastmap and
/// newline anchors and puts it at the front of run_state.ignore_patterns. Returns
/// nullptr on success, else the library's error text (the pattern stays in the
/// list and never matches). The caller shows "%s: %s" with the pattern and text.
const char* add_ignore_pattern(std::string_view pattern);

/// True when some compiled ignore pattern matches the line's bytes (passed without
/// the line's final newline).
bool matches_ignore_pattern(const char* line, ByteCount length);

// ---- Reports --------------------------------------------------------------------

/// Formats format ("%s" takes the next of first/second, "%%" is one "%") whole and
/// shows it with show_alert, kind -1 ("Error"). Returns when the box is closed.
void report_message(std::string_view format, std::string_view first = {},
    std::string_view second = {});

/// Shows message through report_message with "%s". The engine goes on afterwards.
void report_serious_error(std::string_view message);

/// Writes name, ": ", the system's text for saved_errno and a newline to standard
/// error (only the text and newline when name is empty). Pass the errno saved right
/// after the failed call.
void report_system_error(std::string_view name, int saved_errno);

// ---- Output file ----------------------------------------------------------------

/// Writes the verdict formatted like report_message to the output file when it is
/// open; writes nothing when it is not.
void write_verdict(std::string_view format, std::string_view first, std::string_view second);

/// Starts the output of one pair: the handle is null afterwards (it always is at
/// this point; a stream left open would be closed, not leaked), so the first hunk
/// opens the file afresh.
void begin_pair_output();

/// When set, a run for which no -o was ever given writes to this stream instead (so
/// the command-line tool writes to its standard output; an empty -o still names no
/// file): opening it never truncates, and closing it flushes it without closing it.
/// Not part of the run state, never reset.
extern std::FILE* output_stream_override;

/// Opens run_state.output_path for writing ("w": created or truncated) unless a file
/// is open already. On failure shows "Can't open output file" and returns false.
bool open_output_file();

/// Closes the output file if open and sets the handle to null. A write error or a
/// failed close is remembered in run_state.output_failed (reported by the entry).
void close_output_file();

/// Writes out the stream's buffer when a file is open.
void flush_output_file();

/// End-of-run check for the entry: closes a file still open and returns false when
/// any write or close of the output file failed during this run. The entry then
/// shows "write error".
bool finish_output_file();

/// Appends bytes to the open output file (no-op when none is open).
void write_output(const char* data, std::size_t length);
inline void write_output(std::string_view text) { write_output(text.data(), text.size()); }

// ---- Memory ---------------------------------------------------------------------

/// Thrown (after "virtual memory exhausted" has been shown) when an allocation cannot
/// be satisfied. Internal to the engine: run_guarded catches it at the boundary.
struct RunAbandoned {
};

/// Test hook: bytes that the engine may still charge before an allocation fails;
/// negative means no limit. Not part of the run state, never reset by it.
extern std::int64_t allocation_budget;

/// Accounts for an allocation of bytes (0 counts as 1). When the budget is spent,
/// shows "virtual memory exhausted" and throws RunAbandoned.
void charge_allocation(std::size_t bytes);

/// Shows "virtual memory exhausted" and throws RunAbandoned; for std::bad_alloc.
[[noreturn]] void memory_exhausted();

/// Runs body (returning a result code) and returns its result. When the run is
/// abandoned (RunAbandoned, or std::bad_alloc, reported here as "virtual memory
/// exhausted") everything it allocated has been released by unwinding,
/// run_state.abandoned is set and 2 is returned. Nothing escapes.
template<typename Body>
int run_guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const RunAbandoned&) {
    } catch (const std::bad_alloc&) {
        report_serious_error("virtual memory exhausted");
    } catch (const std::length_error&) {
        // A table larger than the library can allocate at all.
        report_serious_error("virtual memory exhausted");
    }
    run_state.abandoned = true;
    return 2;
}

} // namespace engine
