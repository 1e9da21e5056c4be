// SPDX-License-Identifier: MIT
// Next and Prev with 100,000 differences, from the far end of the table (the walk's
// worst case); the repaint is the shell's and not timed here.
#include "bench_timer.h"
#include "tables.h"
#include "view/comparison/comparison.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"

static void put_top(view::Comparison& comparison, view::LineNumber row)
{
    comparison.top_row = comparison.shared_top_row = row;
}

int main()
{
    view::Comparison comparison;
    make_tables(comparison, 100000);
    auto rows = view::display_row_count(comparison.file1);
    time_step("Next near the end", 100, 2, [&] {
        put_top(comparison, rows - 20);
        view::go_to_difference(comparison, view::Direction::Next);
    });
    time_step("Prev near the end", 100, 2, [&] {
        put_top(comparison, rows - 1);
        view::go_to_difference(comparison, view::Direction::Prev);
    });
}
