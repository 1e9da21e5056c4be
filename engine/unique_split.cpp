// SPDX-License-Identifier: MIT
// The unique-line split of a cost-limited search.
//
// Invariants:
// (1) Between calls m_x_count and m_y_count are zero for every class; a call
//     clears what it counted before it returns.
// (2) The pairs are collected in increasing Y order, and their X indexes are
//     distinct (each class of a pair occurs once in the X range), so a chain that
//     rises in X is a set of matching lines in the same order in both ranges.
// (3) The search splits ranges depth first: every range asked about after a chain
//     was kept lies inside that chain's range until the search has left it for
//     good. So the kept chains nest, outermost first, and one that does not hold
//     the range asked about is done with. The pairs of a kept chain that lie in a
//     range inside its own are matching lines in the same order there too.
// (4) A chain is only found afresh for a range that holds no pair of the chains
//     kept around it, so the kept pairs of all chains are distinct: together never
//     more than the shorter side's lines.
#include "engine/unique_split.h"

#include <algorithm>

namespace engine {

std::size_t UniqueLineSplitter::bytes_needed(ClassNumber class_limit, LineIndex pairs)
{
    return sizeof(LineIndex) * (3 * std::size_t(class_limit) + 6 * std::size_t(pairs));
}

void UniqueLineSplitter::prepare(ClassNumber class_limit, LineIndex pairs)
{
    m_x_count.assign(std::size_t(class_limit), 0);
    m_y_count.assign(std::size_t(class_limit), 0);
    m_x_position.assign(std::size_t(class_limit), 0);
    m_kept.clear();
    for (auto* v : { &m_pair_x, &m_pair_y, &m_chain_end, &m_previous, &m_kept_x, &m_kept_y }) {
        v->clear();
        v->reserve(std::size_t(pairs));
    }
}

bool UniqueLineSplitter::split(const ClassNumber* xs, LineIndex x_start, LineIndex x_limit, const ClassNumber* ys,
    LineIndex y_start, LineIndex y_limit, LineIndex& x, LineIndex& y)
{
    // (3): chains whose range does not hold this one are done with.
    while (!m_kept.empty()) {
        const KeptChain& kept = m_kept.back();
        if (kept.x_start <= x_start && x_limit <= kept.x_limit && kept.y_start <= y_start && y_limit <= kept.y_limit)
            break;
        m_kept_x.resize(kept.first);
        m_kept_y.resize(kept.first);
        m_kept.pop_back();
    }
    std::size_t first = 0, limit = 0;
    if (!m_kept.empty()) {
        // The kept pairs inside this range: a run of the chain, since it rises in both.
        const KeptChain& kept = m_kept.back();
        auto xs_begin = m_kept_x.begin() + std::ptrdiff_t(kept.first),
             xs_end = m_kept_x.begin() + std::ptrdiff_t(kept.limit);
        auto ys_begin = m_kept_y.begin() + std::ptrdiff_t(kept.first),
             ys_end = m_kept_y.begin() + std::ptrdiff_t(kept.limit);
        first = std::max(std::size_t(std::lower_bound(xs_begin, xs_end, x_start) - m_kept_x.begin()),
            std::size_t(std::lower_bound(ys_begin, ys_end, y_start) - m_kept_y.begin()));
        limit = std::min(std::size_t(std::lower_bound(xs_begin, xs_end, x_limit) - m_kept_x.begin()),
            std::size_t(std::lower_bound(ys_begin, ys_end, y_limit) - m_kept_y.begin()));
    }
    if (first >= limit) {
        if (!find_chain(xs, x_start, x_limit, ys, y_start, y_limit))
            return false;
        first = m_kept.back().first;
        limit = m_kept.back().limit;
    }
    std::size_t middle = first + (limit - first) / 2;
    x = m_kept_x[middle];
    y = m_kept_y[middle];
    return true;
}

bool UniqueLineSplitter::find_chain(const ClassNumber* xs, LineIndex x_start, LineIndex x_limit, const ClassNumber* ys,
    LineIndex y_start, LineIndex y_limit)
{
    for (LineIndex i = x_start; i < x_limit; ++i) {
        ++m_x_count[std::size_t(xs[i])];
        m_x_position[std::size_t(xs[i])] = i;
    }
    for (LineIndex j = y_start; j < y_limit; ++j)
        ++m_y_count[std::size_t(ys[j])];

    m_pair_x.clear();
    m_pair_y.clear();
    for (LineIndex j = y_start; j < y_limit; ++j) {
        std::size_t c = std::size_t(ys[j]);
        if (m_x_count[c] == 1 && m_y_count[c] == 1) {
            m_pair_x.push_back(m_x_position[c]);
            m_pair_y.push_back(j);
        }
    }
    for (LineIndex i = x_start; i < x_limit; ++i)
        m_x_count[std::size_t(xs[i])] = 0;
    for (LineIndex j = y_start; j < y_limit; ++j)
        m_y_count[std::size_t(ys[j])] = 0;
    if (m_pair_x.empty())
        return false;

    // Longest rising chain: m_chain_end[k] ends the chain of length k + 1 whose last
    // X index is smallest.
    m_chain_end.clear();
    m_previous.assign(m_pair_x.size(), -1);
    for (LineIndex p = 0; p < LineIndex(m_pair_x.size()); ++p) {
        LineIndex px = m_pair_x[std::size_t(p)];
        auto at = std::lower_bound(m_chain_end.begin(), m_chain_end.end(), px,
            [&](LineIndex end, LineIndex value) { return m_pair_x[std::size_t(end)] < value; });
        if (at != m_chain_end.begin())
            m_previous[std::size_t(p)] = *(at - 1);
        if (at == m_chain_end.end())
            m_chain_end.push_back(p);
        else
            *at = p;
    }
    // Keep the chain, walked back from its end (4).
    std::size_t first = m_kept_x.size();
    std::size_t length = m_chain_end.size();
    m_kept_x.resize(first + length);
    m_kept_y.resize(first + length);
    LineIndex p = m_chain_end.back();
    for (std::size_t k = length; k-- > 0; p = m_previous[std::size_t(p)]) {
        m_kept_x[first + k] = m_pair_x[std::size_t(p)];
        m_kept_y[first + k] = m_pair_y[std::size_t(p)];
    }
    m_kept.push_back({ x_start, x_limit, y_start, y_limit, first, first + length });
    return true;
}

} // namespace engine
