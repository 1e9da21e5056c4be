// SPDX-License-Identifier: MIT
// Highlighting the changes in lines on one page of 60 rows, as a pane's repaint
// will: pair the lines of every difference on the page, compare each pair, turn the
// changed bytes into columns and lay out the cells of every row of both panes.
// Inputs: the 200,000-line source-like pair of generate_pair (1% of the lines
// changed in short runs: the realistic case, a page holds one or two differences),
// and a page holding a pair of 1 MB lines (the worst single row a user can load),
// changed in three ways, a pair of 5 MB lines of one long word with one character
// changed, and a page of 60 long lines with many changes each (the
// token search at its limits on every row). Also the widest line of 200,000 lines, the range of a
// pane's horizontal bar, once ASCII and once all multi-byte characters.
//
//   line_changes_bench [FILE0 FILE1]   (default: generate_pair 200000 into a temp folder)
#include "bench_timer.h"
#include "engine/engine.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/text/line_changes.h"
#include "view/text/text_columns.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr view::LineNumber PAGE_ROWS = 60;
constexpr view::Column PAGE_COLUMNS = 160;

// One difference's lines, 0-based, in each file.
struct Difference {
    view::LineNumber left_first, left_count;
    view::LineNumber right_first, right_count;
};

view::LineStore read_store(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return view::LineStore::from_file_bytes(bytes.str());
}

std::vector<Difference> compare(const std::string& path0, const std::string& path1, const std::string& output)
{
    std::vector<std::string> arguments { "diff", "-a", "-o", output, path0, path1 };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    engine::BetweenRuns session;
    engine::run_engine(static_cast<int>(argv.size()), argv.data(), session);
    std::FILE* stream = std::fopen(output.c_str(), "r");
    auto tables = view::read_engine_output(stream);
    std::fclose(stream);
    std::vector<Difference> differences;
    if (!tables)
        return differences;
    for (view::DiffIndex k = 0; k < tables->own1.size(); ++k) {
        auto& left = tables->own1[k];
        auto& right = tables->own2[k];
        Difference difference { 0, 0, 0, 0 };
        if (!left.is_none())
            difference.left_first = left.first - 1, difference.left_count = left.last - left.first + 1;
        if (!right.is_none())
            difference.right_first = right.first - 1, difference.right_count = right.last - right.first + 1;
        differences.push_back(difference);
    }
    return differences;
}

std::vector<std::string_view> lines_of(const view::LineStore& store, view::LineNumber first, view::LineNumber count)
{
    std::vector<std::string_view> lines;
    for (view::LineNumber i = first; i < first + count && i < store.line_count(); ++i)
        lines.push_back(store.shown_text(i));
    return lines;
}

// The work of one page: every difference that starts on it paired and compared, the
// changes as columns, and the cells of every row of both panes from first_column.
long highlight_page(const view::LineStore& left, const view::LineStore& right,
    const std::vector<Difference>& differences, std::size_t first_difference, view::Column first_column)
{
    long sink = 0;
    view::LineNumber page_end = differences[first_difference].left_first + PAGE_ROWS;
    for (std::size_t k = first_difference; k < differences.size() && differences[k].left_first < page_end; ++k) {
        auto& difference = differences[k];
        auto left_lines = lines_of(left, difference.left_first, difference.left_count);
        auto right_lines = lines_of(right, difference.right_first, difference.right_count);
        for (auto pair : view::pair_lines(left_lines, right_lines)) {
            auto left_line = left_lines[static_cast<std::size_t>(pair.left)];
            auto right_line = right_lines[static_cast<std::size_t>(pair.right)];
            auto changes = view::changes_in_pair(left_line, right_line);
            sink += static_cast<long>(view::span_columns(left_line, changes.left).size());
            sink += static_cast<long>(view::span_columns(right_line, changes.right).size());
        }
    }
    auto top_left = differences[first_difference].left_first;
    auto top_right = differences[first_difference].right_first;
    for (view::LineNumber row = 0; row < PAGE_ROWS; ++row) {
        if (top_left + row < left.line_count())
            sink += static_cast<long>(
                view::visible_cells(left.shown_text(top_left + row), first_column, PAGE_COLUMNS).size());
        if (top_right + row < right.line_count())
            sink += static_cast<long>(
                view::visible_cells(right.shown_text(top_right + row), first_column, PAGE_COLUMNS).size());
    }
    return sink;
}

