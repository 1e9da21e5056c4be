// SPDX-License-Identifier: MIT
// The engine entry: one comparison, entered as a command-line program would be,
// with an argument count and vector, in the session of its caller. This is the
// engine's only door for the view and for duoscan-diff.
#pragma once

#include "engine/between_runs.h"

#include <cstdint>

namespace engine {

/// Engine result codes.
inline constexpr int RESULT_SAME = 0; // no differences
inline constexpr int RESULT_DIFFERENT = 1; // differences, or a one-sided or mixed directory verdict
inline constexpr int RESULT_TROUBLE = 2; // a file could not be examined, opened, read or closed
inline constexpr int RESULT_WRONG_USAGE = -1;
/// The caller asked the run to stop (RunHooks::cancel_request): it ended early,
/// released what it had allocated and its output, if any, is incomplete.
inline constexpr int RESULT_CANCELLED = 3;

/// Converts the argument of --fast into a search cost limit: none (null) gives the
/// default, otherwise decimal digits only, a positive number of at most nine digits.
/// Returns false for a bad argument (cost_limit is then unchanged).
bool convert_cost_limit(const char* text, std::int64_t& cost_limit);

/// Whether a file whose bytes start with these looks binary to the engine: its first
/// block (first_block_size) holds a zero byte. Held bytes (RunHooks::held_texts)
/// count as a regular file's. size may be more or less than a block.
bool looks_binary(const char* bytes, std::int64_t size, bool regular_file = true);

/// The bytes of a file's first block, the part the engine tests for binary content:
/// 8192 of a regular file, 4096 of any other input.
constexpr std::int64_t first_block_size(bool regular_file)
{
    return regular_file ? 8192 : 4096;
}

/// What one run reports to its caller besides the messages it showed.
struct RunReport {
    int result = RESULT_WRONG_USAGE; // one of the result codes above
    /// The run's output did not reach its file: "Can't open output file" or
    /// "write error" was shown.
    bool output_lost = false;
    /// Some pair of the run was compared as binary: one of its files looked binary
    /// (a zero byte in its first block) and -a was not in force.
    bool binary = false;
};

/// Runs one comparison: argv[0] is a program name (unused), then options and exactly
/// two operands. Writes normal-format change commands or a verdict line to the file
/// named with -o. May reorder argv in place (options first, then operands). session
/// is the carry-over from and to the caller's other runs (BetweenRuns); hooks are
/// this call's own. Calls with the same session must not overlap; calls with
/// different sessions may run at the same time on different threads.
RunReport run_engine(int argc, char** argv, BetweenRuns& session, const RunHooks& hooks = {});

} // namespace engine
