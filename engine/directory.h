// SPDX-License-Identifier: MIT
// Directory comparison: lists both directories of a pair (without "." and "..", and
// without names that match an exclusion pattern), sorts the lists byte by byte and
// walks them side by side, handing every name to the per-entry comparison. Its
// rules (the order of names, exclusions, the -X file, the walk) are exported for
// the view's folder comparison, which descends where the engine does not.
#pragma once

#include "engine/input_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The per-entry comparison, shaped as the driver's compare_operands.
using CompareEntry
    = int (*)(RunState& run, const char* parent0, const char* name0, const char* parent1, const char* name1, int depth);

/// The names of one directory, sorted in ascending order of their bytes compared as
/// unsigned characters.
struct DirectoryListing {
    std::vector<std::string> names;
};

/// Whether list_directory could read the whole directory.
enum class ListingOutcome { Listed, Failed };

/// True when name sorts before other: byte by byte as unsigned characters (so "B"
/// precedes "a", and bytes from 0x80 come after "z").
bool name_precedes(std::string_view name, std::string_view other);

/// Lists the directory at path into listing, leaving out "." and ".." and the names
/// that a pattern of exclusions matches (is_excluded). Each name kept is charged to
/// run when one is given (which may abandon it). Returns ListingOutcome::Failed
/// with errno set (and listing empty) when the directory cannot be opened, read or
/// closed.
ListingOutcome list_directory(const std::string& path, const std::vector<std::string>& exclusions,
    DirectoryListing& listing, RunState* run = nullptr);

/// list_directory of record.name with run's exclusions, charged to run.
ListingOutcome list_directory(RunState& run, const InputFile& record, DirectoryListing& listing);

/// True when some pattern of exclusions matches name with fnmatch (pattern first,
/// no flags); patterns are tried in the order they were given.
bool is_excluded(const std::vector<std::string>& exclusions, const char* name);

/// is_excluded with run's exclusion list (-x, -X).
bool is_excluded(const RunState& run, const char* name);

/// What went wrong reading an exclusion file; 0 where nothing did.
struct ExclusionFileErrors {
    int error = 0; // errno of the failed open, status query or read: no patterns added
    int close_error = 0; // errno of a failed close: the patterns added stand
};

/// -X: reads the file at path ("-" is standard input) to its end and appends every
/// line to patterns as an owned pattern, in file order: each newline ends one, a last
/// piece without a newline counts too, an empty line is an empty pattern (which
/// matches no name). A file whose open or read fails adds no patterns, so a half-read
/// list never silently narrows a comparison. Reports nothing; run, when given, is
/// charged for what is read and kept (which may abandon it).
ExclusionFileErrors read_exclusion_file(const char* path, std::vector<std::string>& patterns, RunState* run = nullptr);

/// Walks two lists sorted by name_precedes side by side and calls visit(name0,
/// name1) once per name in that order: both non-null when both lists hold it,
/// otherwise the list without it gets null. Stops when visit returns false; returns
/// whether the walk went to the end.
template <typename Visit>
bool walk_side_by_side(const std::vector<std::string>& names0, const std::vector<std::string>& names1, Visit&& visit)
{
    std::size_t i0 = 0;
    std::size_t i1 = 0;
    while (i0 < names0.size() || i1 < names1.size()) {
        int order;
        if (i0 == names0.size())
            order = 1;
        else if (i1 == names1.size())
            order = -1;
        else
            order = names0[i0].compare(names1[i1]);
        const std::string* name0 = order <= 0 ? &names0[i0] : nullptr;
        const std::string* name1 = order >= 0 ? &names1[i1] : nullptr;
        if (name0)
            ++i0;
        if (name1)
            ++i1;
        if (!visit(name0, name1))
            return false;
    }
    return true;
}

/// Compares the two directories of pair entry by entry with compare_entry at depth + 1
/// and returns the highest result, or 2 when a directory cannot be listed (reported
/// on standard error with its name; both sides are attempted, no entry is compared).
int compare_directories(RunState& run, const InputPair& pair, CompareEntry compare_entry, int depth);

} // namespace engine
