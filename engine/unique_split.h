// SPDX-License-Identifier: MIT
// The split that a cost-limited search (--fast) falls back on: a line that occurs
// exactly once in each of the two ranges anchors the split, chosen from the longest
// chain of such lines that runs in the same order in both, so that moved blocks and
// long common stretches stay whole however far apart they lie.
#pragma once

#include "engine/run_state.h"

#include <vector>

namespace engine {

/// Scratch of the unique-line split, sized once per comparison and reused by every
/// search. Between calls every count is zero. A chain found for a range also serves
/// the ranges inside it that the search later splits off, so that each line is
/// counted about once however deep the splits go.
class UniqueLineSplitter {
public:
    /// Sizes the scratch for class numbers below class_limit and ranges whose shorter
    /// side holds at most pairs lines. The caller charges the bytes (bytes_needed).
    void prepare(ClassNumber class_limit, LineIndex pairs);

    /// Bytes that prepare allocates for these sizes.
    static std::size_t bytes_needed(ClassNumber class_limit, LineIndex pairs);

    /// Finds the split of X[x_start, x_limit) against Y[y_start, y_limit): the middle
    /// pair of the longest chain of lines unique in both ranges that rises in both.
    /// Returns false, with x and y unchanged, when the ranges share no such line. A
    /// split found is a matching pair, so it never lies on the range's end corner,
    /// nor on its start corner when the ranges' first lines differ.
    bool split(const ClassNumber* xs, LineIndex x_start, LineIndex x_limit, const ClassNumber* ys, LineIndex y_start,
        LineIndex y_limit, LineIndex& x, LineIndex& y);

private:
    std::vector<LineIndex> m_x_count; // per class: its lines in the X range, 0 between calls
    std::vector<LineIndex> m_y_count; // per class: its lines in the Y range, 0 between calls
    std::vector<LineIndex> m_x_position; // per class: index of its last line in the X range
    std::vector<LineIndex> m_pair_x; // the unique pairs in Y order: X index ...
    std::vector<LineIndex> m_pair_y; // ... and Y index
    std::vector<LineIndex> m_chain_end; // per chain length - 1: pair that ends the best chain
    std::vector<LineIndex> m_previous; // per pair: the pair before it in its chain, or -1

    /// A chain kept for the range it was found in: its pairs are
    /// m_kept_x/m_kept_y[first, limit), rising in both.
    struct KeptChain {
        LineIndex x_start, x_limit, y_start, y_limit;
        std::size_t first, limit;
    };
    std::vector<KeptChain> m_kept; // the chains of the ranges being split, outermost first
    std::vector<LineIndex> m_kept_x; // their pairs: X index ...
    std::vector<LineIndex> m_kept_y; // ... and Y index

    /// Finds and keeps the longest chain of the range; false when it has none.
    bool find_chain(const ClassNumber* xs, LineIndex x_start, LineIndex x_limit, const ClassNumber* ys,
        LineIndex y_start, LineIndex y_limit);
};

} // namespace engine
