// SPDX-License-Identifier: MIT
// The file-pair driver: examines two operands and decides whether they are two
// files (the two-file run), two directories (the directory comparison), a file
// against a directory, or a name present on one side only (a verdict line).
#pragma once

#include "engine/run_state.h"

#include <string>
#include <string_view>

namespace engine {

/// Compares one pair of operands under run and returns RESULT_SAME, RESULT_DIFFERENT
/// (differences, or a one-sided or mixed verdict) or RESULT_TROUBLE (reported). A null name is absent:
/// that happens only inside a directory comparison, and gives "Only in %s: %s\n"
/// with the other side's parent and name. A non-null parent is joined before its
/// name (see join_path). depth is 0 for the engine's own operands and one more per
/// level of directory comparison. For a result of 0 on two files the output file
/// is created (or truncated) and, under -s, receives the identical-files verdict.
int compare_operands(
    RunState& run, const char* parent0, const char* name0, const char* parent1, const char* name1, int depth);

/// parent, "/" and name, with no second separator when parent already ends in "/"
/// or "\".
std::string join_path(std::string_view parent, std::string_view name);

/// The text after the last "/" or "\" of path, or the whole path when it has neither.
std::string_view base_name(std::string_view path);

} // namespace engine
