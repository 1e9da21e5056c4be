// SPDX-License-Identifier: MIT
// Find in both panes. A step walks the display rows in windows (FindLimits); in a
// window it looks for the first (Next) or last (Prev) match of each pane, the second
// pane only in the rows the first one's match leaves open, and the earlier (or
// later) of the two is the answer.
//
// Invariants:
//  (1) A line is a candidate when it may hold a match; every line that holds one
//      is a candidate, and only candidates are matched one by one (by the
//      pattern's matches_in_line, which alone decides what a match is). So the
//      fast search of many lines at once only has to miss no line.
//  (2) Many lines of a loaded file are searched at once in their bytes as read,
//      each ended by its line feed (the padding's, for a last line without one).
//      A line's text is those bytes without their carriage returns, so a region
//      whose bytes hold one is searched by a regular expression in a copy without
//      them; bytes without either (a literal's, (5)) are found at the same offsets
//      in the bytes as in the texts, except in lines held apart from them, which
//      are candidates whatever the bytes say.
//  (3) A region starts where a line starts: ^ and word edges see what they see in
//      one line, and every match of a line is a match of the region (REG_NEWLINE).
//      A region's leftmost match therefore lies in the first line holding a match,
//      or in a line before it.
//  (4) Lines of a store made from lines (whose text need not be its bytes), and any
//      line searched alone, are all candidates.
//  (5) A line without the bytes one of which every match holds (a literal's own;
//      a run of plain characters for each alternative of an expression) holds no
//      match: those bytes are found 16 at a time, and only the lines holding them
//      are matched. When they stand in more
//      than one line in DENSE_SHARE of a region, the expression searches the rest of
//      it: one search of many lines then costs less than matching them one by one.
#include "view/find/find.h"

#include "view/comparison/row_mapping.h"
#include "view/find/find_internal.h"
#include "view/find/find_pattern_internal.h"

#include <algorithm>
#include <limits>
#include <string>

