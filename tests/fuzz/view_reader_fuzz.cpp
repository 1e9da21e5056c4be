// SPDX-License-Identifier: MIT
// Fuzz target: the view's reader of engine output on arbitrary text, then the row
// mapping, navigation, picks, the blank-line realignment and the merged writer on the
// tables it made.
//
// Input: a header line "N1 N2 OPS", then the text handed to read_engine_output. N1
// and N2 (at most 5000) are the line counts of File 1 and File 2; OPS is a program of
// letters, each optionally followed by a number n:
//   n Next, p Prev, L Pick Left, R Pick Right, u Unsel All, r realign blank lines,
//   t set the top row of both panes to n, c / C click row n of the left / right pane,
//   k / f pick_part of the left pane's own lines / the right pane's filler rows of
//   difference n, w Write to a target that already holds a file.
//
// Properties: nothing crashes or reads out of range (sanitizers); the four tables
// always end at the same index; every row a pane
// classifies shows a line inside its file or is a filler row of a difference inside
// the tables; the merged text shows the range-check message exactly once when a
// written range ends past its file's end, and not when none does; a refused Write
// leaves its target untouched.
#include "fuzz_support.h"

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/merge_decisions.h"
#include "view/merge/merged_writer.h"
#include "view/merge/realign.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view RANGE_MESSAGE = "There was an error in file differences.\nPlease check the output file";

/// Reads a decimal number (at most 9 digits) at text[at], advancing at; 0 when none.
std::int64_t read_number(std::string_view text, std::size_t& at)
{
    std::int64_t value = 0;
    for (int digits = 0; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 9; ++digits)
        value = value * 10 + (text[at++] - '0');
    return value;
}

/// Lines of a loaded file: some empty (so that realignment has blank lines to move),
/// the others numbered.
view::LineStore make_lines(std::int64_t count, int blank_every, const char* tag)
{
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i < count; ++i)
        lines.push_back(i % blank_every == 1 ? std::string() : tag + std::to_string(i));
    return view::LineStore::from_lines(lines);
}

void load(view::FileRecord& record, std::int64_t count, int blank_every, const char* tag, const std::string& path)
{
    record = view::FileRecord {};
    record.lines = make_lines(count, blank_every, tag);
    record.line_count = record.lines->line_count();
    record.path = path;
}

view::DiffIndex table_size(const std::optional<view::DiffTable>& table)
{
    return table ? table->size() : 0;
}

/// Checks every classification of the rows of record's pane that a painting or a
/// click could ask for (the first rows, and the last ones when there are many).
void check_rows(const view::FileRecord& record, const char* pane)
{
    const view::LineNumber rows = view::display_row_count(record);
    std::vector<std::int64_t> asked;
    for (std::int64_t d = 0; d < std::min<std::int64_t>(std::int64_t(rows) + 2, 3000); ++d)
        asked.push_back(d);
    for (std::int64_t d = std::max<std::int64_t>(3000, std::int64_t(rows) - 3); d < std::int64_t(rows) + 2; ++d)
        asked.push_back(d);
    const view::DiffIndex differences = std::min(table_size(record.own_lines), table_size(record.fillers));
    for (std::int64_t d : asked) {
        if (d > INT32_MAX)
            break;
        view::RowInfo info = view::classify_row(record, static_cast<view::LineNumber>(d));
        switch (info.row_class) {
        case view::RowClass::PastEnd: break;
        case view::RowClass::Filler:
            if (info.line != -1 || info.difference < 0 || info.difference >= differences)
                fuzz::property_broken("%s row %lld: filler row of difference %d (of %d), line %d", pane,
                    static_cast<long long>(d), info.difference, differences, info.line);
            break;
        case view::RowClass::DifferenceLine:
            if (info.difference < 0 || info.difference >= differences)
                fuzz::property_broken("%s row %lld: line of difference %d (of %d)", pane, static_cast<long long>(d),
                    info.difference, differences);
            [[fallthrough]];
        case view::RowClass::CommonLine:
            if (info.line < 0 || info.line >= record.line_count)
                fuzz::property_broken(
                    "%s row %lld: shows line %d of %d", pane, static_cast<long long>(d), info.line, record.line_count);
            (void)record.lines->shown_text(info.line);
            break;
        }
    }
    for (view::DiffIndex k = 0; k < differences; ++k) {
        (void)view::difference_first_line(record, k);
        (void)view::difference_last_line(record, k);
    }
}

/// Whether writing the merged text must show the range-check message: some stretch
/// of File 1 or some picked range ends at or past the end of the file it comes from.
bool range_check_due(const view::Comparison& comparison)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    if (!file1.own_lines || !file2.own_lines)
        return false;
    const view::DiffIndex count = std::min(file1.own_lines->size(), file2.own_lines->size());
    for (view::DiffIndex k = 0; k < count; ++k) {
        if (std::int64_t(view::difference_first_line(file1, k)) - 2 >= file1.line_count)
            return true;
        const view::DiffRecord& own1 = (*file1.own_lines)[k];
        const view::DiffRecord& own2 = (*file2.own_lines)[k];
        if (own1.picked && !own1.is_none()) {
            if (std::int64_t(own1.last) - 1 >= file1.line_count)
                return true;
        } else if (own2.picked && !own2.is_none()) {
            if (std::int64_t(own2.last) - 1 >= file2.line_count)
                return true;
        }
    }
    return false;
}

