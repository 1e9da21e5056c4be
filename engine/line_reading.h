// SPDX-License-Identifier: MIT
// Line reading and equivalence classes: brings both files of a pair into memory,
// decides binary or text, trims the common head and tail, and gives every middle
// line a class number (equal class exactly when the lines count as equal under
// -i, -b and -w).
#pragma once

#include "engine/input_file.h"

#include <cstdint>
#include <string_view>

namespace engine {

/// What the first block of a file says about it.
enum class BlockContent { Text, HoldsNul };

/// Allocates record.text with room for one block plus padding and, unless skip is
/// set, reads one block (8192 bytes for a regular file, 4096 otherwise). Returns
/// BlockContent::HoldsNul when the block read holds a NUL byte. A held record's text
/// is its held bytes, whole, and its first block is tested alike; any other negative
/// descriptor gets an empty text. A failed read is reported on standard error with the record's name and sets
/// record.read_failed (text_size stays 0).
/// Throws RunAbandoned when memory runs out (call inside run_guarded).
BlockContent read_first_block(RunState& run, InputFile& record, bool skip);

/// Reads the rest of the file: a regular file up to its status size (to its end when
/// the first block already held more), any other input to its end; a held text is
/// whole already. Returns false (reported, record.read_failed set) on a failed read.
bool read_remaining(RunState& run, InputFile& record);

/// Appends a missing final newline (appended_newline = 1 unless -B) and zeroes the
/// TEXT_PADDING bytes after the text. A text the record does not own (held bytes, or
/// file 0's buffer) has them already and is not written: only its size and
/// appended_newline change alike. An empty text stays empty.
void terminate_text(RunState& run, InputFile& record);

/// Reads both files whole, terminates them, and sets head_limit, head_lines and
/// tail_start of both. Returns false when a read failed.
bool trim_common_ends(RunState& run, InputPair& pair);

/// Line hash of one line, which must hold its newline, under the -b, -w and -i
/// settings of run: the 16-bit rotating hash h = rotl16(h, 7) + byte over
/// the bytes before the newline.
std::uint16_t line_hash(const RunState& run, std::string_view line);

/// False when the two lines count as equal under run's -i, -b and -w, else true. Both
/// lines end with a newline byte in their buffers; lengths as classify_lines counts them.
bool lines_differ(const RunState& run, const char* a, ByteCount length_a, const char* b, ByteCount length_b);

/// How load_pair left a pair; the values are the ones the two-file run tells apart.
enum class PairLoad {
    Text = 0, // both files read whole and every middle line classified
    Binary = 1, // to be compared as binary: only the first blocks are read
    ReadFailed = 2, // a read failed (reported); the text must not be used
};

/// Loads the pair under run's settings.
PairLoad load_pair(RunState& run, InputPair& pair);

} // namespace engine
