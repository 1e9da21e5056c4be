// SPDX-License-Identifier: MIT
// The undo history over 1,000,000 differences: Pick Left and Unsel All recorded as
// steps, their undo and redo, and a take of one difference, which must cost the
// same whatever the number of differences. Prints what the history holds.
#include "bench_timer.h"
#include "tables.h"
#include "view/comparison/comparison.h"
#include "view/comparison/current_difference.h"
#include "view/comparison/history.h"
#include "view/comparison/navigation.h"
#include "view/merge/takes.h"

#include <cstdio>

int main()
{
    view::Comparison comparison;
    make_tables(comparison, 1000000);
    time_step("Pick Left, recorded, then its undo", 10, 100, [&] {
        view::pick_all(comparison, view::Pane::Left);
        view::undo_step(comparison);
    });
    view::pick_all(comparison, view::Pane::Left);
    std::printf("history after Pick Left: %zu bytes in %zu step(s)\n", comparison.history.byte_size(),
        comparison.history.undo_count());
    time_step("Unsel All, recorded, its undo and redo", 10, 150, [&] {
        view::unselect_all(comparison);
        view::undo_step(comparison);
        view::redo_step(comparison);
    });
    comparison.history.clear();
    view::set_current_difference(comparison, 500000);
    time_step("Take Left and Take Right of one difference", 1000, 0.05, [&] {
        view::take_current(comparison, view::Take::Left);
        view::take_current(comparison, view::Take::Right);
    });
    std::printf(
        "history after %zu takes: %zu bytes\n", comparison.history.undo_count(), comparison.history.byte_size());
}
