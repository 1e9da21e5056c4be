// SPDX-License-Identifier: MIT
// Selection text: places snap to the cells a pane draws, and the bytes are cut from
// the raw lines, so that a copy holds exactly what the file holds.
#include "view/comparison/selection_text.h"

#include "view/comparison/diff_table.h"
#include "view/comparison/row_mapping.h"
#include "view/text/line_store.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace view {

namespace {

std::vector<TextCell> all_cells(std::string_view line)
{
    return visible_cells(line, 0, std::numeric_limits<Column>::max() / 2);
}

ByteCount line_end(std::string_view line)
{
    return static_cast<ByteCount>(line.size());
}

// Where offset (a place of line's drawn text) stands in its raw bytes: the drawn
// text is the raw line without its line end, so a place is its own raw offset and
// the line's end stands before the line end.
ByteCount raw_offset(const LineStore& lines, LineNumber line, ByteCount offset)
{
    return std::clamp<ByteCount>(offset, 0, static_cast<ByteCount>(lines.drawn_text(line).size()));
}

// A place as the first or the last line of a copy: the line it falls in (0-based)
// and its offset there. A place that shows no line is the start of the line after.
struct LinePlace {
    LineNumber line;
    ByteCount offset;
};

LinePlace line_place(const FileRecord& record, TextPoint point)
{
    LineNumber line = row_to_line(point.row, record.fillers);
    if (line >= 0 && line < record.line_count)
        return { line, point.offset };
    return { std::min(first_line_from_row(point.row, record.fillers), record.line_count), 0 };
}

} // namespace

ByteCount offset_at_column(std::string_view line, Column column)
{
    for (const TextCell& cell : all_cells(line)) {
        if (column <= cell.column)
            return cell.offset;
        if (column < cell.column + cell.width)
            return 2 * (column - cell.column) <= cell.width ? cell.offset : cell.offset + cell.length;
    }
    return line_end(line);
}

Column column_of_offset(std::string_view line, ByteCount offset)
{
    offset = std::clamp<ByteCount>(offset, 0, line_end(line));
    return line_width(line.substr(0, static_cast<std::size_t>(offset)));
}

ByteCount next_place(std::string_view line, ByteCount offset)
{
    for (const TextCell& cell : all_cells(line)) {
        if (cell.offset + cell.length > offset)
            return cell.offset + cell.length;
    }
    return line_end(line);
}

ByteCount previous_place(std::string_view line, ByteCount offset)
{
    ByteCount previous = 0;
    for (const TextCell& cell : all_cells(line)) {
        if (cell.offset >= offset)
            break;
        previous = cell.offset;
    }
    return previous;
}

std::string selected_bytes(const FileRecord& record, TextPoint from, TextPoint to)
{
    if (!record.lines || record.line_count <= 0)
        return {};
    if (to < from)
        std::swap(from, to);
    LinePlace first = line_place(record, from);
    LinePlace last = line_place(record, to);
    std::string bytes;
    const LineStore& lines = *record.lines;
    for (LineNumber i = first.line; i <= last.line && i < record.line_count; ++i) {
        std::string_view raw = lines.raw_line(i);
        ByteCount start = i == first.line ? raw_offset(lines, i, first.offset) : 0;
        ByteCount end = i == last.line ? raw_offset(lines, i, last.offset) : static_cast<ByteCount>(raw.size());
        if (end > start)
            bytes.append(raw.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    return bytes;
}

std::string difference_bytes(const FileRecord& record, DiffIndex k)
{
    if (!record.lines || !record.own_lines || !record.fillers || k < 0 || k >= record.own_lines->size())
        return {};
    if ((*record.own_lines)[k].is_none())
        return {};
    LineNumber first = std::max(difference_first_line(record, k), 1);
    LineNumber last = std::min(difference_last_line(record, k), record.line_count);
    std::string bytes;
    for (LineNumber line = first; line <= last; ++line)
        bytes.append(record.lines->raw_line(line - 1));
    return bytes;
}

} // namespace view
