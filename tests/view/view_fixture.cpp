// SPDX-License-Identifier: MIT
// Test helpers for the view.
#include "view_fixture.h"

#include <cstdio>

// Builds comparison state for tests without loading files or running the engine, and turns that
// state back into text for assertions. random_comparison makes two line lists and a matching diff
// script; install_comparison stores the lines through set_lines and hands the script to
// set_tables_from_output, which puts it through the view's own reader. picks then shows the flags
// of the resulting tables.
void set_lines(view::FileRecord& record, const std::vector<std::string>& lines, const std::string& path)
{
    record.lines = view::LineStore::from_lines(lines);
    record.line_count = record.lines->line_count();
    record.path = path;
}

void set_tables_from_output(view::Comparison& comparison, std::string_view output)
{
    // fmemopen takes a writable pointer and reads the memory in place, so the text is copied, and
    // the copy has to outlive the stream.
    std::string buffer(output);
    std::FILE* stream = ::fmemopen(buffer.data(), buffer.size(), "r");
    if (buffer.empty())
        stream = std::tmpfile();
    auto tables = view::read_engine_output(stream);
    std::fclose(stream);
    // The old tables go before the result is checked, so unreadable output leaves the comparison
    // with no tables rather than stale ones.
    comparison.release_difference_tables();
    if (!tables)
        return;
    comparison.file1.own_lines = tables->own1;
    comparison.file1.fillers = tables->fill1;
    comparison.file2.own_lines = tables->own2;
    comparison.file2.fillers = tables->fill2;
}

// A missing table gives "-" while a table with no differences gives an empty string, so picks
// keeps the two cases apart.
static std::string table_picks(const std::optional<view::DiffTable>& table)
{
    std::string result;
    if (!table)
        return "-";
    for (view::DiffIndex k = 0; k < table->size(); ++k)
        result += (*table)[k].picked ? '1' : '0';
    return result;
}

std::string picks(const view::Comparison& comparison)
{
    return table_picks(comparison.file1.own_lines) + " " + table_picks(comparison.file1.fillers) + " "
        + table_picks(comparison.file2.own_lines) + " " + table_picks(comparison.file2.fillers);
}

std::string join_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (auto& line : lines)
        text += line + "\n";
    return text;
}

// Expects a range of at least one line: 4 to 5 gives "4,5", and 4 to 4 gives just "4".
static std::string range_text(long first, long last)
{
    if (last > first)
        return std::to_string(first) + "," + std::to_string(last);
    return std::to_string(last);
}

void install_comparison(view::Comparison& target, const RandomComparison& comparison)
{
    set_lines(target.file1, comparison.lines1);
    set_lines(target.file2, comparison.lines2);
    set_tables_from_output(target, comparison.script);
}

RandomComparison random_comparison(std::mt19937& random, bool blanks)
{
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto count = [&](int maximum) { return static_cast<int>(random() % static_cast<unsigned>(maximum + 1)); };
    // Shared by text and common and raised on every call, so numbered lines from different calls
    // never match: "c1", then "L2", then "R3".
    int serial = 0;
    auto text = [&](char side) {
        ++serial;
        if (blanks && chance(25)) {
            static const char* const blank_forms[] = { "", " ", "\t", "  \t ", "\xA0" };
            return std::string(blank_forms[random() % 5]);
        }
        return std::string(1, side) + std::to_string(serial);
    };
    // A common line may carry different white space on the two sides (the engine
    // under -w pairs them); without blanks both sides are equal.
    auto common = [&]() {
        ++serial;
        if (blanks && chance(20)) {
            static const char* const blank_forms[] = { "", " ", "\t" };
            return std::pair<std::string, std::string>(blank_forms[random() % 3], blank_forms[random() % 3]);
        }
        auto line = "c" + std::to_string(serial);
        if (blanks && chance(20))
            return std::pair<std::string, std::string>(line, " " + line + "\t");
        return std::pair<std::string, std::string>(line, line);
    };

    RandomComparison result;
    int hunks = count(6);
    for (int h = 0; h <= hunks; ++h) {
        int common_lines = (h == 0 ? count(3) : 1 + count(4));
        for (int i = 0; i < common_lines; ++i) {
            auto [left, right] = common();
            result.lines1.push_back(left);
            result.lines2.push_back(right);
        }
        if (h == hunks)
            break;
        int removed = count(3);
        int added = count(3);
        // A hunk must change something, so a draw of nothing becomes one added line.
        if (removed == 0 && added == 0)
            added = 1;
        // Counts of lines before the hunk, taken before its own lines are pushed. With both 3,
        // adding two lines gives "3a4,5", removing two gives "4,5d3", and replacing one by two
        // gives "4c4,5".
        long at1 = static_cast<long>(result.lines1.size());
        long at2 = static_cast<long>(result.lines2.size());
        std::string hunk;
        if (removed == 0)
            hunk = std::to_string(at1) + "a" + range_text(at2 + 1, at2 + added) + "\n";
        else if (added == 0)
            hunk = range_text(at1 + 1, at1 + removed) + "d" + std::to_string(at2) + "\n";
        else
            hunk = range_text(at1 + 1, at1 + removed) + "c" + range_text(at2 + 1, at2 + added) + "\n";
        for (int i = 0; i < removed; ++i) {
            result.lines1.push_back(text('L'));
            hunk += "< " + result.lines1.back() + "\n";
        }
        if (removed && added)
            hunk += "---\n";
        for (int i = 0; i < added; ++i) {
            result.lines2.push_back(text('R'));
            hunk += "> " + result.lines2.back() + "\n";
        }
        result.script += hunk;
    }
    return result;
}
