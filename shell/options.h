// SPDX-License-Identifier: MIT
// The options the main window's menu toggles (Line numbers, Keep line ends, Changes
// in lines, Compare on open), each a value of a kind of its own, and the part of the main window's
// state that holds them. Compress spaces belongs to the comparison it steers
// (view::Comparison::compress_spaces_on).
#pragma once

#include "view/comparison/current_difference.h"
#include "view/merge/merged_writer.h"
#include "view/merge/takes.h"

namespace shell {

/// Line numbers (command 4): whether the panes prefix each file line with its
/// 1-based number.
enum class LineNumbers {
    Hidden,
    Shown,
};

/// Changes in lines (CMD_LINE_CHANGES): whether the panes fill the changed
/// characters of a line paired with a line of the other side.
enum class LineChanges {
    Hidden,
    Shown,
};

/// Compare on open (CMD_COMPARE_ON_OPEN): what a pair opened together (the command
/// line, a folder list's row) gets once both its files are in.
enum class PairOpened {
    WaitsForDiff, // nothing: it is compared when Diff is given
    Compared, // a Diff at once, as a merge handed to us (--output) always gets
};

/// Overview strip (CMD_OVERVIEW_STRIP): whether the strip of every difference's
/// mark stands beside the shared bar.
enum class OverviewStrip {
    Hidden, // the panes and the bar stand exactly as the layout formulas give them
    Shown,
};

/// Scroll sideways together (CMD_SCROLL_TOGETHER): what a horizontal request on one
/// pane (its bar, Left, Right, Home, End) moves.
enum class SidewaysScroll {
    OnePane, // the pane it was made on, as each pane's own bar always did
    Together, // both panes, to the same first column
};

/// The options, as their menu items' check marks show them.
struct ShellOptions {
    LineNumbers line_numbers = LineNumbers::Hidden; // off at start; toggled by command 4
    // Keep line ends (CMD_KEEP_LINE_ENDS): Kept while it is checked, as it is at start,
    // since CR LF after every line rewrites every line of an LF file; CrLf, the
    // classic Write, when unchecked. A fixed Write target may keep line ends
    // whatever this says (WriteTarget).
    view::MergedLineEnds write_line_ends = view::MergedLineEnds::Kept;
    LineChanges line_changes = LineChanges::Shown; // on at start; toggled by CMD_LINE_CHANGES
    PairOpened pair_opened = PairOpened::Compared; // Compare on open checked at start
    OverviewStrip overview = OverviewStrip::Shown; // shown at start; toggled by CMD_OVERVIEW_STRIP
    SidewaysScroll sideways = SidewaysScroll::Together; // checked at start
    // Go to the next conflict after a pick (CMD_NEXT_CONFLICT_AFTER_PICK): where a
    // take of the current difference leaves it. Off at start, on in a merge handed
    // to us (--output).
    view::AfterTake after_take = view::AfterTake::Stay;
};

} // namespace shell
