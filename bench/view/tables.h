// SPDX-License-Identifier: MIT
// Difference tables for the benchmarks: generated engine output read back as a run
// would read it.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"

#include <cstdio>
#include <string>
#include <vector>

/// Tables of `differences` alternating changes, additions and deletions with two
/// common lines between them, stored in comparison's file1 and file2 with matching
/// line stores.
inline void make_tables(view::Comparison& comparison, int differences)
{
    std::string output;
    std::vector<std::string> lines1, lines2;
    for (int k = 0; k < differences; ++k) {
        lines1.push_back("common");
        lines2.push_back("common");
        lines1.push_back("common");
        lines2.push_back("common");
        long at1 = static_cast<long>(lines1.size()), at2 = static_cast<long>(lines2.size());
        switch (k % 3) {
        case 0:
            output += std::to_string(at1 + 1) + "," + std::to_string(at1 + 2) + "c" + std::to_string(at2 + 1) + "\n";
            lines1.insert(lines1.end(), { "left", "left" });
            lines2.push_back("right");
            break;
        case 1:
            output += std::to_string(at1) + "a" + std::to_string(at2 + 1) + "," + std::to_string(at2 + 3) + "\n";
            lines2.insert(lines2.end(), { "right", "right", "right" });
            break;
        case 2:
            output += std::to_string(at1 + 1) + "d" + std::to_string(at2) + "\n";
            lines1.push_back("left");
            break;
        }
    }
    std::FILE* stream = ::fmemopen(output.data(), output.size(), "r");
    auto tables = view::read_engine_output(stream);
    std::fclose(stream);
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    file1.lines = view::LineStore::from_lines(lines1);
    file1.line_count = file1.lines->line_count();
    file2.lines = view::LineStore::from_lines(lines2);
    file2.line_count = file2.lines->line_count();
    file1.own_lines = tables->own1;
    file1.fillers = tables->fill1;
    file2.own_lines = tables->own2;
    file2.fillers = tables->fill2;
}
