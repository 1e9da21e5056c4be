// SPDX-License-Identifier: MIT
// The input file record (one per operand of a comparison) and the input pair, with
// the identity fields the file-pair driver fills and the analysis fields that line
// reading and the difference computation fill. Also the character class table.
#pragma once

#include "engine/run_state.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace engine {

/// Byte classes: 0 control, 1 graphic or newline, 2 blank-like.
enum : unsigned char { CHAR_CONTROL = 0, CHAR_GRAPHIC = 1, CHAR_BLANK = 2 };
/// The character class table, indexed by byte value.
extern const std::array<unsigned char, 256> character_class;

/// Bytes kept inside the buffer after every terminated text, so that a word-at-a-time
/// loop may read a whole word that starts before the text's end. Zero when the engine
/// wrote them; held bytes may have their newline there (see terminate_text).
inline constexpr ByteCount TEXT_PADDING = 8;
static_assert(HELD_TEXT_PADDING >= 1 + TEXT_PADDING, "held bytes end without the padding a text needs");

/// InputFile::descriptor when no descriptor is open: the file is absent and counts
/// as empty (inside the two-file run), or has been closed (after it).
inline constexpr int DESCRIPTOR_ABSENT = -1;
/// InputFile::descriptor before the driver has opened the file.
inline constexpr int DESCRIPTOR_NOT_OPENED = -2;
/// InputFile::descriptor of an operand whose bytes the caller holds (InputFile::held):
/// nothing is opened, read or closed for it.
inline constexpr int DESCRIPTOR_HELD = -3;

/// The first byte of each line of a text, kept as offsets from the text's start:
/// four bytes a line for texts up to narrow_limit (the run's, 4 GiB - 1 unless a
/// test lowers it: RunTestOptions), eight beyond.
class LineStarts {
public:
    /// Empties the table and makes room for capacity entries of a text at base of
    /// text_size bytes. The caller charges bytes_needed.
    void prepare(const char* base, ByteCount text_size, std::size_t capacity, ByteCount narrow_limit)
    {
        m_base = base;
        m_wide = text_size > narrow_limit;
        m_narrow.clear();
        m_wide_offsets.clear();
        if (m_wide)
            m_wide_offsets.reserve(capacity);
        else
            m_narrow.reserve(capacity);
    }
    /// Bytes that prepare reserves for these sizes.
    static std::size_t bytes_needed(ByteCount text_size, std::size_t capacity, ByteCount narrow_limit)
    {
        return capacity * (text_size > narrow_limit ? sizeof(std::uint64_t) : sizeof(std::uint32_t));
    }
    /// Appends p, which lies in [base, base + text_size].
    void push_back(const char* p)
    {
        if (m_wide)
            m_wide_offsets.push_back(std::uint64_t(p - m_base));
        else
            m_narrow.push_back(std::uint32_t(p - m_base));
    }
    const char* operator[](std::size_t index) const
    {
        return m_base + (m_wide ? m_wide_offsets[index] : m_narrow[index]);
    }
    /// Asks the cache for entry index ahead of its use.
    void prefetch(std::size_t index) const
    {
        if (m_wide)
            __builtin_prefetch(m_wide_offsets.data() + index);
        else
            __builtin_prefetch(m_narrow.data() + index);
    }
    std::size_t size() const { return m_wide ? m_wide_offsets.size() : m_narrow.size(); }
    bool empty() const { return size() == 0; }

private:
    const char* m_base = nullptr; // the text the offsets count from
    bool m_wide = false; // the offsets are in m_wide_offsets
    std::vector<std::uint32_t> m_narrow;
    std::vector<std::uint64_t> m_wide_offsets;
};

/// One operand of a comparison, owned by the driver's compare_operands for one pair.
/// Who changes what: the driver fills the identity fields, opens descriptor and
/// closes it after the two-file run; load_pair (line_reading.h) fills the text and
/// line fields; compute_differences fills the analysis fields; compare_two_files
/// releases everything but the identity fields before it returns.
struct InputFile {
    // ---- Identity, filled by the driver ----
    int descriptor = DESCRIPTOR_NOT_OPENED; // or DESCRIPTOR_ABSENT, _HELD, 0 stdin, else an open fd
    std::string name; // used in messages and verdict lines
    struct stat status { }; // from stat/fstat, or made up for held bytes; zeroed before the query
    bool is_directory = false;
    /// The caller's bytes standing in for the file (descriptor DESCRIPTOR_HELD), or
    /// no bytes. Borrowed for the run; never written.
    HeldText held;

    // ---- Text, filled by read_first_block / read_remaining / terminate_text ----
    /// The buffer the engine read the file into; null when the text is file 0's
    /// (one descriptor for both) or the held bytes. Only an owned text is written.
    std::unique_ptr<char[]> owned_text;
    const char* text = nullptr; // the text: owned_text, file 0's, or held.bytes
    ByteCount text_capacity = 0; // bytes readable at text (text, newline, padding)
    ByteCount text_size = 0; // bytes held, with a newline appended by terminate_text
    bool read_failed = false; // a read failed: the text must not be used
    bool appended_newline = false; // last line had no newline, one was appended, -B off

    // ---- Lines, filled by trim_common_ends / classify_lines ----
    /// For each hashed line its first byte in text, then one guard entry (the end of
    /// the last hashed line).
    LineStarts line_starts;
    LineIndex line_origin = 0; // always 0
    LineIndex hashed_lines = 0; // lines between the common head and the common tail
    LineIndex recorded_lines = 0; // line_starts entries before the guard; == hashed_lines
    LineIndex line_capacity = 0; // entries reserved in line_starts and line_classes
    const char* head_limit = nullptr; // first byte after the common head
    LineIndex head_lines = 0; // lines in the common head
    const char* tail_start = nullptr; // first byte of the common tail
    std::vector<ClassNumber> line_classes; // class of each hashed line (its key while classified)
    ClassNumber class_limit = 0; // one more than the highest class of the pair

    // ---- Analysis, filled by compute_differences ----
    std::vector<ClassNumber> kept_classes; // classes of the lines that take part in the search
    std::vector<char> kept_marks; // per kept line: 1 when the search changed it
    LineIndex kept_count = 0;
    /// One byte per hashed line, 1 when deleted (file 0) or inserted (file 1); points
    /// into InputPair::change_mark_block so that index -1 and hashed_lines are 0.
    char* change_marks = nullptr;

    /// Releases every analysis table and the text (identity fields stay).
    void release_analysis();
};

/// The two files of one comparison: file[0] is the first operand (printed with "<").
struct InputPair {
    InputFile file[2];
    /// guard, file 0's marks, guard, guard, file 1's marks, guard.
    std::vector<char> change_mark_block;
};

} // namespace engine
