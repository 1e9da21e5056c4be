// SPDX-License-Identifier: MIT
// Classifying one page of 60 rows, as a pane's repaint does, in a comparison with
// 100,000 differences: far more than any real pair has, so the page cost stays flat.
#include "bench_timer.h"
#include "tables.h"
#include "view/comparison/row_mapping.h"

int main()
{
    view::Comparison comparison;
    make_tables(comparison, 100000);
    auto rows = view::display_row_count(comparison.file1);
    long sink = 0;
    for (auto* record : { &comparison.file1, &comparison.file2 }) {
        int page = 0;
        time_step(
            record == &comparison.file1 ? "classify 60 rows, left pane" : "classify 60 rows, right pane", 200, 1, [&] {
                view::LineNumber top = static_cast<view::LineNumber>((page++ * 7919L) % rows);
                for (view::LineNumber row = top; row < top + 60; ++row)
                    sink += view::classify_row(*record, row).difference;
            });
    }
    std::printf("rows: %d (%ld)\n", rows, sink);
}
