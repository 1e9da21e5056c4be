// SPDX-License-Identifier: MIT
// The text of one loaded file: its bytes held once, as read, laid out as the
// engine's held texts want them, with a compact index of where each line starts. A
// pane reads its lines from here; a Diff hands the same bytes to the engine.
#pragma once

#include "view/text/line_ends.h"
#include "view/text/text_columns.h"
#include "view/types.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// Bytes after a file's bytes in FileBytes: a line feed, then zero bytes. The
/// engine's held texts need the line feed and 8 zero bytes; the rest lets a
/// 16-byte load that starts at or before the line feed stay inside the buffer.
inline constexpr ByteCount FILE_BYTES_PADDING = 32;

/// A file's bytes as loaded: data()[0, size()) are the file's, data()[size()] is a
/// line feed and the FILE_BYTES_PADDING - 1 bytes after it are zero. Never changes
/// once made, so any thread may read it while a holder keeps it alive.
class FileBytes {
public:
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    const char* data() const { return m_data; }
    ByteCount size() const { return m_size; }

private:
    friend class TextReader;
    friend struct LoadedText;
    FileBytes() = default;
    char* m_data = nullptr; // malloc'd, size + FILE_BYTES_PADDING bytes
    ByteCount m_size = 0; // the file's bytes, padding not included
};

/// Where a line's carriage returns stood in the file's bytes (the store drops them).
struct LineCarriageReturns {
    bool at_end = false; // one stood last in the line: before its line feed, or at the file's end
    bool inside = false; // one stood anywhere else in the line
};

struct LoadedText;

/// The text of one file split into lines. Each line is held whole, with its length,
/// without its line break; it may hold zero bytes. What the dropped carriage returns
/// said is kept beside the lines: where they stood in each line, and the file's line end.
/// A store is a handle: copies share one immutable text.
class LineStore {
public:
    LineStore();
    /// Splits file bytes read in text mode: carriage returns are dropped, each line
    /// feed ends a line, and a last line without a line feed is a line too (empty
    /// when it held only carriage returns). A Ctrl-Z (26) is an ordinary byte. So
    /// the store holds as many lines as the engine counts in the same bytes.
    static LineStore from_file_bytes(std::string_view bytes);
    /// A store holding exactly these lines (as already split), carriage returns and
    /// line feeds inside them included; its bytes are the lines, each followed by a
    /// line feed.
    static LineStore from_lines(const std::vector<std::string>& lines);

    LineNumber line_count() const;
    /// Line index (0-based, below line_count()), whole, zero bytes included.
    std::string_view line(LineNumber index) const;
    /// Line index (0-based, below line_count()) exactly as it stands in the bytes,
    /// its carriage returns and its line feed included; a last line without a line
    /// feed ends without one. A view of the store's bytes, not a copy; for a store
    /// made from_lines, the line as given and its line feed.
    std::string_view raw_line(LineNumber index) const;
    /// Line index up to its first zero byte.
    std::string_view shown_text(LineNumber index) const;
    /// Line index as a pane draws it: its bytes with its zero bytes and the carriage
    /// returns inside it, without its line end (the line feed, and a carriage return
    /// just before it or at the file's end). A view of the store's bytes; for a
    /// store made from_lines, the line as given.
    std::string_view drawn_text(LineNumber index) const;
    /// Where line index (0-based, below line_count()) held carriage returns in the
    /// file's bytes; none for a store made from_lines.
    LineCarriageReturns carriage_returns(LineNumber index) const;
    /// The first line at or after from whose text is not a slice of the bytes (a
    /// line that held a carriage return before its last byte, held without them;
    /// in a store made from_lines, a line holding one); line_count() when none.
    LineNumber next_line_held_apart(LineNumber from) const;
    /// The line end of the file's bytes (detect_line_end); nothing for a store made
    /// from_lines, or bytes without a line feed.
    std::optional<LineEnd> line_end() const;
    /// The widest line in character columns (line_width of drawn_text), found once
    /// when the store was made; 0 when empty.
    std::int64_t widest_line() const;
    /// The bytes the lines were split from, kept alive for as long as the holder
    /// wants them, whatever becomes of this store.
    std::shared_ptr<const FileBytes> bytes() const;

private:
    friend class TextReader;
    explicit LineStore(std::shared_ptr<const LoadedText> text);
    std::shared_ptr<const LoadedText> m_text; // never null
};

class MemoryBudget;

/// The most lines a loaded file may have. A pane's display rows are its file's
/// lines and the filler rows that stand for the other file's lines, numbered in 32
/// bits like the lines: each file gets half of their range. (The engine numbers
/// more, so any pair that loads can be compared.)
inline constexpr LineNumber MAX_LOADED_LINES = std::numeric_limits<LineNumber>::max() / 2;

/// Why a reading gave no lines though no system call failed.
enum class ReadRefusal {
    None, // lines were read, or FileReading::error says why there are none
    TooLarge, // the file needs more memory than the load may take
    TooManyLines, // the file has more lines than the limit
    Cancelled, // the reading was asked to stop
};

/// What reading a file gave: its lines, or why there are none.
struct FileReading {
    std::optional<LineStore> lines; // the file's lines; none on a failure
    int error = 0; // the system's error number when lines is none; 0 when memory ran out or a refusal says why
    ReadRefusal refusal = ReadRefusal::None;
    ByteCount needed
        = 0; // TooLarge: bytes the file needed at least, 0 when not known; TooManyLines: lines it has at least
    ByteCount limit = 0; // TooLarge: bytes the load could have; TooManyLines: the most lines
};

/// What a reading is told and tells while it runs; every member may be left as it is.
struct ReadControl {
    /// Once set, the reading stops within milliseconds (Cancelled), also while a
    /// pipe waits for its writer.
    const std::atomic<bool>* cancel_request = nullptr;
    /// Bytes read so far, added to as they come (for a progress display).
    std::atomic<ByteCount>* bytes_read = nullptr;
    /// The memory the reading may hold (shared with the loads beside it); null: a
    /// budget of its own, measured when it starts.
    MemoryBudget* budget = nullptr;
    /// The most lines the file may have (a test seam).
    LineNumber line_limit = MAX_LOADED_LINES;
};

/// Reads the file at path in text mode into a new line store: the bytes straight
/// into one buffer, split as they arrive. A regular file is read to its end even
/// when it grows meanwhile; a pipe or device to its end of file. A FIFO is opened
/// without waiting for a writer; the reading then waits for its data, or for the
/// writer to come and go. A directory fails with EISDIR. Refuses a file that would
/// hold more than the budget or have more lines than the limit, freeing what it
/// read. Reports nothing, so any thread may call it.
FileReading read_text_file(const std::string& path, const ReadControl& control = {});

/// The widest line of the store in columns, each line as a pane draws it (its
/// drawn_text: zero bytes and inner carriage returns included): the end of a pane's
/// horizontal range. 0 for an empty store.
/// Found when the store was made, so it costs nothing here.
Column max_line_width(const LineStore& lines);

} // namespace view
