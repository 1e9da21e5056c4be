// A loaded file: its line store and the difference tables of the last run. A
// comparison (view/comparison.h) holds two, File 1 for the left pane and File 2 for
// the right; how a pane lays them out on the screen is the shell's.
#pragma once

#include "view/diff_table.h"
#include "view/line_ends.h"
#include "view/window_hooks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// Line and display-row numbers; 0- or 1-based as each use says.
using LineNumber = std::int32_t;
/// Byte counts and offsets into texts.
using ByteCount = std::int64_t;

/// Where a line's carriage returns stood in the file's bytes (the store drops them).
struct LineCarriageReturns {
    bool at_end = false; // one stood last in the line: before its line feed, or at the file's end
    bool inside = false; // one stood anywhere else in the line
};

/// The text of one file split into lines. Each line is held whole, with its length,
/// without its line break; it may hold zero bytes. What the dropped carriage returns
/// said is kept beside the lines: where they stood in each line, and the file's line end.
class LineStore {
public:
    LineStore() = default;
    /// Splits file bytes read in text mode: carriage returns are dropped, each line
    /// feed ends a line, and a last line without a line feed is a line too (empty
    /// when it held only carriage returns). A Ctrl-Z (26) is an ordinary byte. So
    /// the store holds as many lines as the engine counts in the same bytes.
    static LineStore from_file_bytes(std::string_view bytes);
    /// A store holding exactly these lines (as already split).
    static LineStore from_lines(const std::vector<std::string>& lines);

    LineNumber line_count() const { return static_cast<LineNumber>(m_lines.size()); }
    /// Line index (0-based, below line_count()), whole, zero bytes included.
    std::string_view line(LineNumber index) const;
    /// Line index up to its first zero byte: what a pane shows.
    std::string_view shown_text(LineNumber index) const;
    /// Where line index (0-based, below line_count()) held carriage returns in the
    /// file's bytes; none for a store made from_lines.
    LineCarriageReturns carriage_returns(LineNumber index) const;
    /// The line end of the file's bytes (detect_line_end); nothing for a store made
    /// from_lines, or bytes without a line feed.
    std::optional<LineEnd> line_end() const { return m_line_end; }

private:
    struct Span {
        ByteCount offset;
        ByteCount length;
    };
    std::string m_text; // every line's bytes, one after the other
    std::vector<Span> m_lines; // one entry per line, in file order
    // Per line, CR_AT_END and CR_INSIDE bits (file_record.cpp); empty when the bytes
    // held no carriage return, else one entry per line.
    std::vector<std::uint8_t> m_carriage_returns;
    std::optional<LineEnd> m_line_end; // detect_line_end of the bytes (from_file_bytes)
};

// The top row both panes show is the comparison's top_row, held once for both.
struct FileRecord {
    LineNumber line_count = -1; // lines loaded; -1 nothing loaded yet, 0 an empty file (install_file)
    std::string path; // full path of the loaded file; empty until a file is loaded (install_file)
    std::optional<LineStore> lines; // the line store; absent until a file is loaded (install_file)
    std::optional<DiffTable> own_lines; // this file's own lines of each difference, or none (Diff, picks)
    std::optional<DiffTable> fillers; // this pane's filler rows of each difference, or none (Diff, picks)
};

class Comparison;

/// Whether loading a file put it in place.
enum class LoadResult {
    Loaded, // the file is in its record; tables dropped, both panes at row 0
    Failed, // already reported; the comparison is unchanged
};

/// Reads the file at path in text mode into a new line store. A path that cannot be
/// opened or read, or that names a directory, shows "Error opening file" with a
/// second line "PATH: REASON" (the system's text for the failure) and gives nothing.
std::optional<LineStore> load_text_file(const std::string& path);

/// Loads path into the record of pane in comparison; once loaded, drops the
/// difference tables of both records and puts both panes at row 0.
LoadResult install_file(Comparison& comparison, Pane pane, const std::string& path);

} // namespace view
