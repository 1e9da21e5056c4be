// SPDX-License-Identifier: MIT
// The changes inside the lines of the differences a pane draws, kept per difference
// so that a repaint neither pairs a difference's lines again nor compares a pair
// again: the pairing of difference k is made the first time a line of k is asked
// for, the changes of a pair the first time one of its two lines is.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/text/line_changes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace view {

/// The changed bytes of the lines of differences, derived from one comparison's
/// lines and tables. It holds for the tables_generation it was filled at and the
/// own-lines ranges of each difference it holds; a lookup after either changed
/// starts afresh, so the owner never has to drop it by hand.
class LineChangesCache {
public:
    /// The changed bytes of line (0-based in the file of pane), a line of difference
    /// k, in its drawn text (LineStore::drawn_text): empty when the line has no
    /// partner in its difference (the difference has no lines on the other side, or
    /// none similar enough). The span list stays valid until the next call.
    std::span<const ByteSpan> changes_of_line(const Comparison& comparison, Pane pane, DiffIndex k, LineNumber line);

    /// Forgets everything.
    void clear();

    /// Differences held now (a test seam).
    std::size_t held() const { return m_differences.size(); }

private:
    struct PairedDifference {
        DiffRecord left; // own1[k] as it was paired (picked flag cleared)
        DiffRecord right; // own2[k] as it was paired (picked flag cleared)
        std::vector<LinePair> pairs; // 0-based in the difference's lines, both ascending
        std::vector<std::optional<LineChanges>> changes; // per pair, once compared
    };

    PairedDifference& paired(const Comparison& comparison, DiffIndex k);

    std::uint64_t m_generation = 0; // tables_generation the entries were made at
    std::unordered_map<DiffIndex, PairedDifference> m_differences; // by difference index
};

} // namespace view
