// The two loaded files: their line stores, the difference tables of the last run and
// the display state of the pane that shows each. file1 is the left pane, file2 the
// right; both live for the whole program.
#pragma once

#include "view/diff_table.h"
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

/// The text of one file split into lines. Each line is held whole, with its length,
/// without its line break; it may hold zero bytes.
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

private:
    struct Span {
        ByteCount offset;
        ByteCount length;
    };
    std::string m_text; // every line's bytes, one after the other
    std::vector<Span> m_lines; // one entry per line, in file order
};

struct FileRecord {
    LineNumber line_count = -1; // lines loaded; -1 nothing loaded yet, 0 an empty file
    std::string path; // full path of the loaded file; empty until a file is loaded
    std::optional<LineStore> lines; // the line store; absent until a file is loaded
    std::optional<DiffTable> own_lines; // this file's own lines of each difference, or none
    std::optional<DiffTable> fillers; // this pane's filler rows of each difference, or none
    std::int32_t char_width = 0; // average character width of the pane's font, pixels (pane)
    std::int32_t row_height = 0; // height of one pane row, pixels (pane)
    std::int32_t visible_columns = 0; // text columns that fit across the pane (pane)
    std::int32_t visible_rows = 0; // rows that fit, counting a partly visible last one (pane)
    std::int32_t first_column = 0; // first text column shown, horizontal scroll (pane)
    LineNumber top_row = 0; // display row at the top, 0-based; equals shared_top_row
    std::int32_t client_width = 0; // pane client width, pixels (pane)
    std::int32_t client_height = 0; // pane client height, pixels (pane)
};

/// File 1, shown in the left pane.
extern FileRecord file1;
/// File 2, shown in the right pane.
extern FileRecord file2;

/// The record a pane shows: file1 for Left, file2 for Right.
FileRecord& record_of(Pane pane);

/// Reads the file at path in text mode into a new line store. A path that cannot be
/// opened or read, or that names a directory, shows "Error opening file" and gives
/// nothing.
std::optional<LineStore> load_text_file(const std::string& path);

/// Loads path into record; on success drops the difference tables of both records and
/// puts both panes and shared_top_row at row 0. Returns 0 on success, 1 on failure
/// (already reported), with both records unchanged.
int install_file(FileRecord& record, const std::string& path);

/// Drops the four difference tables of file1 and file2.
void release_difference_tables();

/// True when file1 and file2 both hold their two difference tables: a comparison has
/// been read and not dropped since.
bool has_difference_tables();

} // namespace view
