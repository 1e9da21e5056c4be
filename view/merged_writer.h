// The merged-output writer: the lines common to both files and, for each difference,
// the picked version, written with CR LF line ends; a non-empty target is first kept
// as a backup with the extension "bak".
#pragma once

#include "view/file_record.h"

#include <cstdio>
#include <string>

namespace view {

/// Write: writes the merged text to target, reporting every refusal and failure with
/// show_alert. Before any Diff (no tables) it copies File 1's file to target instead,
/// or does nothing when target is File 1's or File 2's own file. Changes no view state.
void write_merged_file(const std::string& target);

/// Writes the merged text of file1 and file2 to stream. Returns 0 on success, 1 when a
/// write failed (reported as "Error writing file").
int write_merged_text(std::FILE* stream);

/// Writes lines from .. to (0-based, none when from > to) of lines, each followed by
/// CR LF. Returns 0, or 1 after reporting "Error writing file" at the first failure.
int write_line_range(std::FILE* stream, const LineStore& lines, LineNumber from, LineNumber to);

/// The backup path of target: its extension replaced by "bak" (added when it has
/// none); a target whose extension is already "bak" gets a second ".bak".
std::string backup_path_for(const std::string& target);

} // namespace view
