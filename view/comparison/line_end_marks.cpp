// SPDX-License-Identifier: MIT
// Lines that differ by their line end alone.
#include "view/comparison/line_end_marks.h"

namespace view {

// The result views a string literal, so it stays valid after the store is gone.
std::string_view line_end_name(const LineStore& store, LineNumber index)
{
    std::string_view raw = store.raw_line(index);
    // Tested before the lone LF, since a line ending in CR LF also ends in LF.
    if (raw.ends_with("\r\n"))
        return "CRLF";
    if (raw.ends_with('\n'))
        return "LF";
    if (raw.ends_with('\r') && store.carriage_returns(index).at_end)
        return "CR";
    return "EOF";
}

std::optional<std::string_view> line_end_only_change(
    const Comparison& comparison, Pane pane, DiffIndex k, LineNumber line)
{
    if (!comparison.has_difference_tables() || k < 0 || k >= comparison.difference_count())
        return std::nullopt;
    const FileRecord& own = comparison.record_of(pane);
    const FileRecord& other = comparison.record_of(pane == Pane::Left ? Pane::Right : Pane::Left);
    const DiffRecord& mine = (*own.own_lines)[k];
    const DiffRecord& theirs = (*other.own_lines)[k];
    if (!own.lines || !other.lines || mine.is_none() || theirs.is_none())
        return std::nullopt;
    if (mine.last - mine.first != theirs.last - theirs.first || line < mine.first - 1 || line > mine.last - 1)
        return std::nullopt;
    LineNumber partner = theirs.first - 1 + (line - (mine.first - 1));
    if (partner < 0 || partner >= other.lines->line_count() || line >= own.lines->line_count())
        return std::nullopt;
    if (own.lines->drawn_text(line) != other.lines->drawn_text(partner))
        return std::nullopt;
    // Each pane gets its own side's name: CRLF in one, LF in the other.
    std::string_view end = line_end_name(*own.lines, line);
    if (end == line_end_name(*other.lines, partner))
        return std::nullopt;
    return end;
}

} // namespace view
