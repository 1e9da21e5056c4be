// Line reading and equivalence classes: brings both files of a pair into memory,
// decides binary or text, trims the common head and tail, and gives every middle
// line a class number (equal class exactly when the lines count as equal under
// -i, -b and -w).
#pragma once

#include "engine/input_file.h"

#include <cstdint>
#include <string_view>

namespace engine {

/// Allocates record.text with room for one block plus padding and, unless skip is
/// set, reads one block (8192 bytes for a regular file, 4096 otherwise). Returns 1
/// when the block read holds a NUL byte, else 0. A negative descriptor gets an empty
/// text. A failed read is reported on standard error with the record's name and sets
/// record.read_failed (text_size stays 0).
/// Throws RunAbandoned when memory runs out (call inside run_guarded).
int read_first_block(InputFile& record, bool skip);

/// Reads the rest of the file: a regular file up to its status size (to its end when
/// the first block already held more), any other input to its end. Returns false
/// (reported, record.read_failed set) on a failed read.
bool read_remaining(InputFile& record);

/// Appends a missing final newline (appended_newline = 1 unless -B) and zeroes the
/// TEXT_PADDING bytes after the text. An empty text stays empty.
void terminate_text(InputFile& record);

/// Reads both files whole, terminates them, and sets head_limit, head_lines and
/// tail_start of both. Returns false when a read failed.
bool trim_common_ends(InputPair& pair);

/// Line hash of one line, which must hold its newline, under the -b, -w and -i
/// settings of run_state: the 16-bit rotating hash h = rotl16(h, 7) + byte over
/// the bytes before the newline.
std::uint16_t line_hash(std::string_view line);

/// 0 when the two lines count as equal under -i, -b and -w, else 1. Both lines end
/// with a newline byte in their buffers; lengths as classify_lines counts them.
int lines_differ(const char* a, ByteCount length_a, const char* b, ByteCount length_b);

/// Loads the pair: 1 when it is to be compared as binary (only the first blocks
/// are read), 0 when both files are read and every middle line classified, 2 when
/// a read failed (reported; the pair is in trouble and its text must not be used).
int load_pair(InputPair& pair);

} // namespace engine
