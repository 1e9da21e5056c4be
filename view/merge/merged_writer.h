// SPDX-License-Identifier: MIT
// The merged-output writer: the lines common to both files and, for each difference,
// the picked version, each line as it stands in its file or ended with CR LF; a
// non-empty target is first kept as a backup, its name with ".bak" added.
#pragma once

#include "view/comparison/comparison.h"
#include "view/comparison/file_record.h"
#include "view/text/line_ends.h"

#include <cstdio>
#include <functional>
#include <string>

namespace view {

/// Whether Write keeps a non-empty target as its ".bak" backup before writing it.
enum class Backup {
    Keep, // the Write command's rule
    None, // the caller keeps its own copy of the target (git mergetool does)
};

/// How the lines of the merged file end.
enum class MergedLineEnds {
    Kept, // each line exactly as it stands in its file; a line break that must be
    // added (after an unended last line that is not written last) follows
    // merged_line_end of File 1 and File 2
    CrLf, // each line's text, carriage returns dropped, then CR LF: Write's own rule
};

/// What a write left behind.
enum class WriteResult {
    Written, // the destination holds the text asked for
    NotWritten, // refused or failed (reported), or nothing to write there
};

/// Write: writes the merged text of comparison to target, reporting every refusal
/// and failure with show_alert. Before any Diff (no tables) it copies File 1's file
/// to target instead, or does nothing when target is File 1's or File 2's own file.
/// Changes nothing in comparison. Written when target now holds the merged text (or
/// File 1's copy, or is File 1's own file); NotWritten after a refusal or failure,
/// or when target is File 2's file. The merged text is written beside target and
/// renamed over it only when complete (see file_replace.h): a failure leaves target
/// and its backup as they were.
WriteResult write_merged_file(const Comparison& comparison, const std::string& target, Backup backup = Backup::Keep,
    MergedLineEnds ends = MergedLineEnds::CrLf);

/// Writes the merged text of comparison's file1 and file2 to stream, its lines
/// ended as ends says; NotWritten when a write failed, with errno saying why (the
/// caller reports it: it knows the path).
WriteResult write_merged_text(
    const Comparison& comparison, std::FILE* stream, MergedLineEnds ends = MergedLineEnds::CrLf);

/// Replaces target whole with what write puts on its stream (WriteResult::Written,
/// or NotWritten with errno saying why), keeping a backup when backup says so:
/// "Unable to merge files" when the writing failed. Written only when target was
/// replaced; a failure leaves target and its backup as they were.
WriteResult replace_with_merged(
    const std::string& target, Backup backup, const std::function<WriteResult(std::FILE*)>& write);

/// The merged text's stream and line-end rule, carried from one range of lines to
/// the next.
struct MergedOutput {
    std::FILE* stream; // where the lines go
    MergedLineEnds ends; // how they end
    LineEnd added_break = LineEnd::Lf; // Kept: the break put after an unended line that is not the last
    bool break_due = false; // Kept: the last line written had no line feed of its own
};

/// Writes lines from .. to (0-based, none when from > to) of lines to output;
/// NotWritten at the first failed write, with errno saying why.
WriteResult write_line_range(MergedOutput& output, const LineStore& lines, LineNumber from, LineNumber to);

/// The backup path of target: its whole name with ".bak" added ("t.c" gives
/// "t.c.bak", "x.bak" gives "x.bak.bak"), so that two targets never share a backup.
std::string backup_path_for(const std::string& target);

} // namespace view
