// SPDX-License-Identifier: MIT
// Directory comparison: lists both directories of a pair (without "." and "..", and
// without names that match an exclusion pattern), sorts the lists byte by byte and
// walks them side by side, handing every name to the per-entry comparison.
#pragma once

#include "engine/input_file.h"

#include <string>
#include <vector>

namespace engine {

/// The per-entry comparison, shaped as the driver's compare_operands.
using CompareEntry = int (*)(RunState& run, const char* parent0, const char* name0, const char* parent1,
    const char* name1, int depth);

/// The names of one directory, sorted in ascending order of their bytes compared as
/// unsigned characters.
struct DirectoryListing {
    std::vector<std::string> names;
};

/// Whether list_directory could read the whole directory.
enum class ListingOutcome { Listed, Failed };

/// Lists the directory named by record.name into listing, leaving out the names
/// that run's exclusion patterns match. Returns ListingOutcome::Failed with errno
/// set (and listing empty) when the directory cannot be opened, read or closed.
ListingOutcome list_directory(RunState& run, const InputFile& record, DirectoryListing& listing);

/// True when some exclusion pattern (-x, -X) of run matches name with fnmatch
/// (pattern first, no flags); patterns are tried in the order they were given.
bool is_excluded(const RunState& run, const char* name);

/// Compares the two directories of pair entry by entry with compare_entry at depth + 1
/// and returns the highest result, or 2 when a directory cannot be listed (reported
/// on standard error with its name; both sides are attempted, no entry is compared).
int compare_directories(RunState& run, const InputPair& pair, CompareEntry compare_entry, int depth);

} // namespace engine
