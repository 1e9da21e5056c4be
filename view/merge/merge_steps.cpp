// SPDX-License-Identifier: MIT
// Resolution from the base, the conflict walk and Pick Both.
//
// Invariants:
//  (1) A difference is decided when any of its four parts is picked; the conflict
//      walk and Pick Both look at nothing else, so base picks, clicks and the
//      picks of the menus all count alike.
//  (2) The base is only read: counted in lines and compared by the engine (on the
//      calling thread, or on a Diff's worker beforehand: BaseComparisons). A base
//      that is missing or empty decides nothing and says nothing (git hands an empty
//      one for a file added on both sides); one that cannot be read is reported as
//      a load is, and decides nothing either.
//  (3) Every pick made here sets flags only on parts that exist (not DIFF_NONE).
#include "view/merge/merge_steps.h"

#include "view/comparison/current_difference.h"
#include "view/comparison/history.h"
#include "view/comparison/row_mapping.h"
#include "view/comparison/window_hooks_internal.h"
#include "view/merge/base_resolution.h"
#include "view/merge/base_runs.h"
#include "view/merge/takes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace view {

namespace {

// The tables of the last Diff, copied: resolve_from_base reads them as a set.
DiffTableSet tables_of(const Comparison& comparison)
{
    return { *comparison.file1.own_lines, *comparison.file1.fillers, *comparison.file2.own_lines,
        *comparison.file2.fillers };
}

// BASE compared with one side: nothing when the engine run failed (reported).
std::optional<PairDifferences> base_against(
    BaseComparisons& base, Pane pane, LineNumber base_lines, const FileRecord& side)
{
    EngineReading reading = base.base_against(pane);
    if (!reading.read)
        return std::nullopt;
    return PairDifferences { std::move(reading.tables), base_lines, side.line_count };
}

} // namespace

BaseOutcome resolve_differences_from_base(Comparison& comparison, BaseComparisons& base)
{
    comparison.base_verdicts = {};
    if (!comparison.has_difference_tables() || comparison.base_path.empty())
        return base_outcome(comparison);
    // Until the base has been compared with both files, it decides nothing: every
    // difference is a conflict, which Write waits for.
    BaseVerdicts& kept = comparison.base_verdicts;
    kept.applied = true;
    kept.tables_generation = comparison.tables_generation;
    kept.verdicts.assign(static_cast<std::size_t>(comparison.difference_count()), BaseVerdict::Conflict);
    std::optional<LineNumber> base_lines = base.base_lines();
    if (!base_lines)
        return base_outcome(comparison);
    auto base_local = base_against(base, Pane::Left, *base_lines, comparison.file1);
    if (base_local) {
        kept.compared_with_file1 = true;
        kept.against_file1 = base_local->tables;
    }
    auto base_remote = base_local ? base_against(base, Pane::Right, *base_lines, comparison.file2) : std::nullopt;
    if (!base_remote)
        return base_outcome(comparison);

    PairDifferences local_remote { tables_of(comparison), comparison.file1.line_count, comparison.file2.line_count };
    BaseResolution resolution = resolve_from_base(local_remote, base_local, base_remote);
    if (resolution.verdicts.size() == kept.verdicts.size())
        kept.verdicts = resolution.verdicts;
    for (const PartPick& pick : picks_for(*local_remote.tables, kept.verdicts))
        pick_part(comparison, pick.pane, pick.difference, pick.kind);
    if (resolution.resolved > 0)
        request_repaint_both(comparison);
    return base_outcome(comparison);
}

BaseOutcome resolve_differences_from_base(Comparison& comparison)
{
    std::unique_ptr<BaseComparisons> base = compare_base_here(comparison);
    return resolve_differences_from_base(comparison, *base);
}

void go_to_conflict(Comparison& comparison, Direction direction)
{
    if (!comparison.has_difference_tables())
        return;
    std::int64_t top = std::int64_t { comparison.top_row } + 1;
    LineNumber target = -1;
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k) {
        // The walk stops where Write would wait: a change whose only pick is a
        // filler row is decided, yet nothing of it would be written.
        if (!difference_unresolved(comparison, k))
            continue;
        LineNumber row = difference_row(comparison, k);
        if (row == -1)
            break;
        if (direction == Direction::Next && top < row) {
            target = row;
            break;
        }
        if (direction == Direction::Prev && row < top)
            target = row;
    }
    if (target == -1)
        return;
    go_to_row(comparison, target);
}

void pick_both(Comparison& comparison, DiffIndex k)
{
    if (k < 0 || k >= comparison.difference_count())
        return;
    for (FileRecord* record : { &comparison.file1, &comparison.file2 })
        for (DiffTable* table : { &*record->own_lines, &*record->fillers })
            if (k < table->size() && !(*table)[k].is_none())
                table->set_picked(k, true);
}

void pick_both_at_row(Comparison& comparison, Pane pane, LineNumber client_row)
{
    std::int64_t clicked = std::int64_t { client_row } + comparison.top_row;
    if (!comparison.has_difference_tables() || clicked < 0 || clicked > INT32_MAX)
        return;
    auto info = classify_row(comparison.record_of(pane), static_cast<LineNumber>(clicked));
    if (info.row_class != RowClass::Filler && info.row_class != RowClass::DifferenceLine)
        return;
    if (info.difference < 0)
        return;
    StepRecorder step(comparison, step_label::CLICK, info.difference);
    pick_both(comparison, info.difference);
    comparison.current_difference = info.difference;
    step.commit();
    request_repaint_both(comparison);
}

void pick_both_all(Comparison& comparison)
{
    if (!comparison.has_difference_tables())
        return;
    StepRecorder step(comparison, step_label::PICK_BOTH);
    for (DiffIndex k = 0; k < comparison.difference_count(); ++k)
        if (!difference_decided(comparison, k))
            pick_both(comparison, k);
    step.commit();
    request_repaint_both(comparison);
}

} // namespace view
