// SPDX-License-Identifier: MIT
// Find steps on the 4,000,000-line pair of generate_pair (193 MB a file, the pair
// the window's speed is promised on): each step's worst cases, a pattern found in
// neither pane (both files read once through, the wrap included) and a match
// near the end of the right file found from the top, as literals and as regular
// expressions, with the options; the same pair with CR LF line ends; how soon a
// cancelled step on a worker ends; what taking the panes' text for a step and
// finding the row of the match gone to cost on the window's thread; and the marks
// of one painted page of 60 rows, on the pair and on a page whose first row is a
// 1 MB line.
//
//   find_bench [FILE0 FILE1]   (default: generate_pair 4000000 into a temp folder)
#include "bench_timer.h"
#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/row_mapping.h"
#include "view/find/find.h"
#include "view/find/find_run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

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
    case view::FindOutcome::NotFound: return "no match";
    case view::FindOutcome::Cancelled: return "cancelled";
    case view::FindOutcome::Found: break;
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
bool write_crlf(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        out << line << "\r\n";
    return bool(out);
}

// The text of a line near the end of the right file, with the characters an
// extended expression reads as operators escaped when as_expression is set.
std::string far_text(const view::Comparison& comparison, bool as_expression)
{
    auto& right = *comparison.file2.lines;
    std::string line(right.line(right.line_count() / 100 * 95));
    line.erase(0, line.find_first_not_of(' '));
    if (!as_expression)
        return line;
    std::string escaped;
    for (char c : line) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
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
    time_find("literal, a line 95% down the right file", text, far_text(comparison, false), literal);
    time_find("literal, a common word (first match near)", text, "value", literal, view::Direction::Next, 50);
    time_find("regex, in neither pane", text, "needle_[0-9]+_absent", regex);
    time_find("regex, match case, in neither pane", text, "needle_[0-9]+_absent", regex_case);
    time_find("regex, whole word, in neither pane", text, "needle_[0-9]+_absent",
        { .whole_word = true, .regular_expression = true });
    time_find("regex, a line 95% down the right file", text, far_text(comparison, true), regex);
    time_find("regex, two alternatives, in neither pane", text, "alpha_absent|omega_[0-9]+", regex);
    time_find("regex needing common bytes, in neither pane", text, "^x.*q$", regex_case);
    time_find("regex needing no bytes, in neither pane", text, "[0-9]{7}", regex_case);
    time_find("the same, case folded", text, "[0-9]{7}", regex);
    time_find("regex matching empty text (^$)", text, "^$", regex);
}

// How soon a step on a worker ends once cancelled in the middle of a long search:
// from the cancel to the answer, as Escape waits for it.
void time_cancel(const view::Comparison& comparison)
{
    view::FindPattern pattern("[0-9]{7}", { .regular_expression = true });
    auto text = view::FindText::of(comparison);
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        auto run = view::FindRun::start(text, pattern, view::point_before_row(0), view::Direction::Next);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 10 * i));
        auto start = std::chrono::steady_clock::now();
        run->cancel();
        if (run->result().outcome != view::FindOutcome::Cancelled)
            std::printf("    the step ended before its cancel\n");
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-48s min %9.3f ms  max %9.3f ms  avg %9.3f ms  (budget %g ms)\n", "cancel a step on its worker",
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
        sum / static_cast<double>(times.size()), STEP_BUDGET_MS);
}

// The marks of one page of 60 rows of both panes, as a repaint asks for them: the
// matches of its rows, each line's turned into columns.
void time_page(const char* name, const view::Comparison& comparison, view::LineNumber top, const std::string& text,
    view::FindOptions options)
{
    view::FindPattern pattern(text, options);
    std::size_t marks = 0;
    time_step(name, 200, 5, [&] {
        marks = 0;
        for (view::Pane pane : { view::Pane::Left, view::Pane::Right }) {
            auto& record = comparison.record_of(pane);
            auto matches = view::matches_in_rows(comparison, pane, pattern, top, top + PAGE_ROWS);
            std::vector<view::MatchSpan> spans;
            for (std::size_t i = 0; i < matches.size(); ++i) {
                spans.push_back(matches[i].bytes);
                if (i + 1 < matches.size() && matches[i + 1].line == matches[i].line)
                    continue;
                marks += view::match_columns(record.lines->shown_text(matches[i].line), spans).size();
                spans.clear();
            }
        }
    });
    std::printf("    %zu marks\n", marks);
}

// A page whose first row is a 1 MB line on each side (the longest row a user
// loads) and 59 short rows.
void time_megabyte_page()
{
    std::mt19937 random(25);
    static const char* const words[]
        = { "alpha", "beta", "gamma", "delta", "node", "value", "(", ")", ", ", " ", "; " };
    std::string bytes;
    while (bytes.size() < (1u << 20))
        bytes += words[random() % std::size(words)];
    bytes += "\n";
    for (int i = 1; i < PAGE_ROWS; ++i)
        bytes += "    common_line(" + std::to_string(i) + "); // node\n";
    view::Comparison comparison;
    for (view::Pane pane : { view::Pane::Left, view::Pane::Right }) {
        auto& record = comparison.record_of(pane);
        record.lines = view::LineStore::from_file_bytes(bytes);
        record.line_count = record.lines->line_count();
    }
    time_page("page with a 1 MB row, literal found nowhere", comparison, 0, "needle", {});
    time_page("page with a 1 MB row, literal found often", comparison, 0, "node", {});
    time_page(
        "page with a 1 MB row, regex found often", comparison, 0, "(alpha|beta)gamma", { .regular_expression = true });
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
    std::size_t held = 0;
    time_step("take both panes' text (FindText::of)", 50, 1,
        [&] { held += view::FindText::of(comparison).left.fillers->size(); });
    // The window's other cost before a step: the row the match gone to stands in now.
    {
        auto text = view::FindText::of(comparison);
        view::LineNumber far_line = comparison.file2.line_count / 100 * 95;
        time_step("the row of the match gone to (point_at)", 50, 1,
            [&] { held += static_cast<std::size_t>(view::point_at(text, view::Pane::Right, far_line, 0).row); });
    }
    time_steps(comparison, "LF line ends:");
    auto middle = view::display_row_count(comparison.file1) / 2;
    time_page("marks of a page of 60 rows, literal", comparison, middle, "value", {});
    time_page("marks of a page of 60 rows, regex", comparison, middle, "value_[0-9]+", { .regular_expression = true });
    time_megabyte_page();
    time_cancel(comparison);

    // The same pair with CR LF line ends: regions holding a carriage return are
    // searched by an expression in a copy without them.
    std::string crlf0 = (dir / "a_crlf").string(), crlf1 = (dir / "b_crlf").string();
    view::Comparison crlf;
    if (!write_crlf(path0, crlf0) || !write_crlf(path1, crlf1) || !load_pair(crlf, crlf0, crlf1))
        return 2;
    std::filesystem::remove(crlf0);
    std::filesystem::remove(crlf1);
    time_steps(crlf, "CR LF line ends:");
    if (argc <= 2)
        std::filesystem::remove_all(dir);
    return 0;
}
