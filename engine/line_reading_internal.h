// SPDX-License-Identifier: MIT
// Working state of line classification, shared by the line-reading sources and
// their tests: the class table and its buckets, which live for one load_pair.
#pragma once

#include "engine/input_file.h"

#include <cstdint>
#include <vector>

namespace engine {

/// The hashes of one line: the 16-bit rotating hash, and a key that extends it with
/// a second, 32-bit rotating hash so that inputs with millions of distinct lines
/// still spread over their buckets.
struct LineKey {
    std::uint16_t hash = 0; // h = rotl16(h, 7) + byte, over the filtered bytes
    std::uint64_t wide = 0; // (second hash << 16) | hash
};

/// The 32 bits of a line's LineKey::wide that the class table keeps and buckets by:
/// both halves folded together. Equal lines have equal keys; unequal lines that
/// share one only cost a comparison more.
inline std::uint32_t class_key(std::uint64_t wide)
{
    return std::uint32_t(wide ^ (wide >> 32));
}

/// One class of equal lines: twelve bytes, for a pair may have a class a line.
struct ClassEntry {
    ClassNumber chain_next = 0; // next class in the same bucket; 0 ends the chain
    std::uint32_t key = 0; // class_key of the lines of this class
    /// The line that founded the class: its file in the top bit, its hashed-line
    /// index below. Its text and length come from that file's line_starts.
    std::uint32_t founder = 0;
};

/// The classes of one pair: entry 0 unused, so 0 marks an empty bucket.
struct ClassTable {
    std::vector<ClassEntry> entries;
    std::vector<ClassNumber> buckets; // head class of each bucket, 0 when empty
    std::int64_t bucket_count = 0;
    /// The pair's two files, borrowed: their line_starts give the founders' lines.
    InputFile* files[2] = { nullptr, nullptr };

    /// Makes room for capacity classes and picks the bucket count: the first entry of
    /// the bucket-count table not less than capacity / 3.
    void prepare(RunState& run, std::int64_t capacity);
};

/// Splits the middle of table.files[side] into lines and gives each its class,
/// adding new classes to table. Fills line_starts (with its guard), line_classes,
/// hashed_lines, recorded_lines and line_capacity.
void classify_lines(RunState& run, int side, ClassTable& table);

/// True when file 1 is file 0 read once: one descriptor for both (a name given
/// twice as "-", or two absent files). Two held texts never are, even one buffer.
bool reads_as_one(const InputFile& f0, const InputFile& f1);

/// True when the record's status says regular file.
bool is_regular(const InputFile& record);

/// The first block's size: 8192 bytes for a regular file, 4096 for other inputs.
ByteCount block_size(const InputFile& record);

/// Replaces the text buffer with one of capacity bytes, keeping text_size bytes.
/// Throws RunAbandoned (reported) when memory runs out.
void resize_text(RunState& run, InputFile& record, ByteCount capacity);

/// One read(2) into buf, retried when a signal interrupts it. Returns the count,
/// or -1 with the errno of the failure in saved_errno.
ByteCount read_some(int descriptor, char* buf, ByteCount size, int& saved_errno);

/// Reports a failed read of record on standard error with its name and the errno of
/// the failure, and sets record.read_failed.
void report_read_failure(InputFile& record, int saved_errno);

/// Number of newline bytes in [begin, end).
ByteCount count_newlines(const char* begin, const char* end);

} // namespace engine
