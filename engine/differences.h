// SPDX-License-Identifier: MIT
// Difference computation: from the class sequences of a loaded pair to the list of
// changes (discard pass, midpoint search after Myers' O(ND) algorithm, sliding of
// changed runs, change list).
#pragma once

#include "engine/input_file.h"

#include <deque>

namespace engine {

/// One change of the edit script.
struct ChangeRecord {
    ChangeRecord* next_change = nullptr; // next change in increasing line order, or null
    LineIndex file1_count = 0; // inserted lines (file 1)
    LineIndex file0_count = 0; // deleted lines (file 0)
    LineIndex file0_start = 0; // hashed-line index of the first line in file 0 (for a
        // pure insertion, the line before which lines go)
    LineIndex file1_start = 0; // the same in file 1
};

/// Owns the records of one edit script; first is the head of the linked list.
struct ChangeList {
    std::deque<ChangeRecord> records;
    ChangeRecord* first = nullptr;
    bool empty() const { return first == nullptr; }
};

/// Computes the change list of a pair that load_pair left as PairLoad::Text, and
/// makes it run's current pair. Leaves the change marks and kept arrays filled.
/// Throws RunAbandoned on exhausted memory or an internal error (both reported).
ChangeList compute_differences(RunState& run, InputPair& pair);

/// Fills the kept arrays and kept_count of both files, and marks discarded lines.
void discard_unmatchable(RunState& run, InputPair& pair);

/// Midpoint of the kept ranges [x_start, x_limit) of X and [y_start, y_limit) of Y.
struct Midpoint {
    LineIndex x = 0;
    LineIndex y = 0;
    std::int64_t cost = 0; // 2e - 1 or 2e in iteration e
};

/// The state of one midpoint search (defined with the search).
struct Search;

/// Marks changed lines of the two kept ranges of the pair search works on.
void compare_ranges(const Search& search, LineIndex x_start, LineIndex x_limit, LineIndex y_start, LineIndex y_limit);

/// Moves runs of changed lines down where an equal line allows it, file 0 then file 1.
void slide_changes(InputPair& pair);

/// Collects the change marks into records in increasing line order.
ChangeList build_change_list(RunState& run, InputPair& pair);

/// Adds a new record to list, linked in front of next; returns it.
ChangeRecord* make_change_record(RunState& run, ChangeList& list, LineIndex file0_start, LineIndex file1_start,
    LineIndex file0_count, LineIndex file1_count, ChangeRecord* next);

} // namespace engine
