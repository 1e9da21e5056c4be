// SPDX-License-Identifier: MIT
// The overview strip's marks: every difference of a comparison placed at its
// display rows in a strip of a given height, one column per file, in the colours of
// the panes (its lines, its filler rows, its picked parts) and conflicts apart; and
// the mapping between the strip's pixels and display rows that clicks use.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"

#include <cstdint>
#include <vector>

namespace view {

/// What one pixel row of one column of the strip shows. Where several parts of
/// differences meet one pixel, the highest kind wins: an open conflict before an
/// unpicked line, before an unpicked filler row, before a picked part.
enum class OverviewMark : std::uint8_t {
    None, // no difference here
    Picked, // a part picked on this side (the panes' cyan)
    Filler, // filler rows of an unpicked part (yellow)
    Difference, // lines of an unpicked part (green)
    Conflict, // a difference the base could not decide and nothing is picked of
};

/// The marks of a strip of height pixel rows: left and right hold one mark per
/// pixel row (0 at the top) for File 1's and File 2's side.
struct OverviewMarks {
    std::int32_t height = 0; // pixel rows
    LineNumber display_rows = 0; // the display row count of the comparison's panes
    LineNumber scale_rows = 0; // the rows the height stands for: at least display_rows
    std::vector<OverviewMark> left; // height marks
    std::vector<OverviewMark> right; // height marks
};

/// The fewest pixel rows a display row's mark covers: a one-line difference in a
/// long file stays in sight.
inline constexpr std::int32_t MIN_MARK_PIXELS = 2;

/// The pixel rows [top, bottom) that display rows [first, end) (first < end) cover
/// in a strip of height pixels for rows display rows: row r begins at r * height /
/// rows and covers at least MIN_MARK_PIXELS pixels; clamped into the strip.
struct PixelSpan {
    std::int32_t top;
    std::int32_t bottom;
    bool operator==(const PixelSpan&) const = default;
};
PixelSpan overview_span(std::int64_t first, std::int64_t end, LineNumber rows, std::int32_t height);

/// The display row at pixel row y of a strip of height pixels for rows display
/// rows: y * rows / height rounded down, clamped to 0 .. rows - 1 (0 for no rows),
/// so a pixel's row lies inside or just above the rows it shows.
LineNumber overview_row_at(std::int32_t y, LineNumber rows, std::int32_t height);

/// The marks of comparison in a strip of height pixels (0 or less: none) that
/// stands for scale_rows rows, or for the display rows when they are more (a pair
/// shorter than the panes is drawn at the panes' scale), made in one pass over the
/// differences: O(differences + height), whatever the line count. Without tables
/// every mark is None.
OverviewMarks overview_marks(const Comparison& comparison, std::int32_t height, LineNumber scale_rows = 0);

/// The marks of the last strip asked for, kept while nothing they show changed.
/// They hold for one tables_generation (a Diff, a realignment, a load), one count
/// of pick changes of the four tables (every pick, Unsel All and a base's picks go
/// through DiffTable::set_picked, which counts), one state of the base verdicts, and
/// one height and scale: a lookup after any of them moved makes them afresh.
class OverviewCache {
public:
    const OverviewMarks& marks(const Comparison& comparison, std::int32_t height, LineNumber scale_rows = 0);
    /// How many times marks were made (a test seam).
    std::uint64_t made() const { return m_made; }

private:
    struct Key {
        std::uint64_t tables_generation = 0;
        std::uint64_t pick_changes = 0;
        bool base_applied = false;
        std::uint64_t verdicts_generation = 0;
        std::int32_t height = -1;
        LineNumber display_rows = -1;
        LineNumber scale_rows = -1;
        bool has_tables = false;
        bool operator==(const Key&) const = default;
    };
    static Key key_of(const Comparison& comparison, std::int32_t height, LineNumber scale_rows);

    Key m_key; // what m_marks were made for; height -1: nothing yet
    OverviewMarks m_marks;
    std::uint64_t m_made = 0;
};

} // namespace view