std::string megabyte_of_words(std::mt19937& random)
{
    static const char* const words[]
        = { "alpha", "beta", "gamma", "delta", "node", "value", "(", ")", ", ", " ", "; " };
    std::string text;
    while (text.size() < (1u << 20))
        text += words[random() % std::size(words)];
    return text;
}

// A page of 59 short lines and, on its first row, a pair of 1 MB lines.
void time_megabyte_page(
    const char* name, const std::string& left_line, const std::string& right_line, view::Column first_column)
{
    std::vector<std::string> left { left_line }, right { right_line };
    for (int i = 1; i < PAGE_ROWS; ++i) {
        left.push_back("    common_line(" + std::to_string(i) + ");");
        right.push_back(left.back());
    }
    auto left_store = view::LineStore::from_lines(left), right_store = view::LineStore::from_lines(right);
    std::vector<Difference> differences { { 0, 1, 0, 1 } };
    long sink = 0;
    time_step(name, 50, 5, [&] { sink += highlight_page(left_store, right_store, differences, 0, first_column); });
    auto changes = view::changes_in_pair(left_line, right_line);
    std::printf("    spans %zu / %zu%s (%ld)\n", changes.left.size(), changes.right.size(),
        changes.whole_lines ? ", whole lines" : "", sink);
}

} // namespace

