// SPDX-License-Identifier: MIT
// The common base of a merge: with the differences of LOCAL against REMOTE and of
// BASE against each of them, every LOCAL/REMOTE difference that only one side made
// is resolved for that side; a difference both sides made is a conflict. Pure: it
// reads tables and says which parts to pick, the caller picks them.
#pragma once

#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/row_mapping.h"
#include "view/comparison/window_hooks.h"
#include "view/types.h"

#include <optional>
#include <vector>

namespace view {

/// One engine comparison as read back: its four tables (none when the two files are
/// identical) and the line counts of its first and second file.
struct PairDifferences {
    std::optional<DiffTableSet> tables; // own1/fill1 the first file, own2/fill2 the second
    LineNumber line_count1 = 0; // lines of the first file
    LineNumber line_count2 = 0; // lines of the second file
};

struct BaseResolution {
    std::vector<BaseVerdict> verdicts; // one per LOCAL/REMOTE difference, in table order
    DiffIndex resolved = 0; // verdicts that take a side
    DiffIndex conflicts = 0; // verdicts that are conflicts
};

/// Decides every difference of local_remote (LOCAL the first file, REMOTE the
/// second) from base_local and base_remote (BASE the first file of both). A
/// difference is taken for one side only when that side changed base lines there,
/// the other side's lines there are the base's own, and both name the same base
/// lines; anything else, adjacent changes of both sides that form one difference
/// included, is a conflict. A missing BASE (nothing), an empty one, or tables that
/// do not fit their line counts resolve nothing: every verdict is a conflict.
BaseResolution resolve_from_base(const PairDifferences& local_remote, const std::optional<PairDifferences>& base_local,
    const std::optional<PairDifferences>& base_remote);

/// One pick of a part of a difference, as a click on it makes (pick_part).
struct PartPick {
    Pane pane; // Left shows LOCAL, Right REMOTE
    DiffIndex difference;
    PartKind kind;
};

/// The picks that carry out the verdicts on local_remote's tables: for a difference
/// taken for a side, that side's own lines and its filler rows, whichever it has,
/// as clicks on both would pick them. Conflicts get none.
std::vector<PartPick> picks_for(const DiffTableSet& local_remote, const std::vector<BaseVerdict>& verdicts);

/// Whether any part of difference k, on either side, is picked: what a conflict
/// lacks until the user decides it.
bool difference_is_picked(const DiffTableSet& tables, DiffIndex k);

} // namespace view
