// SPDX-License-Identifier: MIT
// The line store's splitting and reading with their thresholds chosen by the
// caller: lets the tests reach the 64-bit index, which otherwise only a file over
// 4 GiB needs, and the read in halves of a large file.
#pragma once

#include "view/text/line_store.h"

namespace view {

/// LineStore::from_file_bytes with 64-bit line offsets from the first offset above
/// narrow_limit on (from_file_bytes: the largest 32-bit number).
LineStore split_file_bytes(std::string_view bytes, ByteCount narrow_limit);

/// Regular files of at least this many bytes are read in two halves at once.
inline constexpr ByteCount READ_IN_HALVES_FROM = 16 << 20;

/// read_text_file, reading a regular file of at least halves_from bytes (and 2)
/// in two halves at once, on two threads.
FileReading read_text_file(const std::string& path, ByteCount halves_from, const ReadControl& control = {});

} // namespace view
