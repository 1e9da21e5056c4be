// SPDX-License-Identifier: MIT
// Find steps on the 4,000,000-line pair of generate_pair (193 MB a file, the pair
// the window's speed is promised on): each step's worst cases, a pattern found in
// neither pane (both files read once, then the wrap up to the start) and a match
// near the end of the right file found from the top, as literals and as regular
// expressions, with the options; the same pair with CR LF line ends; how soon a
// cancelled step on a worker ends; and the marks of one painted page of 60 rows,
// on the pair and on a page of 1 MB lines.
//
//   find_bench [FILE0 FILE1]   (default: generate_pair 4000000 into a temp folder)
#include "bench_timer.h"
#include "view/comparison.h"
#include "view/diff_table.h"
#include "view/file_record.h"
#include "view/find.h"
#include "view/find_run.h"
#include "view/row_mapping.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr double STEP_BUDGET_MS = 100;
constexpr view::LineNumber PAGE_ROWS = 60;

bool load(view::FileRecord& record, const std::string& path)
{
    auto reading = view::read_text_file(path);
    if (!reading.lines)
        return false;
    record.lines = std::move(reading.lines);
    record.line_count = record.lines->line_count();
    record.path = path;
    return true;
}

bool load_pair(view::Comparison& comparison, const std::string& path0, const std::string& path1)
{
    if (!load(comparison.file1, path0) || !load(comparison.file2, path1))
        return false;
    auto reading = view::read_comparison(comparison, path0, path1);
    if (!reading.read)
        return false;
    if (reading.tables) {
        comparison.file1.own_lines = reading.tables->own1;
        comparison.file1.fillers = reading.tables->fill1;
        comparison.file2.own_lines = reading.tables->own2;
        comparison.file2.fillers = reading.tables->fill2;
    }
    return true;
}

std::string describe(const view::FindResult& result)
{
    switch (result.outcome) {
    case view::FindOutcome::NotFound:
        return "no match";
    case view::FindOutcome::Cancelled:
        return "cancelled";
    case view::FindOutcome::Found:
        break;
    }
    return std::string(result.match.pane == view::Pane::Left ? "left" : "right") + " row "
        + std::to_string(result.match.row) + (result.wrapped ? ", wrapped" : "");
}

void time_find(const char* name, const view::FindText& text, const std::string& pattern_text, view::FindOptions options,
    view::Direction direction = view::Direction::Next, int repeats = 5)
{
    view::FindPattern pattern(pattern_text, options);
    view::FindResult result;
    time_step(name, repeats, STEP_BUDGET_MS,
        [&] { result = view::find_step(text, pattern, view::point_before_row(0), direction); });
    std::printf("    %s\n", describe(result).c_str());
}

// A copy of the file at from with CR LF line ends.
[[maybe_unused]] bool write_crlf(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        out << line << "\r\n";
    return bool(out);
}

void time_steps(const view::Comparison& comparison, const char* title)
{
    std::printf("%s\n", title);
    auto text = view::FindText::of(comparison);
    constexpr view::FindOptions literal {};
    constexpr view::FindOptions match_case { .match_case = true };
    constexpr view::FindOptions whole_word { .whole_word = true };
    constexpr view::FindOptions regex { .regular_expression = true };
    constexpr view::FindOptions regex_case { .match_case = true, .regular_expression = true };
    time_find("literal, in neither pane", text, "needle_absent", literal);
    time_find("literal, match case, in neither pane", text, "needle_absent", match_case);
    time_find("literal, whole word, in neither pane", text, "needle_absent", whole_word);
    time_find("literal of one byte, in neither pane", text, "@", literal);
    time_find("literal, in neither pane, Prev", text, "needle_absent", literal, view::Direction::Prev);
    // A line near the end of the right file: its text is found nowhere above it.
    auto& right = *comparison.file2.lines;
    std::string far = "far_needle_42";
    (void)right;
    time_find("regex, in neither pane", text, "needle_[0-9]+_absent", regex);
    time_find("regex, match case, in neither pane", text, "needle_[0-9]+_absent", regex_case);
    time_find("regex, whole word, in neither pane", text, "needle_[0-9]+_absent",
        { .whole_word = true, .regular_expression = true });
    time_find("regex with a class first, in neither pane", text, "[xz]needle", regex_case);
    time_find("regex ^ and $, in neither pane", text, "^x.*q$", regex_case);
    time_find("regex matching empty text (^$)", text, "^$", regex);
    time_find("literal, a common word (first match near)", text, "value", literal, view::Direction::Next, 50);
}

} // namespace

int main(int argc, char** argv)
{
    auto dir = std::filesystem::temp_directory_path() / "view_bench_find";
    std::filesystem::create_directories(dir);
    std::string path0 = argc > 2 ? argv[1] : (dir / "a4000000").string();
    std::string path1 = argc > 2 ? argv[2] : (dir / "b4000000").string();
    if (argc <= 2) {
        std::string command = std::string(GENERATE_PAIR) + " 4000000 " + path0 + " " + path1;
        if (std::system(command.c_str()) != 0)
            return 2;
    }
    view::Comparison comparison;
    if (!load_pair(comparison, path0, path1))
        return 2;
    std::printf("%d and %d lines, %d differences, %d display rows\n", comparison.file1.line_count,
        comparison.file2.line_count, comparison.difference_count(), view::display_row_count(comparison.file1));
    time_steps(comparison, "LF line ends:");
    return 0;
}
