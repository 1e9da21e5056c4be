// SPDX-License-Identifier: MIT
// Resolution from the common base. Each side's differences against BASE are a change
// list; a stretch of the side maps through it to the base lines it stands for, and
// the changes it meets say whether the side changed anything there.
//
// Positions are line boundaries: boundary b lies after line b (0 before the first).
// A stretch holds the lines between two boundaries, or none (a point where lines
// would stand, as an addition's other side or a deletion's).
//
// Invariants:
//  (1) A change list is sorted, its stretches do not overlap on either file, and the
//      common lines between two changes are as many in BASE as in the side; lists
//      that break this resolve nothing.
//  (2) A stretch meets a change when they share a line, or when one of them is a
//      point inside the other or at either of its ends; so changes of both sides that
//      touch without a common line between them meet one difference: a conflict.
//  (3) A difference is taken for a side only when that side met a change, the other
//      met none, and both stretches map to the same base lines: when in doubt, the
//      user decides, and no pick ever undoes a change of either side.
#include "view/merge/base_resolution.h"

#include <algorithm>

namespace view {

namespace {

struct Stretch {
    LineNumber start; // boundary before the stretch
    LineNumber end; // boundary after it; equal to start for a point
    bool is_point() const { return start == end; }
    bool operator==(const Stretch&) const = default;
};

// The stretch of a side's part of a difference: its own lines, or without them the
// point before its filler rows. Nothing for a part that is neither.
std::optional<Stretch> stretch_of(const DiffRecord& own, const DiffRecord& fill)
{
    if (!own.is_none() && !own.is_end()) {
        if (own.first < 1 || own.last < own.first)
            return std::nullopt;
        return Stretch { own.first - 1, own.last };
    }
    if (!fill.is_none() && !fill.is_end() && fill.first >= 1)
        return Stretch { fill.first - 1, fill.first - 1 };
    return std::nullopt;
}

// (2)
bool meets(const Stretch& change, const Stretch& span)
{
    if (span.is_point())
        return change.start <= span.start && span.start <= change.end;
    if (change.is_point())
        return span.start <= change.start && change.start <= span.end;
    return change.start < span.end && span.start < change.end;
}

// One side's changes against BASE (1), able to map a stretch of the side to BASE.
class SideChanges {
public:
    // Nothing when base_side's tables are no change list (1) for its line counts.
    static std::optional<SideChanges> from(const PairDifferences& base_side)
    {
        SideChanges result;
        result.m_shift.push_back(0);
        LineNumber shift = 0;
        if (base_side.tables) {
            const DiffTableSet& t = *base_side.tables;
            DiffIndex count = t.own1.size();
            if (t.fill1.size() != count || t.own2.size() != count || t.fill2.size() != count)
                return std::nullopt;
            Stretch previous_base { 0, 0 };
            Stretch previous_side { 0, 0 };
            for (DiffIndex k = 0; k < count; ++k) {
                auto base = stretch_of(t.own1[k], t.fill1[k]);
                auto side = stretch_of(t.own2[k], t.fill2[k]);
                if (!base || !side || base->start < previous_base.end || side->start < previous_side.end
                    || side->start + shift != base->start)
                    return std::nullopt;
                shift += (base->end - base->start) - (side->end - side->start);
                result.m_changes.push_back({ *base, *side });
                result.m_shift.push_back(shift);
                previous_base = *base;
                previous_side = *side;
            }
            if (previous_base.end > base_side.line_count1 || previous_side.end > base_side.line_count2)
                return std::nullopt;
        }
        if (base_side.line_count2 + shift != base_side.line_count1)
            return std::nullopt;
        result.m_side_lines = base_side.line_count2;
        return result;
    }

    LineNumber side_lines() const { return m_side_lines; }

    struct Image {
        bool changed; // the stretch met a change
        Stretch base; // the base lines it stands for, with the changes it met
    };

