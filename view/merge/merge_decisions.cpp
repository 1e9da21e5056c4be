// SPDX-License-Identifier: MIT
// What is decided of each difference, and what Write waits for.
//
// Invariants:
//  (1) Every answer is read from the tables, the picks and the kept verdicts as they
//      are now: nothing counted at the Diff is carried, so a pick, Unsel All or Pick
//      Both changes every count at once.
//  (2) A difference counts in at most one of resolved, conflicts and undone, and
//      conflicts + undone == unresolved_difference_count when the base decided.
//  (3) Verdicts made for other tables (tables_generation moved on) are read as
//      conflicts: they can only make Write wait for a pick, never let it go ahead.
#include "view/merge/merge_decisions.h"

namespace view {

bool difference_decided(const Comparison& comparison, DiffIndex k)
{
    if (!comparison.has_difference_tables() || k < 0)
        return false;
    for (const FileRecord* record : { &comparison.file1, &comparison.file2 })
        if ((*record->own_lines)[k].picked || (*record->fillers)[k].picked)
            return true;
    return false;
}

DiffIndex undecided_difference_count(const Comparison& comparison)
{
    DiffIndex count = 0;
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k)
        count += difference_decided(comparison, k) ? 0 : 1;
    return count;
}

std::optional<BaseVerdict> base_verdict(const Comparison& comparison, DiffIndex k)
{
    const BaseVerdicts& kept = comparison.base_verdicts;
    if (!kept.applied)
        return std::nullopt;
    // (3)
    if (kept.tables_generation != comparison.tables_generation || k < 0
        || static_cast<std::size_t>(k) >= kept.verdicts.size())
        return BaseVerdict::Conflict;
    return kept.verdicts[static_cast<std::size_t>(k)];
}

bool difference_unresolved(const Comparison& comparison, DiffIndex k)
{
    if (k < 0 || k >= comparison.difference_count())
        return false;
    auto& own1 = (*comparison.file1.own_lines)[k];
    auto& own2 = (*comparison.file2.own_lines)[k];
    if (!own1.is_none() && !own2.is_none() && !own1.picked && !own2.picked)
        return true;
    return comparison.base_verdicts.applied && !difference_decided(comparison, k);
}

DiffIndex unresolved_difference_count(const Comparison& comparison)
{
    DiffIndex count = 0;
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k)
        count += difference_unresolved(comparison, k) ? 1 : 0;
    return count;
}

DiffIndex first_unresolved_difference(const Comparison& comparison)
{
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k)
        if (difference_unresolved(comparison, k))
            return k;
    return -1;
}

std::string unresolved_message(DiffIndex count)
{
    std::string second
        = count == 1 ? "1 difference still needs a pick" : std::to_string(count) + " differences still need a pick";
    return "You have unresolved difference(s) !\n" + second;
}

// Whether a part of record's side of difference k that exists is picked (Pick Left
// and Pick Right also flag DIFF_NONE records, which a later click leaves set).
static bool side_picked(const FileRecord& record, DiffIndex k)
{
    for (const DiffTable* table : { &*record.own_lines, &*record.fillers })
        if (!(*table)[k].is_none() && (*table)[k].picked)
            return true;
    return false;
}

// Whether pane's side of difference k is picked and the other side is not.
static bool picked_for(const Comparison& comparison, Pane pane, DiffIndex k)
{
    Pane other = pane == Pane::Left ? Pane::Right : Pane::Left;
    return side_picked(comparison.record_of(pane), k) && !side_picked(comparison.record_of(other), k);
}

BaseOutcome base_outcome(const Comparison& comparison)
{
    BaseOutcome outcome;
    outcome.applied = comparison.base_verdicts.applied;
    if (!outcome.applied)
        return outcome;
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k) {
        BaseVerdict verdict = base_verdict(comparison, k).value_or(BaseVerdict::Conflict);
        // (2)
        if (difference_unresolved(comparison, k)) {
            (verdict == BaseVerdict::Conflict ? outcome.conflicts : outcome.undone) += 1;
            continue;
        }
        switch (verdict) {
        case BaseVerdict::Conflict: break;
        case BaseVerdict::TakeLocal: outcome.resolved += picked_for(comparison, Pane::Left, k) ? 1 : 0; break;
        case BaseVerdict::TakeRemote: outcome.resolved += picked_for(comparison, Pane::Right, k) ? 1 : 0; break;
        }
    }
    return outcome;
}

} // namespace view
