// SPDX-License-Identifier: MIT
// What is decided of each difference: its picks, and in a merge resolved from its
// base the verdict the base gave it. The one rule of what Write waits for lives
// here, shared by the writer, the Write command's check before its dialog and the
// caption's counts, all read from the tables and picks as they are now.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"

#include <optional>
#include <string>

namespace view {

/// Whether any part of difference k, on either side, is picked; false without tables.
bool difference_decided(const Comparison& comparison, DiffIndex k);

/// The differences no part is picked of.
DiffIndex undecided_difference_count(const Comparison& comparison);

/// What the base said of difference k: nothing when no base decided the last Diff;
/// Conflict for a k the verdicts do not cover (tables changed since they were made).
std::optional<BaseVerdict> base_verdict(const Comparison& comparison, DiffIndex k);

/// Whether Write must wait for a pick of difference k: when both files have lines in
/// it and neither side's lines are picked, or, once the base decided the last Diff,
/// when no part of it is picked (an unpicked difference would take the two-file
/// default, which can drop either side's change). False for a k out of range.
bool difference_unresolved(const Comparison& comparison, DiffIndex k);

/// The differences Write waits for; 0 without tables.
DiffIndex unresolved_difference_count(const Comparison& comparison);

/// The first difference Write waits for, or -1 when there is none.
DiffIndex first_unresolved_difference(const Comparison& comparison);

/// The refusal of a Write while count (> 0) differences are unresolved: "You have
/// unresolved difference(s) !" and a second line with the count.
std::string unresolved_message(DiffIndex count);

/// What the base decided, counted from the picks as they are now; each difference
/// counts at most once, and conflicts + undone is what Write waits for.
struct BaseOutcome {
    bool applied = false; // the base decided the last Diff's differences
    DiffIndex resolved = 0; // picked for the side the base took, and only for it
    DiffIndex conflicts = 0; // the base could not decide them, and Write waits for them
    DiffIndex undone = 0; // the base decided them, their picks were taken back (Unsel All)
};

/// The base's outcome of comparison as its tables and picks stand now; all zero
/// unless a base decided the last Diff.
BaseOutcome base_outcome(const Comparison& comparison);

} // namespace view