int main(int argc, char** argv)
{
    auto dir = std::filesystem::temp_directory_path() / "view_bench_line_changes";
    std::filesystem::create_directories(dir);
    std::string path0 = argc > 2 ? argv[1] : (dir / "a200000").string();
    std::string path1 = argc > 2 ? argv[2] : (dir / "b200000").string();
    if (argc <= 2) {
        std::string command = std::string(GENERATE_PAIR) + " 200000 " + path0 + " " + path1;
        if (std::system(command.c_str()) != 0)
            return 2;
    }
    auto left = read_store(path0), right = read_store(path1);
    auto differences = compare(path0, path1, (dir / "output").string());
    std::printf("%d and %d lines, %zu differences\n", left.line_count(), right.line_count(), differences.size());
    if (differences.empty())
        return 2;

    // Pages at 200 differences spread over the file, each timed on its own.
    long sink = 0;
    std::size_t page = 0;
    time_step("highlight a page of 60 rows, 200,000-line pair", 200, 5, [&] {
        std::size_t k = (page++ % 200) * differences.size() / 200;
        sink += highlight_page(left, right, differences, k, 0);
    });

    std::mt19937 random(5);
    std::string words = megabyte_of_words(random);
    std::string other = megabyte_of_words(random);
    time_megabyte_page("page with 1 MB lines, one word changed",
        words.substr(0, 500000) + " needle " + words.substr(500000),
        words.substr(0, 500000) + " thread " + words.substr(500000), 0);
    time_megabyte_page("  same, scrolled to column 1,000,000",
        words.substr(0, 500000) + " needle " + words.substr(500000),
        words.substr(0, 500000) + " thread " + words.substr(500000), 1000000);
    time_megabyte_page(
        "page with 1 MB lines, changed near both ends", "(begin " + words + " end)", "(start " + words + " stop)", 0);
    time_megabyte_page("page with 1 MB lines, nothing in common", words, other, 0);

    // A 5 MB line of hex digits (a data dump: one run of word characters) with one
    // digit changed in the middle: the word rule must not widen the change to the
    // whole run, nor the cost grow with it.
    {
        std::mt19937 digits(22);
        std::string hex;
        hex.reserve(5u << 20);
        while (hex.size() < (5u << 20))
            hex += "0123456789abcdef"[digits() % 16];
        std::string changed = hex;
        changed[hex.size() / 2] = hex[hex.size() / 2] == '0' ? '1' : '0';
        time_megabyte_page("page with 5 MB hex lines, one digit changed", hex, changed, 0);
    }

    // The costly page: one difference of 60 pairs of 2 KB lines with every fifth word
    // changed into another word of the same few, so that no token can be left out of
    // the search and every pair runs it to about 120 edits.
    {
        static const char* const names[] = { "alpha", "beta", "gamma", "delta", "node", "value", "entry" };
        std::vector<std::string> left_lines, right_lines;
        for (int i = 0; i < PAGE_ROWS; ++i) {
            std::string one, two;
            for (int word = 0; one.size() < 2048; ++word) {
                std::string name = names[random() % std::size(names)];
                one += name + " ";
                two += (word % 5 == 4 ? std::string(names[random() % std::size(names)]) : name) + " ";
            }
            left_lines.push_back(one);
            right_lines.push_back(two);
        }
        auto left_store = view::LineStore::from_lines(left_lines),
             right_store = view::LineStore::from_lines(right_lines);
        std::vector<Difference> one_difference { { 0, PAGE_ROWS, 0, PAGE_ROWS } };
        time_step("page of 60 changed 2 KB lines, a word in five", 50, 5,
            [&] { sink += highlight_page(left_store, right_store, one_difference, 0, 0); });
    }

    // The other costly page: 60 pairs of 4 KB lines changed near both ends, so that
    // the two middles together are as long as the token search takes.
    {
        std::vector<std::string> left_lines, right_lines;
        for (int i = 0; i < PAGE_ROWS; ++i) {
            std::string body = words.substr(static_cast<std::size_t>(i) * 4096, 4000);
            left_lines.push_back("(begin " + body + " end)");
            right_lines.push_back("(start " + body + " stop)");
        }
        auto left_store = view::LineStore::from_lines(left_lines),
             right_store = view::LineStore::from_lines(right_lines);
        std::vector<Difference> one_difference { { 0, PAGE_ROWS, 0, PAGE_ROWS } };
        time_step("page of 60 4 KB lines changed near both ends", 50, 5,
            [&] { sink += highlight_page(left_store, right_store, one_difference, 0, 0); });
    }

    // Pairing one large difference (a block of 10,000 lines rewritten): done once per
    // difference and kept by the pane, not per repaint; past the optimal pairing's
    // table, so the walk with its look-ahead.
    {
        std::vector<std::string> block_left, block_right;
        for (int i = 0; i < 10000; ++i) {
            block_left.push_back("    entry_" + std::to_string(i) + " = table[" + std::to_string(i * 7 % 1000) + "];");
            block_right.push_back(i % 3 ? block_left.back() + " // checked" : "    // note " + std::to_string(i));
        }
        std::vector<std::string_view> left_views(block_left.begin(), block_left.end());
        std::vector<std::string_view> right_views(block_right.begin(), block_right.end());
        time_step("pair a difference of 10,000 x 10,000 lines", 10, 50,
            [&] { sink += static_cast<long>(view::pair_lines(left_views, right_views).size()); });
    }

    time_step("widest line of 200,000 lines (ASCII)", 20, 20, [&] { sink += view::max_line_width(left); });
    std::vector<std::string> wide_lines;
    for (int i = 0; i < 200000; ++i)
        wide_lines.push_back(
            "\xd0\xb7\xd0\xbd\xd0\xb0\xd1\x87\xd0\xb5\xd0\xbd\xd0\xb8\xd0\xb5 = \xe5\x80\xbc(\xe6\x97\xa5\xe6\x9c\xac, "
            + std::to_string(i) + "); // caf\xc3\xa9 \xf0\x9f\x98\x80");
    auto wide_store = view::LineStore::from_lines(wide_lines);
    time_step("widest line of 200,000 lines (multi-byte)", 20, 20, [&] { sink += view::max_line_width(wide_store); });
    std::printf("(%ld)\n", sink);
    std::filesystem::remove_all(dir);
}
