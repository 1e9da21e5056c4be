// SPDX-License-Identifier: MIT
// find_step with the sizes of its windows and regions chosen by the caller: lets
// the tests cross window and region edges on small texts.
#pragma once

#include "view/find/find.h"

namespace view {

/// How much a step searches at once.
struct FindLimits {
    LineNumber window_rows; // display rows compared across the panes at a time
    ByteCount region_bytes; // bytes of lines searched at once in a loaded file's bytes
    LineNumber region_lines; // lines matched one by one between looks at the cancel request
    LineNumber dense_candidates; // candidates of an expression's bytes seen before their share counts
};

/// What find_step uses.
inline constexpr FindLimits FIND_LIMITS { 1 << 15, 256 << 10, 4096, 16 };

/// find_step with limits instead of FIND_LIMITS.
FindResult find_step(const FindText& text, const FindPattern& pattern, FindPoint from, Direction direction,
    const std::atomic<bool>* cancel, const FindLimits& limits);

} // namespace view
