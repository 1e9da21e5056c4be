// SPDX-License-Identifier: MIT
// Loading both files, running the engine and reading its output back, for a pair of
// 200,000 lines with 1% of them changed: the size of a large source file or log that
// a user would still compare by eye, with the scattered edits of a revision.
#include "bench_timer.h"
#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

int main()
{
    constexpr int lines = 200000;
    auto dir = std::filesystem::temp_directory_path() / "view_bench_run";
    std::filesystem::create_directories(dir);
    std::mt19937 random(1);
    {
        std::ofstream one(dir / "one"), two(dir / "two");
        for (int i = 0; i < lines; ++i) {
            std::string line = "line " + std::to_string(i) + " of the benchmark text, with some words";
            one << line << '\n';
            two << (random() % 100 == 0 ? line + " changed" : line) << '\n';
        }
    }
    auto one = (dir / "one").string();
    auto two = (dir / "two").string();
    view::Comparison comparison;
    time_step("load, compare and read back 200,000 lines", 5, 400, [&] {
        view::install_file(comparison, view::Pane::Left, one);
        view::install_file(comparison, view::Pane::Right, two);
        view::run_comparison(comparison, comparison.file1.path, comparison.file2.path);
    });
    auto& own1 = comparison.file1.own_lines;
    std::printf("differences: %d\n", own1 ? own1->size() : 0);
    std::filesystem::remove_all(dir);
}
