// SPDX-License-Identifier: MIT
// Normal-format output: one hunk per change (command line, "< " lines, "---",
// "> " lines), with -t, -T, the missing-newline marker, and the hunk analysis that
// leaves out ignorable hunks under -B and -I.
#pragma once

#include "engine/differences.h"

namespace engine {

/// What the hunk analysis finds for a chain of changes.
struct HunkSpan {
    LineIndex first0 = 0; // first hashed-line index in file 0
    LineIndex last0 = -1; // last hashed-line index in file 0 (first0 - 1 when none)
    LineIndex first1 = 0;
    LineIndex last1 = -1;
    LineIndex deletes = 0; // deleted lines; 0 (with inserts 0) when the hunk is ignorable
    LineIndex inserts = 0;
};

/// Analyses the chain starting at change (up to its null next_change) against the
/// current pair of run.
HunkSpan analyse_hunk(const RunState& run, const ChangeRecord& change);

/// Prints every non-ignorable change of the list as one hunk, opening the output
/// file at the first hunk. Reads the current pair of run. Returns whether some
/// change is not ignorable, even when the output file could not be opened for it.
bool print_normal_script(RunState& run, const ChangeRecord* first);

} // namespace engine
