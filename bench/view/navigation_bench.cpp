// Next and Prev with 100,000 differences, from the far end of the table (the walk's
// worst case); the repaint is the shell's and not timed here.
#include "bench_timer.h"
#include "tables.h"
#include "view/navigation.h"
#include "view/row_mapping.h"
#include "view/view_state.h"

static void put_top(view::LineNumber row)
{
    view::file1.top_row = view::file2.top_row = view::shared_top_row = row;
}

int main()
{
    make_tables(100000);
    auto rows = view::display_row_count(view::file1);
    time_step("Next near the end", 100, 2, [&] {
        put_top(rows - 20);
        view::go_to_difference(view::Direction::Next);
    });
    time_step("Prev near the end", 100, 2, [&] {
        put_top(rows - 1);
        view::go_to_difference(view::Direction::Prev);
    });
}
