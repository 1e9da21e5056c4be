// SPDX-License-Identifier: MIT
// Blank-line realignment. The new tables are built in one pass over the differences:
// the records found in the stretch before difference k are appended, in line order,
// before difference k itself, which is what inserting them one by one just before
// the difference that ends the stretch gives, at linear cost.
//
// Invariants:
//  (1) Records stay in line order in both files.
//  (2) A realigned blank line of one file faces one filler row in the other pane, just
//      before the other side's non-blank line; a stretch's surplus rows become one
//      difference at its end with filler rows on the shorter side.
//  (3) After realignment both panes still have the same display row count, when the
//      tables align the loaded lines (a comparison of these very files).
#include "view/merge/realign.h"

#include "view/comparison/comparison.h"
#include "view/comparison/row_mapping.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <new>

namespace view {

bool is_blank_line(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) {
        switch (static_cast<unsigned char>(c)) {
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0: return true;
        default: return false;
        }
    });
}

namespace {

constexpr DiffRecord none { DIFF_NONE, DIFF_NONE, 0 };

struct TableBuilder {
    std::vector<DiffRecord> own1, fill1, own2, fill2;

    void add(DiffRecord o1, DiffRecord f1, DiffRecord o2, DiffRecord f2)
    {
        own1.push_back(o1);
        fill1.push_back(f1);
        own2.push_back(o2);
        fill2.push_back(f2);
    }
};

// A realigned range. From a correct comparison every line here is 1 or more; tables
// read from malformed output can put stretches before line 1, and a plain narrowing
// would then write -1 or -2 into a record, ending one table early (a terminator) or
// hiding a part (DIFF_NONE). Clamping to 0 .. INT32_MAX keeps every new record a
// range, so the four tables stay equal in length.
DiffRecord range(std::int64_t first, std::int64_t last)
{
    auto line
        = [](std::int64_t value) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX)); };
    return { line(first), line(last), 0 };
}

bool blank_at(const FileRecord& record, std::int64_t index)
{
    return is_blank_line(record.lines->line(static_cast<LineNumber>(index)));
}

// Whether the tables describe an alignment of the loaded lines, as a comparison of
// these files gives them: every common stretch, before, between and after the
// differences, lies inside both files and has as many lines in each. Tables read
// from malformed output or from files changed since loading need not.
[[maybe_unused]] bool stretches_pair_up(const Comparison& comparison, DiffIndex differences)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    std::int64_t s1 = 0;
    std::int64_t s2 = 0;
    for (DiffIndex k = 0; k <= differences; ++k) {
        bool trailing = k == differences;
        std::int64_t e1 = trailing ? file1.line_count - 1 : std::int64_t { difference_first_line(file1, k) } - 2;
        std::int64_t e2 = trailing ? file2.line_count - 1 : std::int64_t { difference_first_line(file2, k) } - 2;
        if (s1 > e1 + 1 || s2 > e2 + 1 || e1 >= file1.line_count || e2 >= file2.line_count || e1 - s1 != e2 - s2)
            return false;
        if (trailing)
            break;
        s1 = difference_last_line(file1, k);
        s2 = difference_last_line(file2, k);
    }
    return true;
}