    // The base lines a stretch of the side stands for, widened by every change it
    // meets to the whole of that change.
    Image image(Stretch side) const
    {
        Stretch span = side;
        std::size_t first = 0;
        std::size_t last = 0;
        bool met = false;
        for (bool widened = true; widened;) {
            widened = false;
            met = false;
            auto begin = std::partition_point(
                m_changes.begin(), m_changes.end(), [&](const Change& change) { return change.side.end < span.start; });
            for (auto it = begin; it != m_changes.end() && it->side.start <= span.end; ++it) {
                if (!meets(it->side, span))
                    continue;
                auto index = static_cast<std::size_t>(it - m_changes.begin());
                first = met ? first : index;
                last = index;
                met = true;
                Stretch wider { std::min(span.start, it->side.start), std::max(span.end, it->side.end) };
                widened = widened || !(wider == span);
                span = wider;
            }
        }
        if (met)
            return { true, { span.start + m_shift[first], span.end + m_shift[last + 1] } };
        auto before = std::partition_point(
            m_changes.begin(), m_changes.end(), [&](const Change& change) { return change.side.end <= side.start; });
        LineNumber shift = m_shift[static_cast<std::size_t>(before - m_changes.begin())];
        return { false, { side.start + shift, side.end + shift } };
    }

private:
    struct Change {
        Stretch base;
        Stretch side;
    };
    std::vector<Change> m_changes; // in side order (1)
    std::vector<LineNumber> m_shift; // [j]: base lines minus side lines of changes before j
    LineNumber m_side_lines = 0; // lines of the side
};

BaseVerdict verdict(const SideChanges& local, const SideChanges& remote, std::optional<Stretch> in_local,
    std::optional<Stretch> in_remote)
{
    if (!in_local || !in_remote || in_local->end > local.side_lines() || in_remote->end > remote.side_lines())
        return BaseVerdict::Conflict;
    auto local_image = local.image(*in_local);
    auto remote_image = remote.image(*in_remote);
    // (3)
    if (local_image.changed == remote_image.changed || !(local_image.base == remote_image.base))
        return BaseVerdict::Conflict;
    return local_image.changed ? BaseVerdict::TakeLocal : BaseVerdict::TakeRemote;
}

} // namespace

BaseResolution resolve_from_base(const PairDifferences& local_remote, const std::optional<PairDifferences>& base_local,
    const std::optional<PairDifferences>& base_remote)
{
    BaseResolution resolution;
    if (!local_remote.tables)
        return resolution;
    const DiffTableSet& tables = *local_remote.tables;
    DiffIndex count = std::min(tables.own1.size(), tables.own2.size());
    resolution.verdicts.assign(static_cast<std::size_t>(count), BaseVerdict::Conflict);
    resolution.conflicts = count;

    if (!base_local || !base_remote || base_local->line_count1 == 0
        || base_local->line_count1 != base_remote->line_count1)
        return resolution;
    auto local = SideChanges::from(*base_local);
    auto remote = SideChanges::from(*base_remote);
    if (!local || !remote || local->side_lines() != local_remote.line_count1
        || remote->side_lines() != local_remote.line_count2)
        return resolution;

    for (DiffIndex k = 0; k < count; ++k) {
        auto result = verdict(
            *local, *remote, stretch_of(tables.own1[k], tables.fill1[k]), stretch_of(tables.own2[k], tables.fill2[k]));
        resolution.verdicts[static_cast<std::size_t>(k)] = result;
        if (result != BaseVerdict::Conflict) {
            ++resolution.resolved;
            --resolution.conflicts;
        }
    }
    return resolution;
}

std::vector<PartPick> picks_for(const DiffTableSet& local_remote, const std::vector<BaseVerdict>& verdicts)
{
    std::vector<PartPick> picks;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        auto k = static_cast<DiffIndex>(i);
        Pane pane = Pane::Left;
        switch (verdicts[i]) {
        case BaseVerdict::Conflict: continue;
        case BaseVerdict::TakeLocal: pane = Pane::Left; break;
        case BaseVerdict::TakeRemote: pane = Pane::Right; break;
        }
        const DiffTable& own = pane == Pane::Left ? local_remote.own1 : local_remote.own2;
        const DiffTable& fill = pane == Pane::Left ? local_remote.fill1 : local_remote.fill2;
        if (!own[k].is_none())
            picks.push_back({ pane, k, PartKind::OwnLines });
        if (!fill[k].is_none())
            picks.push_back({ pane, k, PartKind::Fillers });
    }
    return picks;
}

bool difference_is_picked(const DiffTableSet& tables, DiffIndex k)
{
    return tables.own1[k].picked || tables.fill1[k].picked || tables.own2[k].picked || tables.fill2[k].picked;
}

} // namespace view
