// SPDX-License-Identifier: MIT
// The view's domain types, shared by every part of it: line and row numbers, byte
// counts, the index of a difference, and what a merge's base says of one. Kept in
// one small header that includes nothing of the view, so any header may use them.
#pragma once

#include <cstdint>

namespace view {

/// Line and display-row numbers; 0- or 1-based as each use says.
using LineNumber = std::int32_t;
/// Byte counts and offsets into texts.
using ByteCount = std::int64_t;
/// Index of a difference, 0-based; the same index in all four tables.
using DiffIndex = std::int32_t;

/// What the base says about one LOCAL/REMOTE difference.
enum class BaseVerdict {
    Conflict, // both sides changed those base lines, or the base cannot tell
    TakeLocal, // only LOCAL changed them: LOCAL's version is the merge
    TakeRemote, // only REMOTE changed them: REMOTE's version is the merge
};

} // namespace view
