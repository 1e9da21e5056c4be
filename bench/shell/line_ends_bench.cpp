// SPDX-License-Identifier: MIT
// Benchmark: what the caption's line-end finding costs. Loading a 200,000-line file
// with LF and with CR LF line ends (the load keeps where carriage returns stood), and
// the finding after a Diff of the two: every line is a difference, the case in which
// it reads every line on both sides. 200,000 lines is the size of the view's other
// large-pair benchmarks.
#include "../view/bench_timer.h"
#include "shell/caption.h"
#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main()
{
    constexpr int lines = 200000;
    auto dir = std::filesystem::temp_directory_path() / "line_ends_bench";
    std::filesystem::create_directories(dir);
    {
        std::ofstream unix_file(dir / "lf", std::ios::binary), dos_file(dir / "crlf", std::ios::binary);
        for (int i = 0; i < lines; ++i) {
            std::string line = "line " + std::to_string(i) + " of the benchmark text, with some words";
            unix_file << line << '\n';
            dos_file << line << "\r\n";
        }
    }
    auto lf = (dir / "lf").string();
    auto crlf = (dir / "crlf").string();
    view::Comparison comparison;
    time_step("load 200,000 lines, LF", 10, 50, [&] { view::install_file(comparison, view::Pane::Left, lf); });
    time_step("load 200,000 lines, CR LF", 10, 50, [&] { view::install_file(comparison, view::Pane::Right, crlf); });
    view::run_comparison(comparison, lf, crlf);
    shell::LineEnds found = shell::LineEnds::Other;
    time_step(
        "line-end finding, 200,000 paired lines", 20, 10, [&] { found = shell::line_end_difference(comparison); });
    std::printf("differences: %d, only line ends: %s\n",
        comparison.file1.own_lines ? comparison.file1.own_lines->size() : 0,
        found == shell::LineEnds::File2UsesCrLf ? "yes, File 2 uses CR LF" : "no");
    std::filesystem::remove_all(dir);
}
