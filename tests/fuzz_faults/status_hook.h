// SPDX-License-Identifier: MIT
// A hook on the status queries of this test binary: stat and fstat are defined here
// (ahead of the C library's), and once the status of a chosen file has been taken
// the hook runs an action on it. So a test makes a file shrink, grow or turn into a
// directory between its status and its reading, exactly where the engine or the
// view meets the file system; or make a status misstate the size.
#pragma once

#include <functional>
#include <string>

#include <sys/stat.h>

/// After the next successful stat of path, or fstat of a descriptor open on it, runs
/// action once with the status about to be returned (which it may change, as a file
/// under /proc misstates its size). Only one hook is armed at a time; arming
/// replaces it.
void after_next_status(const std::string& path, std::function<void(struct stat&)> action);

/// Disarms the hook; returns whether it had fired.
bool disarm_status_hook();
