// SPDX-License-Identifier: MIT
// Realigning a 200,000-line pair with 50,000 blank lines facing text: the worst a
// user's white-space-only reformatting of a large file would give.
#include "bench_timer.h"
#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/merge/realign.h"

#include <cstdio>
#include <string>
#include <vector>

int main()
{
    constexpr int lines = 200000;
    std::vector<std::string> lines1, lines2;
    for (int i = 0; i < lines; ++i) {
        lines1.push_back(i % 4 == 1 ? "" : "text " + std::to_string(i));
        lines2.push_back("text " + std::to_string(i));
    }
    // One difference every 100 lines, so that the stretches are many and short.
    std::string output;
    for (int at = 100; at < lines; at += 100)
        output += std::to_string(at) + "c" + std::to_string(at) + "\n";

    view::Comparison comparison;
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    file1.lines = view::LineStore::from_lines(lines1);
    file1.line_count = lines;
    file2.lines = view::LineStore::from_lines(lines2);
    file2.line_count = lines;
    std::FILE* stream = ::fmemopen(output.data(), output.size(), "r");
    auto tables = view::read_engine_output(stream);
    std::fclose(stream);

    time_step("realign 200,000 lines, 50,000 blank mismatches", 10, 100, [&] {
        file1.own_lines = tables->own1;
        file1.fillers = tables->fill1;
        file2.own_lines = tables->own2;
        file2.fillers = tables->fill2;
        view::realign_blank_lines(comparison);
    });
    std::printf("differences after: %d\n", file1.own_lines->size());
}
