// SPDX-License-Identifier: MIT
// One comparison: File 1 and File 2 with their difference tables, the top row that
// both panes show, the Compress spaces option, and the window that shows it all.
// The main window owns one for its whole life; tests make fresh ones. The view's
// operations take the comparison they work on.
#pragma once

#include "view/comparison/diff_table.h"
#include "view/comparison/engine_call.h"
#include "view/comparison/file_record.h"
#include "view/comparison/history.h"
#include "view/comparison/window_hooks.h"
#include "view/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace view {

/// What the common base said of each difference of the last Diff
/// (resolve_differences_from_base): kept beside the tables, so that what Write waits
/// for and what the caption counts are read from the picks as they are now.
struct BaseVerdicts {
    bool applied = false; // the base was compared with both files after the last Diff
    std::vector<BaseVerdict> verdicts; // verdicts[k] of difference k of the tables they were made for
    std::uint64_t tables_generation = 0; // Comparison::tables_generation of those tables
    // The base (first file) against File 1 (second) as that Diff compared them, for
    // showing the base's version of a difference; none when the two are identical.
    bool compared_with_file1 = false; // the run was read
    std::optional<DiffTableSet> against_file1;
};

/// The state of one comparison. A fresh object is the start state: no file loaded,
/// no tables, both panes at row 0, Compress spaces off, no window attached.
///
/// Invariants ((2) and (3) are asserted through tables_consistent after every step
/// that replaces tables):
///  (1) file1.line_count and file2.line_count are the line_count() of their stores
///      once loaded, and -1 with no store.
///  (2) Either all four difference tables exist or none does.
///  (3) The four tables hold the same number of differences, and each ends with its
///      terminator: record k of every table describes difference k.
///  (4) Both panes show the same display rows: one top_row serves both.
///  (5) top_row == shared_top_row, except as said at shared_top_row.
///
/// The fields are public because every view step reads and changes them. Writers:
/// the view's operations (loading, the comparison run, realignment, Next and Prev,
/// picks), the shell's vertical scrolling (the two top rows) and its Compress spaces
/// toggle, and tests building a state.
class Comparison {
public:
    Comparison() = default;
    // A copy would share the window of the original.
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;
    Comparison(Comparison&&) = default;
    Comparison& operator=(Comparison&&) = default;

    FileRecord file1; // File 1, shown in the left pane
    FileRecord file2; // File 2, shown in the right pane
    // Display row (0-based) at the top of both panes: the row they are drawn from and
    // clicks are counted from, held once for both, so they always show the same rows.
    // 0 at start; loading a file, Next and Prev (view) and vertical scrolling (shell)
    // set it.
    LineNumber top_row = 0;
    // The shared bar's top row, which vertical scrolling computes from; 0 at start.
    // Every step that sets top_row sets it too; it differs from top_row only after a
    // vertical step that found the bar already standing at its new value: the panes
    // then stay where they are, and the next step moves them from top_row (5).
    LineNumber shared_top_row = 0;
    // Compress spaces, Off at start; toggled by the shell. When On, a Diff asks the
    // engine to ignore all white space and then realigns blank lines.
    CompressSpaces compress_spaces_on = CompressSpaces::Off;
    // Ignore case (-i), white space amount (-b) and blank lines (-B), all off at
    // start; toggled by the shell, read by the next Diff as Compress spaces is.
    IgnoreOptions ignore;
    // Counts the steps that replaced or dropped the difference tables (a Diff, a
    // realignment, a load): what is derived from the tables and the lines, such as
    // the pairing of a difference's lines, holds for one value of it. Only grows.
    std::uint64_t tables_generation = 0;
    // The common base of a merge of File 1 (LOCAL) and File 2 (REMOTE): its full
    // path, or empty for none. Given with the pair on the command line; loading
    // either file drops it, as it belongs to the pair it came with.
    std::string base_path;
    // What the base said of each difference of the last Diff; reset by a Diff and a
    // load, set by resolve_differences_from_base.
    BaseVerdicts base_verdicts;
    // Whether a Diff of the loaded pair has finished (files found identical
    // included): set when a run's result is installed, cleared by loading either
    // file. A failed or cancelled run leaves it as it was, with the tables.
    bool pair_compared = false;
    // The difference the takes act on and the panes frame, or -1 for none: an index
    // of the tables, so it lives and goes with them (none after a load, and after
    // a Diff until the Diff makes one current); Next, Prev, the conflict walk, a
    // click and the merged result's cursor set it (view/merge/current_difference.h).
    DiffIndex current_difference = -1;
    // The undo history of the picks and edits made on these tables; a load or a
    // Diff starts it afresh, with the tables.
    History history;

    /// The record a pane shows: file1 for Left, file2 for Right.
    FileRecord& record_of(Pane pane);
    const FileRecord& record_of(Pane pane) const;

    /// True when both records hold their two difference tables: a comparison has been
    /// read and not dropped since.
    bool has_difference_tables() const;
    /// The number of differences: records before the first terminator of own1 or own2;
    /// 0 without tables.
    DiffIndex difference_count() const;
    /// Drops the four difference tables, and with them the current difference and
    /// the history, whose steps refer to them.
    void release_difference_tables();
    /// Whether invariants (2) and (3) hold.
    bool tables_consistent() const;

    /// Attaches the window the comparison asks for repaints and its shared bar
    /// (borrowed, not owned); nullptr: no window, every request does nothing.
    void set_window_hooks(WindowHooks* hooks) { m_hooks = hooks; }
    WindowHooks* window_hooks() const { return m_hooks; }

    /// Replaces the engine entry of this comparison's runs and returns the previous
    /// one; nullptr restores engine::run_engine. A test seam.
    EngineEntry set_engine_entry(EngineEntry entry);
    EngineEntry engine_entry() const;

    /// The engine session of this comparison's runs: every Diff, and the base's
    /// runs after it, carry their settings over to the next one here. A run holds
    /// it while it lasts, so the comparison may go (or move) before the run's
    /// worker has ended. Runs of a const comparison carry over too: the session is
    /// the engine's, not part of what the comparison shows.
    std::shared_ptr<EngineSession> engine_session() const { return m_engine_session; }

private:
    WindowHooks* m_hooks = nullptr; // the window showing this comparison, or none
    EngineEntry m_engine_entry = nullptr; // nullptr: engine::run_engine
    std::shared_ptr<EngineSession> m_engine_session = std::make_shared<EngineSession>(); // never null but moved from
};

/// Loads path into the record of pane in comparison; once loaded, drops the
/// difference tables of both records and the base (it belonged to the pair loaded
/// before), counts the pair as not compared, and puts both panes at row 0.
LoadResult install_file(Comparison& comparison, Pane pane, const std::string& path);

/// install_file with the file already read (read_text_file): reports a failed
/// reading as install_file would.
LoadResult install_file(Comparison& comparison, Pane pane, const std::string& path, FileReading reading);

} // namespace view
