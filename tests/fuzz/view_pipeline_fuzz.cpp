// SPDX-License-Identifier: MIT
// Fuzz target: the whole Diff path on two arbitrary files, as the window drives it:
// install_file on both, run_diff (the real engine through its temporary file, then
// the blank-line realignment under Compress spaces), navigation and the merged writer.
//
// Input: a header line (a "w" turns Compress spaces on), then File 1's bytes up to
// the first 0x1E byte, then File 2's.
//
// Properties (the loaded lines are the lines the engine compares, with their
// carriage returns dropped, and as many; a Ctrl-Z is an ordinary byte to both):
//  1. The run shows no message; the four tables exist together and end at the same
//     index, or are absent only for files the engine found identical.
//  2. Both panes have the same display row count, and every display row belongs to
//     the same difference in both panes (or is common in both). A common row shows
//     equal lines (without Compress spaces) or two blank or two non-blank lines.
//  3. Next from the top stops only on rows that belong to a difference, each below
//     the one before.
//  4. Pick Left writes File 1's lines; without Compress spaces Pick Right writes
//     File 2's; each line ends with CR LF, and no range-check message is shown.
#include "fuzz_support.h"

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/merged_writer.h"
#include "view/merge/realign.h"
#include "view/running/diff_run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string merged_text(const view::Comparison& comparison)
{
    char* written = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&written, &size);
    if (!stream)
        std::abort();
    view::WriteResult status = view::write_merged_text(comparison, stream);
    std::fclose(stream);
    std::string text(written, size);
    std::free(written);
    if (status != view::WriteResult::Written)
        fuzz::property_broken("writing to memory failed");
    return text;
}

std::string lines_with_crlf(const view::FileRecord& record)
{
    std::string text;
    for (view::LineNumber i = 0; i < record.line_count; ++i) {
        text += record.lines->line(i);
        text += "\r\n";
    }
    return text;
}

view::DiffIndex difference_of(const view::RowInfo& info)
{
    return info.row_class == view::RowClass::Filler || info.row_class == view::RowClass::DifferenceLine
        ? info.difference
        : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    view::Comparison comparison;
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto parts = fuzz::split_input(input);
    std::string_view header = parts.header;
    std::string_view bytes1 = parts.first;
    std::string_view bytes2 = parts.second;
    const bool compress = header.find('w') != std::string_view::npos;

    const std::string path1 = fuzz::scratch().file("one");
    const std::string path2 = fuzz::scratch().file("two");
    fuzz::write_file(path1, bytes1);
    fuzz::write_file(path2, bytes2);
    comparison.compress_spaces_on = compress ? view::CompressSpaces::On : view::CompressSpaces::Off;
    fuzz::alerts().clear();
    if (view::install_file(comparison, view::Pane::Left, path1) != view::LoadResult::Loaded
        || view::install_file(comparison, view::Pane::Right, path2) != view::LoadResult::Loaded)
        fuzz::property_broken("loading failed: %s", fuzz::alerts().joined().c_str());
    // The Diff command runs once both files are loaded, an empty one included.
    {
        fuzz::QuietStandardError quiet;
        view::run_diff(comparison);
    }

    // 1. Messages and tables.
    if (!fuzz::alerts().texts().empty())
        fuzz::property_broken("Diff showed %s", fuzz::alerts().joined().c_str());
    const bool tables = file1.own_lines.has_value();
    if (tables != file1.fillers.has_value() || tables != file2.own_lines.has_value()
        || tables != file2.fillers.has_value())
        fuzz::property_broken("only some of the four tables exist");
    if (tables
        && (file1.fillers->size() != file1.own_lines->size() || file2.own_lines->size() != file1.own_lines->size()
            || file2.fillers->size() != file1.own_lines->size()))
        fuzz::property_broken("tables of unequal length");
    if (!tables && !compress && bytes1 != bytes2)
        fuzz::property_broken("no tables for files that differ");

    // 2. Rows.
    const view::LineNumber rows = view::display_row_count(file1);
    if (rows != view::display_row_count(file2))
        fuzz::property_broken("display rows: %d left, %d right", rows, view::display_row_count(file2));
    for (view::LineNumber d = 0; d < rows; ++d) {
        view::RowInfo left = view::classify_row(file1, d);
        view::RowInfo right = view::classify_row(file2, d);
        if (left.row_class == view::RowClass::PastEnd || right.row_class == view::RowClass::PastEnd)
            fuzz::property_broken("row %d of %d is past the end", d, rows);
        if (difference_of(left) != difference_of(right))
            fuzz::property_broken(
                "row %d: difference %d on the left, %d on the right", d, difference_of(left), difference_of(right));
        if (left.row_class != view::RowClass::CommonLine)
            continue;
        if (right.row_class != view::RowClass::CommonLine)
            fuzz::property_broken("row %d: common on the left only", d);
        std::string_view line1 = file1.lines->line(left.line);
        std::string_view line2 = file2.lines->line(right.line);
        if (compress ? view::is_blank_line(line1) != view::is_blank_line(line2) : line1 != line2)
            fuzz::property_broken("row %d: common lines [%s] and [%s]", d, fuzz::printable(line1).c_str(),
                fuzz::printable(line2).c_str());
    }

    // 3. Next.
    for (int steps = 0; tables && steps <= rows; ++steps) {
        view::LineNumber before = comparison.top_row;
        view::go_to_difference(comparison, view::Direction::Next);
        if (comparison.top_row == before)
            break;
        if (comparison.top_row < before)
            fuzz::property_broken("Next went up from row %d to %d", before, comparison.top_row);
        if (difference_of(view::classify_row(file1, comparison.top_row)) < 0)
            fuzz::property_broken("Next stopped on row %d, which belongs to no difference", comparison.top_row);
    }

    // 4. Picks and the writer.
    fuzz::alerts().clear();
    view::unselect_all(comparison);
    view::pick_all(comparison, view::Pane::Left);
    if (merged_text(comparison) != lines_with_crlf(file1))
        fuzz::property_broken("Pick Left does not write File 1; messages %s", fuzz::alerts().joined().c_str());
    if (!compress) {
        view::unselect_all(comparison);
        view::pick_all(comparison, view::Pane::Right);
        if (merged_text(comparison) != lines_with_crlf(file2))
            fuzz::property_broken("Pick Right does not write File 2; messages %s", fuzz::alerts().joined().c_str());
    }
    if (!fuzz::alerts().texts().empty())
        fuzz::property_broken("writing showed %s", fuzz::alerts().joined().c_str());
    return 0;
}
