// SPDX-License-Identifier: MIT
// A loaded file: its line store and the difference tables of the last run. A
// comparison (view/comparison/comparison.h) holds two, File 1 for the left pane and File 2 for
// the right; how a pane lays them out on the screen is the shell's.
#pragma once

#include "view/comparison/diff_table.h"
#include "view/comparison/window_hooks.h"
#include "view/text/line_store.h"

#include <optional>
#include <string>

namespace view {

// The top row both panes show is the comparison's top_row, held once for both.
struct FileRecord {
    LineNumber line_count = -1; // lines loaded; -1 nothing loaded yet, 0 an empty file (install_file)
    std::string path; // full path of the loaded file; empty until a file is loaded (install_file)
    std::optional<LineStore> lines; // the line store; absent until a file is loaded (install_file)
    std::optional<DiffTable> own_lines; // this file's own lines of each difference, or none (Diff, picks)
    std::optional<DiffTable> fillers; // this pane's filler rows of each difference, or none (Diff, picks)
};

/// Whether loading a file put it in place.
enum class LoadResult {
    Loaded, // the file is in its record; tables dropped, both panes at row 0
    Failed, // already reported; the comparison is unchanged
    Cancelled, // the reading was cancelled: nothing shown, the comparison unchanged
};

/// Reads the file at path in text mode into a new line store. A path that cannot be
/// opened or read, or that names a directory, shows "Error opening file" with a
/// second line "PATH: REASON" (the system's text for the failure) and gives nothing.
/// A file that would not fit in memory shows "Not enough memory to load the file"
/// with "PATH: needs at least SIZE of memory, and SIZE can be had" (an input without
/// a size, "PATH: needs more than the SIZE of memory that can be had"); one of more
/// than MAX_LOADED_LINES lines "File too long to load" with "PATH: more than N lines".
std::optional<LineStore> load_text_file(const std::string& path);

/// The lines of reading (read_text_file of path), after showing what load_text_file
/// shows when it failed. Call on the thread that owns the error box.
std::optional<LineStore> report_reading(const std::string& path, FileReading reading);

/// Whether the record's loaded file looks binary by the engine's rule (a zero byte
/// in its first block, engine::looks_binary), as a Diff holds its bytes; false
/// before a load.
bool looks_binary(const FileRecord& record);

} // namespace view