// The realignment; whole_without_differences walks tables without a difference as
// one stretch of both files.
void realign(Comparison& comparison, bool whole_without_differences)
{
    if (!comparison.has_difference_tables())
        return;
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    if (!file1.lines || !file2.lines)
        return;
    auto& own1 = *file1.own_lines;
    auto& own2 = *file2.own_lines;
    if (!whole_without_differences && (own1[0].is_end() || own2[0].is_end()))
        return;
    DiffIndex differences = std::min(own1.size(), own2.size());
    std::int64_t count1 = file1.lines->line_count();
    std::int64_t count2 = file2.lines->line_count();
#ifndef NDEBUG
    // (3) holds for tables that align the loaded lines; checked only with assertions on.
    bool keeps_row_counts
        = display_row_count(file1) == display_row_count(file2) && stretches_pair_up(comparison, differences);
#endif

    try {
        TableBuilder out;
        out.own1.reserve(static_cast<std::size_t>(differences) + 1);
        std::int64_t s1 = 0;
        std::int64_t s2 = 0;
        for (DiffIndex k = 0;; ++k) {
            bool trailing = k >= differences;
            std::int64_t e1 = trailing ? count1 - 1 : std::int64_t { difference_first_line(file1, k) } - 2;
            std::int64_t e2 = trailing ? count2 - 1 : std::int64_t { difference_first_line(file2, k) } - 2;

            std::int64_t i = s1;
            std::int64_t j = s2;
            std::int64_t added1 = 0;
            std::int64_t added2 = 0;
            // The walk never leaves the loaded lines, even when the tables name lines
            // that a file no longer has.
            while (i <= e1 && j <= e2 && i >= 0 && j >= 0 && i < count1 && j < count2) {
                bool blank1 = blank_at(file1, i);
                bool blank2 = blank_at(file2, j);
                if (blank1 == blank2) {
                    ++i;
                    ++j;
                    continue;
                }
                if (blank1) {
                    out.add(range(i + 1, i + 1), none, none, range(j + 1, j + 1));
                    ++added2;
                    ++i;
                } else {
                    out.add(none, range(i + 1, i + 1), range(j + 1, j + 1), none);
                    ++added1;
                    ++j;
                }
            }

            std::int64_t rows1 = std::max<std::int64_t>(e1 - s1 + added1, -1);
            std::int64_t rows2 = std::max<std::int64_t>(e2 - s2 + added2, -1);
            std::int64_t surplus = rows1 - rows2;
            if (surplus > 0)
                out.add(range(e1 - surplus + 2, e1 + 1), none, none, range(e2 + 2, e2 + surplus + 1));
            else if (surplus < 0)
                out.add(none, range(e1 + 2, e1 - surplus + 1), range(e2 + surplus + 2, e2 + 1), none);

            if (trailing)
                break;
            out.add(own1[k], (*file1.fillers)[k], own2[k], (*file2.fillers)[k]);
            s1 = difference_last_line(file1, k);
            s2 = difference_last_line(file2, k);
        }
        DiffTable new_own1(std::move(out.own1));
        DiffTable new_fill1(std::move(out.fill1));
        DiffTable new_own2(std::move(out.own2));
        DiffTable new_fill2(std::move(out.fill2));
        file1.own_lines = std::move(new_own1);
        file1.fillers = std::move(new_fill1);
        file2.own_lines = std::move(new_own2);
        file2.fillers = std::move(new_fill2);
        ++comparison.tables_generation;
        // New differences: no step of the history and no current difference refers
        // to them (a Diff realigns before anything is picked by hand).
        comparison.current_difference = -1;
        comparison.history.clear();
        assert(comparison.tables_consistent() && "realignment keeps the four tables equal in length");
        assert((!keeps_row_counts || display_row_count(file1) == display_row_count(file2)) && "(3)");
    } catch (const std::bad_alloc&) {
        // The tables stay as the run left them: still consistent, only not realigned.
    }
}

} // namespace

void realign_blank_lines(Comparison& comparison)
{
    realign(comparison, false);
}

void realign_left_out_blank_lines(Comparison& comparison)
{
    bool without_tables = !comparison.has_difference_tables();
    if (without_tables) {
        if (!comparison.file1.lines || !comparison.file2.lines)
            return;
        comparison.file1.own_lines = DiffTable {};
        comparison.file1.fillers = DiffTable {};
        comparison.file2.own_lines = DiffTable {};
        comparison.file2.fillers = DiffTable {};
    }
    realign(comparison, true);
    if (without_tables && comparison.difference_count() == 0)
        comparison.release_difference_tables();
}

} // namespace view
