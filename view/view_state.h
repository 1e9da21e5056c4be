// Process-wide state the comparison view shares with the shell: the top row common
// to both panes and the Compress spaces option.
#pragma once

#include <cstdint>

namespace view {

/// Display row (0-based) shown at the top of both panes, and the shared bar's position.
/// 0 at start; loading, Next/Prev and scrolling change it and keep both records'
/// top_row equal to it.
extern std::int32_t shared_top_row;

/// Compress spaces option, 0 or 1, 0 at start; toggled by the shell. When set, a Diff
/// asks the engine to ignore all white space and then realigns blank lines.
extern std::int32_t compress_spaces_on;

} // namespace view
