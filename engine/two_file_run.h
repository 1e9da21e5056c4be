// SPDX-License-Identifier: MIT
// The two-file run: reads, classifies and compares the two files of one input pair,
// prints the changes in normal format to the output file and works out the result.
#pragma once

#include "engine/input_file.h"

namespace engine {

/// Compares the two files of pair under run, whose identity fields the driver has
/// filled (both descriptors open, or -1 for an absent file). Returns RESULT_SAME when
/// the files count as equal (nothing is written), RESULT_DIFFERENT when they differ
/// (hunks, or the binary verdict line, are written and the output file is closed),
/// RESULT_TROUBLE when the pair was abandoned: a read
/// failed (reported on standard error), memory ran out ("virtual memory exhausted")
/// or an internal error occurred. Everything the run allocated is released on every
/// path; the descriptors stay open for the caller.
int compare_two_files(RunState& run, InputPair& pair);

} // namespace engine
