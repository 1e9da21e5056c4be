// SPDX-License-Identifier: MIT
// Difference tables and the comparison run: the engine is run in-process on the two
// loaded files, its normal-format output is read back into four tables (own lines
// and filler rows of each file), and record k of every table describes difference k.
#pragma once

#include "view/comparison/window_hooks.h"
#include "view/types.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// Marker in first and last: the terminator; a table ends at its first such record.
inline constexpr std::int32_t DIFF_END = -1;
/// Marker in first and last: this file has no part of this kind in this difference.
inline constexpr std::int32_t DIFF_NONE = -2;

struct DiffRecord {
    std::int32_t first = DIFF_END; // first line of the range, 1-based in this file, or a marker
    std::int32_t last = DIFF_END; // last line of the range (inclusive), 1-based, or a marker
    std::uint16_t picked = 0; // 0 or 1: whether the user picked this part of the difference

    bool is_end() const { return first == DIFF_END; }
    bool is_none() const { return first == DIFF_NONE; }
    bool operator==(const DiffRecord&) const = default;
};

/// What a position searched for in a table counts (DiffTable::first_reaching).
enum class PositionKind {
    Line, // a 1-based line of the file: records are compared by last alone
    DisplayRow, // a 1-based display row: the rows of the real records before each count too
};

/// A table of difference records ended by a terminator. Records past the terminator
/// read as terminators. The table caches the cumulative filler-row sums the row
/// mapping needs and rebuilds them lazily after a range changes.
class DiffTable {
public:
    DiffTable() = default;
    /// A table holding records (up to the first terminator among them).
    explicit DiffTable(std::vector<DiffRecord> records);

    /// Index of the terminator: the number of records before it.
    DiffIndex size() const;
    /// Record k; any k >= 0 past the stored records reads as a terminator.
    const DiffRecord& operator[](DiffIndex k) const;
    /// Sets first and last of record k (keeping its picked flag), growing the table
    /// with terminators as needed.
    void set(DiffIndex k, std::int32_t first, std::int32_t last);
    /// Sets or clears the picked flag of record k; k must be a stored record.
    void set_picked(DiffIndex k, bool picked);
    /// How many times set_picked changed a flag of this table: what is derived from
    /// the picks holds while it stays (a copy starts from the original's count).
    std::uint64_t pick_changes() const { return m_pick_changes; }
    /// All stored records, terminator included.
    const std::vector<DiffRecord>& records() const { return m_records; }

    /// S(k): the number of rows of the real (not DIFF_NONE) records before k, for k up
    /// to size(); rows of a record are last - first + 1.
    std::int64_t rows_before(DiffIndex k) const;

    /// Row-mapping search (see row_mapping.h): the index of the first real record
    /// before the terminator for which S + last >= position (S summed as rows_before
    /// for a display row, else 0), or size() when none; walking records from 0 gives
    /// the same answer.
    DiffIndex first_reaching(std::int64_t position, PositionKind kind) const;
    /// The index of the first real record before the terminator whose first is
    /// above line, or size() when none: of a fillers table, the first block that
    /// stands after line (1-based). Walking records from 0 gives the same answer.
    DiffIndex first_starting_after(std::int64_t line) const;

private:
    void rebuild_cache() const;

    std::vector<DiffRecord> m_records = std::vector<DiffRecord>(1); // always ends with a terminator
    std::uint64_t m_pick_changes = 0; // flags set_picked changed; only grows

    // Lazily rebuilt view of the records before the terminator.
    mutable bool m_cache_valid = false;
    mutable DiffIndex m_size = 0;
    mutable std::vector<std::int64_t> m_rows_before; // S(k) for k = 0 .. m_size
    mutable std::vector<DiffIndex> m_real; // indexes of the real records, ascending
    mutable bool m_last_ascending = true; // last of real records never decreases
    mutable bool m_sum_ascending = true; // S + last of real records never decreases
    mutable bool m_first_ascending = true; // first of real records never decreases
};

/// The four tables of one comparison; own1/fill1 belong to file1, own2/fill2 to file2.
struct DiffTableSet {
    DiffTable own1;
    DiffTable fill1;
    DiffTable own2;
    DiffTable fill2;
};

class Comparison;

/// The Compress spaces option of a comparison: how its Diff treats white space.
enum class CompressSpaces {
    Off, // every byte counts
    On, // the engine ignores all white space (-w); the blank lines are realigned after it
};

/// The engine's ignore options a comparison's Diff passes beside Compress spaces,
/// each off at start. They change which lines count as equal, never the lines the
/// panes show or the merged file holds: a Write takes every line as its file has it.
struct IgnoreOptions {
    bool letter_case = false; // -i: ASCII letters compare without case
    bool space_amount = false; // -b: a run of blanks counts as one, blanks at a line's end as none
    bool blank_lines = false; // -B: hunks of empty lines alone are not differences (the view realigns them)
    bool any() const { return letter_case || space_amount || blank_lines; }
    bool operator==(const IgnoreOptions&) const = default;
};

/// The search a Diff's engine makes.
enum class Search {
    Exact, // the shortest change list
    CostLimited, // --fast: a correct change list, possibly with larger differences
};

/// Whether a comparison run read the engine's result.
enum class RunResult {
    Compared, // the tables (or none, for identical files) are the engine's result
    Failed, // reported; the previous tables stay
    Cancelled, // a DiffRun cancelled before its end: nothing changed, nothing shown
};

/// Runs comparison's engine entry on path1 and path2 as they are on disk, through a
/// private temporary file (with -w when its Compress spaces is on), and installs
/// the resulting tables in its file1 and file2 (none when the files are identical),
/// repainting both panes. The run alone: it realigns nothing and consults no base
/// (run_diff in diff_run.h makes the whole Diff). On a failure that leaves no
/// output ("tempnam: can't create file name ", "Could not open temporary file")
/// the previous tables stay.
RunResult run_comparison(Comparison& comparison, const std::string& path1, const std::string& path2);

/// What one engine run gave back.
struct EngineReading {
    bool read = false; // the output was read whole; false after a reported failure
    std::optional<DiffTableSet> tables; // none when the files are identical
};

/// The engine run of run_comparison (same flags, same private temporary output,
/// same reports) without installing anything: the tables of path1 against path2.
EngineReading read_comparison(const Comparison& comparison, const std::string& path1, const std::string& path2);

/// Reads the engine's normal-format output from stream to its end, as written (no
/// text-mode translation). Returns the four tables, or nothing when the output holds
/// the identical-files verdict.
std::optional<DiffTableSet> read_engine_output(std::FILE* stream);

/// Fill record k of all four tables from one command line ("5a6,8", "10d9",
/// "3,5c3,6"); picked flags are left as they are.
void parse_add_command(std::string_view line, DiffIndex k, DiffTableSet& tables);
void parse_delete_command(std::string_view line, DiffIndex k, DiffTableSet& tables);
void parse_change_command(std::string_view line, DiffIndex k, DiffTableSet& tables);

/// Stores the two tables (either may be absent) in the pane's record of comparison
/// and has the whole pane repainted, background included.
void set_difference_tables(
    Comparison& comparison, std::optional<DiffTable> own_lines, std::optional<DiffTable> fillers, Pane pane);

} // namespace view
