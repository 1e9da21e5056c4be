// The unique-line split of a cost-limited search.
//
// Invariants:
// (1) Between calls m_x_count and m_y_count are zero for every class; a call
//     clears what it counted before it returns.
// (2) The pairs are collected in increasing Y order, and their X indexes are
//     distinct (each class of a pair occurs once in the X range), so a chain that
//     rises in X is a set of matching lines in the same order in both ranges.
#include "engine/unique_split.h"

#include <algorithm>

namespace engine {

std::size_t UniqueLineSplitter::bytes_needed(ClassNumber class_limit, LineIndex pairs)
{
    return sizeof(LineIndex) * (3 * std::size_t(class_limit) + 4 * std::size_t(pairs));
}

void UniqueLineSplitter::prepare(ClassNumber class_limit, LineIndex pairs)
{
    m_x_count.assign(std::size_t(class_limit), 0);
    m_y_count.assign(std::size_t(class_limit), 0);
    m_x_position.assign(std::size_t(class_limit), 0);
    for (auto* v : { &m_pair_x, &m_pair_y, &m_chain_end, &m_previous }) {
        v->clear();
        v->reserve(std::size_t(pairs));
    }
}

bool UniqueLineSplitter::split(const ClassNumber* xs, LineIndex x_start, LineIndex x_limit,
    const ClassNumber* ys, LineIndex y_start, LineIndex y_limit, LineIndex& x, LineIndex& y)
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
    // Walk back from the chain's end to its middle pair.
    LineIndex length = LineIndex(m_chain_end.size());
    LineIndex p = m_chain_end.back();
    for (LineIndex k = length - 1; k > length / 2; --k)
        p = m_previous[std::size_t(p)];
    x = m_pair_x[std::size_t(p)];
    y = m_pair_y[std::size_t(p)];
    return true;
}

} // namespace engine
