// SPDX-License-Identifier: MIT
// Vector sweeps of the midpoint search: one forward or backward step over eight
// diagonals at a time, computing exactly what the scalar loop of find_midpoint
// computes, in the same order. Internal to the difference computation and its tests.
#pragma once

#include "engine/run_state.h"

namespace engine {

/// Entries the reach arrays must hold beyond each guard, so that a sweep may read
/// and write whole vectors at the ends of a range's diagonals.
inline constexpr LineIndex REACH_PADDING = 16;

/// What a sweep needs of the search: the class sequences, the reach arrays (indexed
/// by diagonal, REACH_PADDING entries valid beyond both guards) and the range.
struct SweepContext {
    const ClassNumber* x = nullptr; // X, valid over [x_start, x_limit)
    const ClassNumber* y = nullptr; // Y, valid over [y_start, y_limit)
    LineIndex* forward_reach = nullptr;
    LineIndex* backward_reach = nullptr;
    LineIndex x_start = 0;
    LineIndex x_limit = 0;
    LineIndex y_start = 0;
    LineIndex y_limit = 0;
};

/// Where a sweep stopped.
struct SweepStop {
    LineIndex next_diagonal = 0; // the highest diagonal left for the scalar loop
    bool met = false; // the two searches met on diagonal meet
    LineIndex meet = 0;
    bool big_snake = false; // some snake of the sweep was longer than snake_limit
};

/// Whether this processor has the vector instructions the sweeps use. A run uses
/// them where they are (unless its test options turn them off, RunTestOptions).
bool vector_sweeps_available();

/// Forward step over the diagonals high, high - 2, ... down to (at most) low, in
/// whole groups of eight; stops at the first meeting with the backward search (when
/// check_meet, on diagonals within [meet_low, meet_high]) exactly as the scalar loop
/// would. Returns next_diagonal = high when it did nothing.
SweepStop sweep_forward(const SweepContext& c, LineIndex high, LineIndex low, bool check_meet, LineIndex meet_low,
    LineIndex meet_high, LineIndex snake_limit);

/// The backward step, like sweep_forward.
SweepStop sweep_backward(const SweepContext& c, LineIndex high, LineIndex low, bool check_meet, LineIndex meet_low,
    LineIndex meet_high, LineIndex snake_limit);

} // namespace engine