namespace view {

namespace {

constexpr ByteCount NO_LIMIT = std::numeric_limits<ByteCount>::max();
constexpr ByteCount NOT_SEARCHED = -2; // a run's next place is not known yet
constexpr ByteCount NOT_FOUND = -1; // a run stands nowhere further in the region
// (5): an expression matched in one line costs about as much as a search of eight
// lines at once by the library, so a share of candidates above one line in eight
// is left to the search.
constexpr LineNumber DENSE_SHARE = 8;

bool cancel_requested(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// A match in one pane, before its row is known.
struct LineMatch {
    LineNumber line;
    MatchSpan bytes;
};

// The search of one pane's lines.
class PaneSearch {
public:
    PaneSearch(
        const FindPaneText& pane, const FindPattern& pattern, const std::atomic<bool>* cancel, const FindLimits& limits)
        : m_pane(pane)
        , m_pattern(pattern)
        , m_compiled(*pattern.compiled())
        , m_cancel(cancel)
        , m_limits(limits)
    {
        if (!pane.lines)
            return;
        m_line_count = pane.lines->line_count();
        // (2), (4): only a loaded file's bytes are its lines' texts less carriage returns.
        m_in_bytes = pane.lines->line_end().has_value() && searchable_across_lines(m_compiled);
        if (m_in_bytes)
            m_bytes = pane.lines->bytes()->data();
    }

    LineNumber line_count() const { return m_line_count; }
    bool cancelled() const { return m_cancelled; }

    /// The first line shown at or below row, at most the line count.
    LineNumber line_from_row(LineNumber row) const
    {
        return std::clamp<LineNumber>(first_line_from_row(row, m_pane.fillers), 0, m_line_count);
    }
    LineNumber row_of(LineNumber line) const { return line_to_row(line, m_pane.fillers); }

    /// The first match in lines first .. end - 1, those of line first only from
    /// byte from_byte on (NO_LIMIT: none of them).
    std::optional<LineMatch> first_match(LineNumber first, ByteCount from_byte, LineNumber end)
    {
        std::optional<LineMatch> found;
        scan(first, end, [&](LineNumber line) {
            ByteCount least = line == first ? from_byte : 0;
            if (least == NO_LIMIT)
                return false;
            m_matches.clear();
            m_pattern.add_matches(m_pane.lines->line(line), m_matches);
            for (auto& match : m_matches) {
                if (match.offset >= least) {
                    found = LineMatch { line, match };
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    /// The last match in lines first .. end - 1, those of line end - 1 only before
    /// byte before_byte.
    std::optional<LineMatch> last_match(LineNumber first, LineNumber end, ByteCount before_byte)
    {
        std::vector<LineNumber> candidates;
        for (LineNumber stop = end; stop > first && !m_cancelled;) {
            LineNumber start = region_start_before(first, stop);
            candidates.clear();
            scan(start, stop, [&](LineNumber line) {
                candidates.push_back(line);
                return false;
            });
            for (auto at = candidates.rbegin(); at != candidates.rend(); ++at) {
                ByteCount below = *at == end - 1 ? before_byte : NO_LIMIT;
                m_matches.clear();
                m_pattern.add_matches(m_pane.lines->line(*at), m_matches);
                for (auto match = m_matches.rbegin(); match != m_matches.rend(); ++match) {
                    if (match->offset < below)
                        return LineMatch { *at, *match };
                }
            }
            stop = start;
        }
        return std::nullopt;
    }

private:
    // Where line (0-based, up to the line count) starts in the bytes; at the line
    // count, just past the last line's line feed (the padding's for one without).
    ByteCount start_of(LineNumber line) const
    {
        if (line < m_line_count)
            return m_pane.lines->raw_line(line).data() - m_bytes;
        std::string_view last = m_pane.lines->raw_line(m_line_count - 1);
        ByteCount end = last.data() + last.size() - m_bytes;
        return !last.empty() && last.back() == '\n' ? end : end + 1;
    }

    // The line (first .. end - 1) whose bytes hold offset.
    LineNumber line_at(ByteCount offset, LineNumber first, LineNumber end) const
    {
        while (end - first > 1) {
            LineNumber middle = first + (end - first) / 2;
            if (start_of(middle) <= offset)
                first = middle;
            else
                end = middle;
        }
        return first;
    }

    // The end of the region that starts at line first: lines up to REGION_BYTES
    // of bytes, at least one, not past end.
    LineNumber region_end_after(LineNumber first, LineNumber end) const
    {
        if (!m_in_bytes)
            return std::min<LineNumber>(end, first + m_limits.region_lines);
        if (start_of(end) - start_of(first) <= m_limits.region_bytes)
            return end;
        LineNumber last = line_at(start_of(first) + m_limits.region_bytes, first, end);
        return std::max(last, first + 1);
    }

    // The start of the region that ends before line end, the mirror of
    // region_end_after, not before first.
    LineNumber region_start_before(LineNumber first, LineNumber end) const
    {
        if (!m_in_bytes)
            return std::max<LineNumber>(first, end - m_limits.region_lines);
        ByteCount from = start_of(end) - m_limits.region_bytes;
        if (from <= start_of(first))
            return first;
        return std::min<LineNumber>(line_at(from, first, end) + 1, end - 1);
    }

    // Calls visit with every candidate line of first .. end - 1 in order, until it
    // returns true; looks at the cancel request between regions.
    template <typename Visit> void scan(LineNumber first, LineNumber end, Visit visit)
    {
        for (LineNumber start = first; start < end;) {
            if (cancel_requested(m_cancel)) {
                m_cancelled = true;
                return;
            }
            LineNumber stop = region_end_after(start, end);
            if (scan_region(start, stop, visit))
                return;
            start = stop;
        }
    }

    template <typename Visit> bool scan_region(LineNumber first, LineNumber end, Visit& visit)
    {
        if (!m_in_bytes || end - first == 1) {
            for (LineNumber line = first; line < end; ++line) {
                if (visit(line)) // (4)
                    return true;
            }
            return false;
        }
        if (m_compiled.regular_expression && m_compiled.required.empty())
            return scan_expression(first, end, visit);
        return scan_required(first, end, visit);
    }

    // Candidates by the bytes every match holds (5); the lines held apart from the
    // bytes are candidates whatever their bytes hold (2).
    template <typename Visit> bool scan_required(LineNumber first, LineNumber end, Visit& visit)
    {
        ByteCount region_start = start_of(first);
        std::string_view bytes(m_bytes + region_start, static_cast<std::size_t>(start_of(end) - region_start));
        LineNumber apart = m_pane.lines->next_line_held_apart(first);
        // The next place of each run, kept while it lies ahead, so that a run met
        // rarely is not searched again from every line another run stands in.
        m_next_runs.assign(m_compiled.required.size(), NOT_SEARCHED);
        LineNumber visited = 0;
        for (LineNumber line = first; line < end;) {
            // (5): candidates in most lines are matched faster by the expression.
            if (m_compiled.regular_expression && visited >= m_limits.dense_candidates
                && visited * DENSE_SHARE > line - first)
                return scan_expression(line, end, visit);
            ByteCount at = start_of(line) - region_start;
            ByteCount hit = NO_LIMIT;
            for (std::size_t run = 0; run < m_next_runs.size(); ++run) {
                ByteCount& next_run = m_next_runs[run];
                if (next_run == NOT_SEARCHED || (next_run != NOT_FOUND && next_run < at)) {
                    auto found = m_compiled.leftmost_required(bytes, at, run);
                    next_run = found ? found->first : NOT_FOUND;
                }
                if (next_run != NOT_FOUND)
                    hit = std::min(hit, next_run);
            }
            LineNumber hit_line = hit != NO_LIMIT ? line_at(region_start + hit, line, end) : end;
            LineNumber next = std::min(hit_line, apart);
            if (next >= end)
                return false;
            ++visited;
            if (visit(next))
                return true;
            if (next == apart)
                apart = m_pane.lines->next_line_held_apart(next + 1);
            line = next + 1;
        }
        return false;
    }

    // Candidates by the expression itself, searched in the region's bytes (3), or
    // in a copy without carriage returns when they hold one (2).
    template <typename Visit> bool scan_expression(LineNumber first, LineNumber end, Visit& visit)
    {
        ByteCount region_start = start_of(first);
        std::string_view bytes(m_bytes + region_start, static_cast<std::size_t>(start_of(end) - region_start));
        if (bytes.find('\r') != std::string_view::npos)
            return scan_copy(bytes, first, end, visit);
        for (LineNumber line = first; line < end;) {
            auto hit = m_compiled.leftmost(bytes, start_of(line) - region_start);
            if (!hit)
                return false;
            LineNumber next = line_at(region_start + hit->first, line, end);
            if (visit(next))
                return true;
            line = next + 1;
        }
        return false;
    }

    // A region searched in a copy of its bytes without carriage returns (2).
    template <typename Visit> bool scan_copy(std::string_view bytes, LineNumber first, LineNumber end, Visit& visit)
    {
        m_copy.clear();
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t cr = bytes.find('\r', at);
            if (cr == std::string_view::npos)
                cr = bytes.size();
            m_copy.append(bytes.data() + at, cr - at);
            at = cr + 1;
        }
        std::string_view text(m_copy);
        LineNumber line = first; // the line that starts at offset start
        std::size_t start = 0;
        while (start < text.size()) {
            auto hit = m_compiled.leftmost(text, static_cast<ByteCount>(start));
            if (!hit)
                return false;
            auto hit_at = static_cast<std::size_t>(hit->first);
            for (std::size_t feed = text.find('\n', start); feed < hit_at; feed = text.find('\n', start)) {
                ++line;
                start = feed + 1;
            }
            if (line >= end)
                return false;
            if (visit(line))
                return true;
            std::size_t feed = text.find('\n', start);
            if (feed == std::string_view::npos)
                return false;
            ++line;
            start = feed + 1;
        }
        return false;
    }

    const FindPaneText& m_pane;
    const FindPattern& m_pattern;
    const FindPattern::Compiled& m_compiled;
    const std::atomic<bool>* m_cancel;
    const FindLimits& m_limits;
    LineNumber m_line_count = 0;
    bool m_in_bytes = false; // (2): regions are searched in the bytes
    const char* m_bytes = nullptr; // the file's bytes, when m_in_bytes
    bool m_cancelled = false;
    std::vector<MatchSpan> m_matches; // one line's, reused
    std::string m_copy; // a region without carriage returns, reused
    std::vector<ByteCount> m_next_runs; // scan_required's next place of each run, in the region
};

// Both panes' searches, and the steps in reading order over their rows.
class PairSearch {
public:
    PairSearch(
        const FindText& text, const FindPattern& pattern, const std::atomic<bool>* cancel, const FindLimits& limits)
        : m_left(text.left, pattern, cancel, limits)
        , m_right(text.right, pattern, cancel, limits)
        , m_window_rows(limits.window_rows)
        , m_rows(text.row_count())
    {
    }

    LineNumber rows() const { return m_rows; }
    bool cancelled() const { return m_left.cancelled() || m_right.cancelled(); }

    /// The first match after from in rows from.row .. end_row - 1.
    std::optional<FindMatch> first_after(FindPoint from, LineNumber end_row)
    {
        for (LineNumber top = std::max<LineNumber>(from.row, 0), bottom; top < end_row && !cancelled(); top = bottom) {
            bottom = top + std::min(m_window_rows, end_row - top);
            std::optional<FindMatch> best;
            for (Pane pane : { Pane::Left, Pane::Right }) {
                PaneSearch& search = pane_search(pane);
                // A right-pane match must stand above the left one's row to come first.
                LineNumber stop_row = best ? best->row : bottom;
                LineNumber first = search.line_from_row(top), end = search.line_from_row(stop_row);
                ByteCount from_byte = 0;
                // On from's row: in from's pane only after its byte, in the left pane
                // nothing when from is in the right one.
                if (first < end && search.row_of(first) == from.row && pane <= from.pane)
                    from_byte = pane < from.pane ? NO_LIMIT : std::min(from.byte, NO_LIMIT - 1) + 1;
                if (auto found = search.first_match(first, from_byte, end))
                    best = FindMatch { pane, found->line, search.row_of(found->line), found->bytes };
            }
            if (best)
                return best;
        }
        return std::nullopt;
    }

    /// The last match before from in rows begin_row .. from.row.
    std::optional<FindMatch> last_before(FindPoint from, LineNumber begin_row)
    {
        LineNumber begin = std::max<LineNumber>(begin_row, 0);
        for (LineNumber bottom = std::min<LineNumber>(from.row + 1, m_rows), top; bottom > begin && !cancelled();
             bottom = top) {
            top = bottom - std::min(m_window_rows, bottom - begin);
            std::optional<FindMatch> best;
            for (Pane pane : { Pane::Right, Pane::Left }) {
                PaneSearch& search = pane_search(pane);
                // A left-pane match must stand below the right one's row to come last.
                LineNumber start_row = best ? best->row + 1 : top;
                LineNumber first = search.line_from_row(start_row), end = search.line_from_row(bottom);
                ByteCount before_byte = NO_LIMIT;
                // On from's row: in from's pane only before its byte, in the right pane
                // nothing when from is in the left one.
                if (first < end && search.row_of(end - 1) == from.row && pane >= from.pane)
                    before_byte = pane > from.pane ? 0 : from.byte;
                if (auto found = search.last_match(first, end, before_byte))
                    best = FindMatch { pane, found->line, search.row_of(found->line), found->bytes };
            }
            if (best)
                return best;
        }
        return std::nullopt;
    }

private:
    PaneSearch& pane_search(Pane pane) { return pane == Pane::Left ? m_left : m_right; }

    PaneSearch m_left;
    PaneSearch m_right;
    LineNumber m_window_rows;
    LineNumber m_rows;
};

} // namespace

FindText FindText::of(const Comparison& comparison)
{
    FindText text;
    for (Pane pane : { Pane::Left, Pane::Right }) {
        const FileRecord& record = comparison.record_of(pane);
        FindPaneText& part = pane == Pane::Left ? text.left : text.right;
        if (!record.lines)
            continue;
        part.lines = record.lines;
        part.fillers = record.fillers;
        part.row_count = display_row_count(record);
    }
    text.tables_generation = comparison.tables_generation;
    return text;
}

FindPoint point_at(const FindText& text, Pane pane, LineNumber line, ByteCount byte)
{
    return { line_to_row(line, text.pane(pane).fillers), pane, byte };
}

FindResult find_step(const FindText& text, const FindPattern& pattern, FindPoint from, Direction direction,
    const std::atomic<bool>* cancel)
{
    return find_step(text, pattern, from, direction, cancel, FIND_LIMITS);
}

FindResult find_step(const FindText& text, const FindPattern& pattern, FindPoint from, Direction direction,
    const std::atomic<bool>* cancel, const FindLimits& limits)
{
    FindResult result;
    result.tables_generation = text.tables_generation;
    if (!pattern.can_match())
        return result;
    PairSearch search(text, pattern, cancel, limits);
    LineNumber rows = search.rows();
    std::optional<FindMatch> match;
    bool wrapped = false;
    if (direction == Direction::Next) {
        match = search.first_after(from, rows);
        if (!match && !search.cancelled()) {
            // From the top down to from's row: the rest of the rows held nothing.
            match = search.first_after(point_before_row(0), std::min(from.row + 1, rows));
            wrapped = true;
        }
    } else {
        match = search.last_before(from, 0);
        if (!match && !search.cancelled()) {
            match = search.last_before({ rows - 1, Pane::Right, NO_LIMIT }, std::max(from.row, 0));
            wrapped = true;
        }
    }
    if (search.cancelled())
        result.outcome = FindOutcome::Cancelled;
    else if (match)
        result = { FindOutcome::Found, *match, wrapped, text.tables_generation };
    return result;
}

std::vector<FindMatch> matches_in_rows(
    const Comparison& comparison, Pane pane, const FindPattern& pattern, LineNumber first_row, LineNumber end_row)
{
    std::vector<FindMatch> matches;
    const FileRecord& record = comparison.record_of(pane);
    if (!record.lines || !pattern.can_match())
        return matches;
    std::vector<MatchSpan> spans;
    for (LineNumber row = std::max<LineNumber>(first_row, 0); row < end_row; ++row) {
        LineNumber line = row_to_line(row, record.fillers);
        if (line >= record.line_count)
            break;
        if (line < 0)
            continue;
        spans.clear();
        pattern.add_matches(record.lines->line(line), spans);
        for (auto& span : spans)
            matches.push_back({ pane, line, row, span });
    }
    return matches;
}

std::vector<ColumnRange> match_columns(std::string_view shown, std::span<const MatchSpan> matches)
{
    auto size = static_cast<ByteCount>(shown.size());
    std::vector<ByteSpan> spans;
    std::vector<bool> empty; // empty[i]: spans[i] is the byte an empty match stands before
    bool empty_at_end = false;
    for (auto& match : matches) {
        if (match.offset > size || (match.offset == size && match.length > 0))
            break;
        if (match.offset == size) {
            empty_at_end = true;
            break;
        }
        spans.push_back({ match.offset, match.length == 0 ? 1 : std::min(match.length, size - match.offset) });
        empty.push_back(match.length == 0);
    }
    auto columns = span_columns(shown, spans);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (empty[i])
            columns[i].end = columns[i].first;
    }
    if (empty_at_end) {
        Column end = line_width(shown);
        columns.push_back({ end, end });
    }
    return columns;
}

std::vector<MatchSpan> drawn_spans(const LineStore& lines, LineNumber line, std::span<const MatchSpan> matches)
{
    std::vector<MatchSpan> spans(matches.begin(), matches.end());
    std::string_view held = lines.line(line);
    std::string_view drawn = lines.drawn_text(line);
    // Only a line that held inner carriage returns is held apart from its bytes.
    if (held.size() == drawn.size())
        return spans;
    // One walk along both texts, with no table the size of the line (a file whose
    // lines end in CR alone is one line): the places asked for ascend, as the
    // matches do; one that does not starts the walk again.
    ByteCount held_at = 0;
    std::size_t drawn_at = 0;
    auto at = [&](ByteCount offset) {
        if (offset < held_at) {
            held_at = 0;
            drawn_at = 0;
        }
        for (;;) {
            while (drawn_at < drawn.size() && drawn[drawn_at] == '\r')
                ++drawn_at;
            if (held_at >= offset || drawn_at >= drawn.size())
                return static_cast<ByteCount>(drawn_at);
            ++held_at;
            ++drawn_at;
        }
    };
    for (MatchSpan& span : spans) {
        ByteCount first = at(span.offset);
        ByteCount end = span.length > 0 ? at(span.offset + span.length - 1) + 1 : first;
        span = { first, end - first };
    }
    return spans;
}

std::vector<ColumnRange> drawn_match_columns(
    const LineStore& lines, LineNumber line, std::span<const MatchSpan> matches)
{
    return match_columns(lines.drawn_text(line), drawn_spans(lines, line, matches));
}

} // namespace view
