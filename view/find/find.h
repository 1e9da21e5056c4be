// SPDX-License-Identifier: MIT
// Find in both panes: the matches of a find pattern in the order a user reading down
// the window meets them, the step to the next or previous one with its wrap, and the
// matches of the rows a pane paints, in character columns.
//
// Reading order: by display row; on one row the left pane's line before the right
// pane's; in one line by the match's first byte. A filler row holds no match.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/navigation.h"
#include "view/comparison/window_hooks.h"
#include "view/find/find_pattern.h"
#include "view/text/line_store.h"
#include "view/text/text_columns.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace view {

/// One pane's text as a find step reads it: its lines and where its filler rows
/// stand. Owns what it holds, so a worker may search it while the comparison
/// changes.
struct FindPaneText {
    std::optional<LineStore> lines; // none when no file is loaded
    std::optional<DiffTable> fillers; // the pane's filler rows; none without tables
    LineNumber row_count = 0; // the pane's display rows (display_row_count), 0 with no file
};

/// Both panes' text, taken from a comparison at one moment.
struct FindText {
    FindPaneText left;
    FindPaneText right;
    std::uint64_t tables_generation = 0; // Comparison::tables_generation when taken

    /// The text of comparison's two panes as they are now: the line stores are
    /// shared, the filler tables copied.
    static FindText of(const Comparison& comparison);
    const FindPaneText& pane(Pane which) const { return which == Pane::Left ? left : right; }
    /// Display rows of the taller pane.
    LineNumber row_count() const { return std::max(left.row_count, right.row_count); }
};

/// A match found in a pane.
struct FindMatch {
    Pane pane;
    LineNumber line; // 0-based line of the pane's file
    LineNumber row; // the display row (0-based) that shows the line
    MatchSpan bytes; // where in the line's whole text
    bool operator==(const FindMatch&) const = default;
};

/// A point in reading order between matches: a step goes to the first match after
/// it (Next) or the last one before it (Prev). A match stands at the point of its
/// own row, pane and first byte, so a step from a match never finds it again
/// unless it wraps.
struct FindPoint {
    LineNumber row; // display row, 0-based
    Pane pane;
    ByteCount byte; // offset in that pane's line; -1 stands before every match of the line
    bool operator==(const FindPoint&) const = default;
};

/// The point of a match.
inline FindPoint point_of(const FindMatch& match)
{
    return { match.row, match.pane, match.bytes.offset };
}
/// The point before every match of a display row: Next from it finds the row's
/// first match or a later one, Prev the last match above the row.
inline FindPoint point_before_row(LineNumber row)
{
    return { row, Pane::Left, -1 };
}
/// The point at byte of line (0-based) of pane, in text's rows.
FindPoint point_at(const FindText& text, Pane pane, LineNumber line, ByteCount byte);

enum class FindOutcome {
    Found, // match holds the match gone to
    NotFound, // no match anywhere: the pattern finds nothing in either pane
    Cancelled, // the cancel request came first; nothing is known
};

struct FindResult {
    FindOutcome outcome = FindOutcome::NotFound;
    FindMatch match {}; // when Found
    bool wrapped = false; // Found past the end (Next) or the start (Prev), from the other end
    std::uint64_t tables_generation = 0; // of the text searched: the match is for those rows
};

/// The first match after from (Next) or the last one before it (Prev) in reading
/// order. When there is none, the search goes on once from the other end up to from
/// and says it wrapped: the only match of both panes is found again, wrapped. Reads
/// only text and pattern, so any thread may run it; looks at cancel (when given)
/// every few hundred kilobytes. Bytes of both panes are read about once however
/// far the match is, a literal without the regular expression engine.
FindResult find_step(const FindText& text, const FindPattern& pattern, FindPoint from, Direction direction,
    const std::atomic<bool>* cancel = nullptr);

/// The matches in display rows first_row up to, not including, end_row of pane in
/// comparison, in reading order: what the pane marks when it paints those rows.
/// Costs a look-up and one line's matching for each row.
std::vector<FindMatch> matches_in_rows(
    const Comparison& comparison, Pane pane, const FindPattern& pattern, LineNumber first_row, LineNumber end_row);

/// The columns of shown (a line's text in the offsets the matches count in) that the
/// matches cover, one range for each match that begins in it, in order; matches must
/// be ascending, as found. A match reaching past the text is cut at its end; an
/// empty match gives the empty range at the column where it stands.
std::vector<ColumnRange> match_columns(std::string_view shown, std::span<const MatchSpan> matches);

/// matches (found in lines.line(line), ascending) as spans of the line as a pane
/// draws it (drawn_text): the held line drops the carriage returns that stood inside
/// the line, so its offsets are counted past them. A match starts at its first
/// byte's place and ends after its last byte's, so the CRs just outside it stay
/// outside; an empty match stands before the byte after it.
std::vector<MatchSpan> drawn_spans(const LineStore& lines, LineNumber line, std::span<const MatchSpan> matches);

/// The columns that matches (found in lines.line(line), ascending) cover as the pane
/// draws the line, zero bytes and inner carriage returns in their boxes: what the
/// marks fill and what bringing a match into sight shows.
std::vector<ColumnRange> drawn_match_columns(
    const LineStore& lines, LineNumber line, std::span<const MatchSpan> matches);

} // namespace view
