// SPDX-License-Identifier: MIT
// The cache of changes in lines.
//
// Invariants:
// (1) Every entry was made from the comparison's lines and tables at m_generation,
//     with own1[k] and own2[k] equal to its left and right ranges.
// (2) At most MAX_DIFFERENCES entries are held: scrolling through a comparison of
//     many differences keeps its memory bounded; a page never holds that many.
#include "view/comparison/line_changes_cache.h"

#include <algorithm>
#include <string_view>

namespace view {

namespace {

constexpr std::size_t MAX_DIFFERENCES = 4096; // (2)

DiffRecord range_of(const DiffRecord& record)
{
    return { record.first, record.last, 0 };
}

// The drawn text of the lines first .. last (1-based) of record's store; none for a
// DIFF_NONE range.
std::vector<std::string_view> lines_of(const FileRecord& record, const DiffRecord& range)
{
    std::vector<std::string_view> lines;
    if (range.is_none() || range.is_end() || !record.lines)
        return lines;
    LineNumber end = std::min<LineNumber>(range.last, record.lines->line_count());
    for (LineNumber line = range.first - 1; line < end; ++line)
        lines.push_back(record.lines->drawn_text(line));
    return lines;
}

} // namespace

LineChangesCache::PairedDifference& LineChangesCache::paired(const Comparison& comparison, DiffIndex k)
{
    if (m_generation != comparison.tables_generation) {
        m_differences.clear();
        m_generation = comparison.tables_generation;
    }
    DiffRecord left = range_of((*comparison.file1.own_lines)[k]);
    DiffRecord right = range_of((*comparison.file2.own_lines)[k]);
    auto found = m_differences.find(k);
    if (found != m_differences.end() && found->second.left == left && found->second.right == right)
        return found->second;
    if (found == m_differences.end() && m_differences.size() >= MAX_DIFFERENCES)
        m_differences.clear();

    PairedDifference& entry = m_differences[k];
    entry.left = left;
    entry.right = right;
    auto left_lines = lines_of(comparison.file1, left);
    auto right_lines = lines_of(comparison.file2, right);
    entry.pairs
        = left_lines.empty() || right_lines.empty() ? std::vector<LinePair> {} : pair_lines(left_lines, right_lines);
    entry.changes.assign(entry.pairs.size(), std::nullopt);
    return entry;
}

std::span<const ByteSpan> LineChangesCache::changes_of_line(
    const Comparison& comparison, Pane pane, DiffIndex k, LineNumber line)
{
    if (!comparison.has_difference_tables() || k < 0 || k >= comparison.file1.own_lines->size())
        return {};
    PairedDifference& entry = paired(comparison, k);
    bool left = pane == Pane::Left;
    const DiffRecord& range = left ? entry.left : entry.right;
    if (range.is_none() || line + 1 < range.first || line + 1 > range.last)
        return {};
    std::int32_t index = line + 1 - range.first;
    // Both sides' indexes ascend along the pairs.
    auto at = std::lower_bound(entry.pairs.begin(), entry.pairs.end(), index,
        [left](const LinePair& pair, std::int32_t wanted) { return (left ? pair.left : pair.right) < wanted; });
    if (at == entry.pairs.end() || (left ? at->left : at->right) != index)
        return {};
    auto& changes = entry.changes[static_cast<std::size_t>(at - entry.pairs.begin())];
    if (!changes) {
        const LineStore& left_store = *comparison.file1.lines;
        const LineStore& right_store = *comparison.file2.lines;
        changes = changes_in_pair(left_store.drawn_text(entry.left.first - 1 + at->left),
            right_store.drawn_text(entry.right.first - 1 + at->right));
    }
    return left ? changes->left : changes->right;
}

void LineChangesCache::clear()
{
    m_differences.clear();
}

} // namespace view