/// The four tables exist together and end at the same index (every later step
/// relies on record k meaning difference k in all four).
void check_tables(const view::Comparison& comparison, const char* after)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    bool any = file1.own_lines || file1.fillers || file2.own_lines || file2.fillers;
    if (!any)
        return;
    if (!file1.own_lines || !file1.fillers || !file2.own_lines || !file2.fillers)
        fuzz::property_broken("after %s: only some of the four tables exist", after);
    if (file1.fillers->size() != file1.own_lines->size() || file2.own_lines->size() != file1.own_lines->size()
        || file2.fillers->size() != file1.own_lines->size())
        fuzz::property_broken("after %s: tables of %d, %d, %d and %d records", after, file1.own_lines->size(),
            file1.fillers->size(), file2.own_lines->size(), file2.fillers->size());
}

void run_ops(view::Comparison& comparison, std::string_view ops)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    for (std::size_t at = 0; at < ops.size();) {
        char op = ops[at++];
        std::int64_t n = read_number(ops, at);
        const view::DiffIndex differences = std::min({ table_size(file1.own_lines), table_size(file1.fillers),
            table_size(file2.own_lines), table_size(file2.fillers) });
        switch (op) {
        case 'n': view::go_to_difference(comparison, view::Direction::Next); break;
        case 'p': view::go_to_difference(comparison, view::Direction::Prev); break;
        case 'L': view::pick_all(comparison, view::Pane::Left); break;
        case 'R': view::pick_all(comparison, view::Pane::Right); break;
        case 'u': view::unselect_all(comparison); break;
        case 'r': view::realign_blank_lines(comparison); break;
        case 't': comparison.top_row = comparison.shared_top_row = static_cast<view::LineNumber>(n); break;
        case 'c': view::pick_at_row(comparison, view::Pane::Left, static_cast<view::LineNumber>(n)); break;
        case 'C': view::pick_at_row(comparison, view::Pane::Right, static_cast<view::LineNumber>(n)); break;
        case 'k':
            if (n < differences)
                view::pick_part(
                    comparison, view::Pane::Left, static_cast<view::DiffIndex>(n), view::PartKind::OwnLines);
            break;
        case 'f':
            if (n < differences)
                view::pick_part(
                    comparison, view::Pane::Right, static_cast<view::DiffIndex>(n), view::PartKind::Fillers);
            break;
        case 'w': {
            const std::string target = fuzz::scratch().file("merged.txt");
            fuzz::write_file(target, "old\n");
            fuzz::alerts().clear();
            view::write_merged_file(comparison, target);
            std::string now;
            view::DiffIndex unresolved = view::unresolved_difference_count(comparison);
            if (unresolved > 0 && fuzz::alerts().count(view::unresolved_message(unresolved)) != 1)
                fuzz::property_broken("a Write with unresolved differences was not refused");
            if (unresolved > 0 && !(fuzz::read_file(target, now) && now == "old\n"))
                fuzz::property_broken("a refused Write changed its target");
            break;
        }
        default: break;
        }
        const char name[] = { op, '\0' };
        check_tables(comparison, name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    view::Comparison comparison;
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto split = fuzz::split_input(input);
    std::string_view header = split.header;
    std::string_view text = split.body;

    std::size_t at = 0;
    std::int64_t count1 = std::min<std::int64_t>(read_number(header, at), 5000);
    while (at < header.size() && header[at] == ' ')
        ++at;
    std::int64_t count2 = std::min<std::int64_t>(read_number(header, at), 5000);
    std::string_view ops = header.substr(at);

    load(file1, count1, 4, "left ", fuzz::scratch().file("one"));
    load(file2, count2, 3, "right ", fuzz::scratch().file("two"));
    fuzz::alerts().clear();

    // fmemopen refuses an empty buffer on some libraries; one byte read as nothing.
    std::string buffer(text);
    std::FILE* stream = buffer.empty() ? std::fopen("/dev/null", "rb") : fmemopen(buffer.data(), buffer.size(), "rb");
    if (!stream)
        std::abort();
    std::optional<view::DiffTableSet> tables = view::read_engine_output(stream);
    std::fclose(stream);
    if (tables) {
        file1.own_lines = std::move(tables->own1);
        file1.fillers = std::move(tables->fill1);
        file2.own_lines = std::move(tables->own2);
        file2.fillers = std::move(tables->fill2);
    }

    check_tables(comparison, "reading");
    run_ops(comparison, ops);
    check_rows(file1, "left");
    check_rows(file2, "right");
    for (view::LineNumber top : { 0, 1, 2, file1.line_count, view::display_row_count(file1) }) {
        (void)view::find_difference_row(comparison, top, view::Direction::Next);
        (void)view::find_difference_row(comparison, top, view::Direction::Prev);
    }

    fuzz::alerts().clear();
    const bool due = range_check_due(comparison);
    char* written = nullptr;
    std::size_t written_size = 0;
    std::FILE* merged = open_memstream(&written, &written_size);
    if (!merged)
        std::abort();
    view::WriteResult status = view::write_merged_text(comparison, merged);
    std::fclose(merged);
    std::free(written);
    if (status != view::WriteResult::Written)
        fuzz::property_broken("writing to memory failed; messages %s", fuzz::alerts().joined().c_str());
    std::size_t shown = fuzz::alerts().count(RANGE_MESSAGE);
    if (shown != (due ? 1u : 0u))
        fuzz::property_broken(
            "range-check message shown %zu times, due %d; messages %s", shown, due, fuzz::alerts().joined().c_str());
    return 0;
}
