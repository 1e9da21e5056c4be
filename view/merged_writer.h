// The merged-output writer: the lines common to both files and, for each difference,
// the picked version, written with CR LF line ends unless a caller asks for LF; a
// non-empty target is first kept as a backup, its name with ".bak" added.
#pragma once

#include "view/comparison.h"
#include "view/file_record.h"
#include "view/line_ends.h"

#include <cstdio>
#include <string>

namespace view {

/// Whether Write keeps a non-empty target as its ".bak" backup before writing it.
enum class Backup {
    Keep, // the Write command's rule
    None, // the caller keeps its own copy of the target (git mergetool does)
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
    LineEnd end = LineEnd::CrLf);

/// Writes the merged text of comparison's file1 and file2 to stream, each line
/// followed by end; NotWritten when a write failed (reported as "Error writing file").
WriteResult write_merged_text(const Comparison& comparison, std::FILE* stream, LineEnd end = LineEnd::CrLf);

/// Writes lines from .. to (0-based, none when from > to) of lines, each followed by
/// end; NotWritten after reporting "Error writing file" at the first failure.
WriteResult write_line_range(std::FILE* stream, const LineStore& lines, LineNumber from, LineNumber to,
    LineEnd end = LineEnd::CrLf);

/// The backup path of target: its whole name with ".bak" added ("t.c" gives
/// "t.c.bak", "x.bak" gives "x.bak.bak"), so that two targets never share a backup.
std::string backup_path_for(const std::string& target);

} // namespace view
