// SPDX-License-Identifier: MIT
// The overview strip's marks: against a walk over every display row on random
// pairs with random picks and conflicts, the pixel mapping's edges, and the cache.
#include "view/overview/overview.h"

#include "view/comparison/row_mapping.h"
#include "view_fixture.h"

using namespace view;

namespace {

// The slow model: each display row classified on its own, its mark raised over the
// pixels of that one row.
std::vector<OverviewMark> walked_marks(
    const Comparison& comparison, const FileRecord& record, std::int32_t height, LineNumber scale)
{
    std::vector<OverviewMark> marks(static_cast<std::size_t>(height), OverviewMark::None);
    LineNumber rows = display_row_count(record);
    for (LineNumber row = 0; row < rows; ++row) {
        RowInfo info = classify_row(record, row);
        OverviewMark mark = OverviewMark::None;
        if (info.row_class == RowClass::Filler)
            mark = (*record.fillers)[info.difference].picked ? OverviewMark::Picked : OverviewMark::Filler;
        if (info.row_class == RowClass::DifferenceLine)
            mark = (*record.own_lines)[info.difference].picked ? OverviewMark::Picked : OverviewMark::Difference;
        if (mark != OverviewMark::None && comparison.base_verdicts.applied
            && comparison.base_verdicts.verdicts[static_cast<std::size_t>(info.difference)] == BaseVerdict::Conflict) {
            const DiffTable* tables[] = { &*comparison.file1.own_lines, &*comparison.file1.fillers,
                &*comparison.file2.own_lines, &*comparison.file2.fillers };
            bool picked = false;
            for (const DiffTable* table : tables)
                picked = picked || (*table)[info.difference].picked;
            if (!picked)
                mark = OverviewMark::Conflict;
        }
        PixelSpan span = overview_span(row, row + 1, std::max(rows, scale), height);
        for (std::int32_t y = span.top; y < span.bottom; ++y)
            marks[static_cast<std::size_t>(y)] = std::max(marks[static_cast<std::size_t>(y)], mark);
    }
    return marks;
}

} // namespace

TEST_F(ViewTest, OverviewMarksMatchEveryRowWalkedOnRandomPairs)
{
    std::mt19937 random(25);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        install_comparison(random_comparison(random));
        DiffIndex count = comparison.difference_count();
        // Random picks on every table, and on every other round a base whose
        // verdicts are partly conflicts.
        for (DiffTable* table : { &*file1.own_lines, &*file1.fillers, &*file2.own_lines, &*file2.fillers })
            for (DiffIndex k = 0; k < count; ++k)
                if (random() % 4 == 0)
                    table->set_picked(k, true);
        if (round % 2) {
            comparison.base_verdicts.applied = true;
            comparison.base_verdicts.tables_generation = comparison.tables_generation;
            for (DiffIndex k = 0; k < count; ++k)
                comparison.base_verdicts.verdicts.push_back(
                    random() % 2 ? BaseVerdict::Conflict : BaseVerdict::TakeLocal);
        }
        LineNumber rows = display_row_count(file1);
        // A scale below the display rows counts as the display rows; one above
        // them draws the pair at the panes' scale.
        for (std::int32_t height : { 1, 7, 64, rows, 3 * rows + 1 }) {
            for (LineNumber scale : { 0, rows / 2, 2 * rows + 3 }) {
                SCOPED_TRACE(std::to_string(height) + " " + std::to_string(scale));
                OverviewMarks marks = overview_marks(comparison, height, scale);
                EXPECT_EQ(marks.display_rows, rows);
                EXPECT_EQ(marks.scale_rows, std::max(rows, scale));
                EXPECT_EQ(marks.left, walked_marks(comparison, file1, height, scale));
                EXPECT_EQ(marks.right, walked_marks(comparison, file2, height, scale));
            }
        }
    }
}

TEST_F(ViewTest, OverviewPixelsAndRowsMapBothWays)
{
    struct Case {
        const char* id;
        std::int64_t first, end;
        LineNumber rows;
        std::int32_t height;
        PixelSpan span;
    };
    const Case cases[] = {
        { "1.1 more pixels than rows: a row takes its share", 2, 3, 10, 100, { 20, 30 } },
        { "1.2 more rows than pixels: a row takes two pixels, clamped at the foot", 999, 1000, 1000, 10, { 9, 10 } },
        { "1.3 a run of rows: its last row takes two pixels", 0, 500, 1000, 10, { 0, 6 } },
        { "1.7 a row of many in a tall strip", 5000, 5001, 10000000, 900, { 0, 2 } },
        { "1.4 the last row of 10,000,000 in 900 pixels", 9999999, 10000000, 10000000, 900, { 899, 900 } },
        { "1.5 no rows", 0, 1, 0, 900, { 0, 0 } },
        { "1.6 no strip", 0, 1, 10, 0, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(overview_span(c.first, c.end, c.rows, c.height), c.span);
    }
    EXPECT_EQ(overview_row_at(25, 10, 100), 2);
    EXPECT_EQ(overview_row_at(-3, 10, 100), 0);
    EXPECT_EQ(overview_row_at(500, 10, 100), 9);
    EXPECT_EQ(overview_row_at(450, 10000000, 900), 5000000);
    EXPECT_EQ(overview_row_at(5, 0, 100), 0);
}

TEST_F(ViewTest, OverviewCacheHoldsUntilPicksTablesOrHeightMove)
{
    set_lines(file1, { "a", "b", "c" });
    set_lines(file2, { "a", "x", "c" });
    set_tables_from_output("2c2\n< b\n---\n> x\n");
    OverviewCache cache;
    EXPECT_EQ(cache.marks(comparison, 3).left[1], OverviewMark::Difference);
    EXPECT_EQ(cache.marks(comparison, 3).left[1], OverviewMark::Difference);
    EXPECT_EQ(cache.made(), 1u);
    // A pick shows at once; setting a flag to what it is already changes nothing.
    file1.own_lines->set_picked(0, true);
    EXPECT_EQ(cache.marks(comparison, 3).left[1], OverviewMark::Picked);
    file1.own_lines->set_picked(0, true);
    cache.marks(comparison, 3);
    EXPECT_EQ(cache.made(), 2u);
    file1.own_lines->set_picked(0, false);
    EXPECT_EQ(cache.marks(comparison, 3).left[1], OverviewMark::Difference);
    EXPECT_EQ(cache.marks(comparison, 6).left.size(), 6u);
    EXPECT_EQ(cache.marks(comparison, 6, 30).scale_rows, 30);
    // New tables of the same shape (a Diff again) are new marks.
    set_tables_from_output("1c1\n< a\n---\n> y\n");
    EXPECT_EQ(cache.marks(comparison, 6).left[0], OverviewMark::Difference);
    EXPECT_EQ(cache.marks(comparison, 6).left[2], OverviewMark::None);
    EXPECT_EQ(cache.made(), 6u);
}
