// SPDX-License-Identifier: MIT
// The overview strip's marks for a strip of 900 pixels on the 1 GB pair's tables
// (10,000,000 lines a file, 0.1% changed: about 10,000 differences), and on tables of
// 1,000,000 differences over the same lines, far more than that pair has: the marks
// are made once per Diff, realignment or pick, never per repaint, and cost
// O(differences), not O(lines).
#include "bench_timer.h"
#include "view/overview/overview.h"

#include <cstdio>

namespace {

// Tables of differences changes (one line against two), additions (two lines) and
// deletions (one line) in turn, evenly spread over lines lines of File 1.
void make_spread_tables(view::Comparison& comparison, view::LineNumber lines, int differences)
{
    view::DiffTable own1, fill1, own2, fill2;
    view::LineNumber step = lines / differences;
    view::LineNumber shift = 0; // File 2's lines minus File 1's so far
    for (int k = 0; k < differences; ++k) {
        view::LineNumber at = k * step + step / 2; // File 1's line (1-based) the difference starts at
        switch (k % 3) {
        case 0: // at c at+shift, at+shift+1: the filler block stands before File 1's line
            own1.set(k, at, at);
            fill1.set(k, at, at);
            own2.set(k, at + shift, at + shift + 1);
            fill2.set(k, view::DIFF_NONE, view::DIFF_NONE);
            shift += 1;
            break;
        case 1: // two lines added after line at
            own1.set(k, view::DIFF_NONE, view::DIFF_NONE);
            fill1.set(k, at + 1, at + 2);
            own2.set(k, at + shift + 1, at + shift + 2);
            fill2.set(k, view::DIFF_NONE, view::DIFF_NONE);
            shift += 2;
            break;
        case 2: // line at deleted
            own1.set(k, at, at);
            fill1.set(k, view::DIFF_NONE, view::DIFF_NONE);
            own2.set(k, view::DIFF_NONE, view::DIFF_NONE);
            fill2.set(k, at + shift, at + shift);
            shift -= 1;
            break;
        }
    }
    comparison.file1.line_count = lines;
    comparison.file2.line_count = lines + shift;
    comparison.file1.own_lines = std::move(own1);
    comparison.file1.fillers = std::move(fill1);
    comparison.file2.own_lines = std::move(own2);
    comparison.file2.fillers = std::move(fill2);
}

} // namespace

int main()
{
    constexpr view::LineNumber LINES = 10'000'000;
    constexpr std::int32_t HEIGHT = 900;
    for (int differences : { 10'000, 1'000'000 }) {
        view::Comparison comparison;
        make_spread_tables(comparison, LINES, differences);
        long sink = 0;
        char label[96];
        std::snprintf(label, sizeof label, "marks of %d differences, 10,000,000 lines, %d pixels", differences, HEIGHT);
        time_step(label, 20, 16, [&] {
            view::OverviewMarks marks = view::overview_marks(comparison, HEIGHT);
            sink += static_cast<long>(marks.left[HEIGHT / 2]) + static_cast<long>(marks.right[HEIGHT - 1]);
        });
        // A pick makes the cached marks anew; a repaint without one takes them as they are.
        view::OverviewCache cache;
        view::DiffIndex k = 0;
        std::snprintf(label, sizeof label, "cached marks after one pick, %d differences", differences);
        time_step(label, 20, 16, [&] {
            comparison.file1.fillers->set_picked(k, !(*comparison.file1.fillers)[k].picked);
            k = (k + 7) % differences;
            sink += static_cast<long>(cache.marks(comparison, HEIGHT).left[0]);
        });
        std::snprintf(label, sizeof label, "cached marks, nothing changed, %d differences", differences);
        time_step(label, 20, 16, [&] { sink += static_cast<long>(cache.marks(comparison, HEIGHT).left[0]); });
        std::printf("(%ld)\n", sink);
    }
}
