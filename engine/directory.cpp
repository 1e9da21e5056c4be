// SPDX-License-Identifier: MIT
// Directory comparison.
//
// Invariants:
//  (1) Both listings are sorted by unsigned byte order, so the side-by-side walk
//      meets every name once: equal names together, a name on one side alone.
//  (2) Only the two top directories are listed; subdirectories are handed to the
//      per-entry comparison, which gives them a verdict without descending.
#include "engine/directory.h"

#include "engine/run_state.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fnmatch.h>

namespace engine {

/// Orders names by their bytes as unsigned characters, so "B" (0x42) precedes "a".
static bool precedes(const std::string& a, const std::string& b)
{
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

bool is_excluded(const RunState& run, const char* name)
{
    for (const std::string& pattern : run.exclusions) {
        if (fnmatch(pattern.c_str(), name, 0) == 0)
            return true;
    }
    return false;
}

namespace {

/// Closes a directory stream when its listing is abandoned; the normal path closes
/// it itself, to see the failure.
struct DirectoryCloser {
    DIR* directory;
    ~DirectoryCloser()
    {
        if (directory)
            closedir(directory);
    }
};

} // namespace

ListingOutcome list_directory(RunState& run, const InputFile& record, DirectoryListing& listing)
{
    listing.names.clear();
    DIR* directory = opendir(record.name.c_str());
    if (!directory)
        return ListingOutcome::Failed;
    DirectoryCloser closer { directory };

    for (;;) {
        // readdir answers null both at the end and on failure; only a failure
        // changes errno.
        errno = 0;
        const dirent* entry = readdir(directory);
        if (!entry) {
            int saved = errno;
            if (saved != 0) {
                closer.directory = nullptr;
                closedir(directory);
                listing.names.clear();
                errno = saved; // the read's failure is the one reported
                return ListingOutcome::Failed;
            }
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (is_excluded(run, name))
            continue;
        charge_allocation(run, std::strlen(name) + 1);
        listing.names.emplace_back(name);
    }
    closer.directory = nullptr;
    if (closedir(directory) != 0) {
        int saved = errno;
        listing.names.clear();
        errno = saved;
        return ListingOutcome::Failed;
    }

    std::sort(listing.names.begin(), listing.names.end(), precedes);
    return ListingOutcome::Listed;
}

int compare_directories(RunState& run, const InputPair& pair, CompareEntry compare_entry, int depth)
{
    DirectoryListing listings[2];
    bool failed = false;
    for (int side = 0; side < 2; ++side) {
        if (list_directory(run, pair.file[side], listings[side]) == ListingOutcome::Failed) {
            report_system_error(pair.file[side].name, errno);
            failed = true;
        }
    }
    if (failed)
        return RESULT_TROUBLE;

    const char* parent0 = pair.file[0].name.c_str();
    const char* parent1 = pair.file[1].name.c_str();
    const auto& names0 = listings[0].names;
    const auto& names1 = listings[1].names;
    std::size_t i0 = 0;
    std::size_t i1 = 0;
    int result = RESULT_SAME;
    while (i0 < names0.size() || i1 < names1.size()) {
        int order;
        if (i0 == names0.size())
            order = 1;
        else if (i1 == names1.size())
            order = -1;
        else
            order = std::strcmp(names0[i0].c_str(), names1[i1].c_str());

        int entry_result;
        if (order == 0) {
            entry_result = compare_entry(run, parent0, names0[i0].c_str(), parent1, names1[i1].c_str(),
                depth + 1);
            ++i0;
            ++i1;
        } else if (order < 0) {
            entry_result = compare_entry(run, parent0, names0[i0].c_str(), parent1, nullptr, depth + 1);
            ++i0;
        } else {
            entry_result = compare_entry(run, parent0, nullptr, parent1, names1[i1].c_str(), depth + 1);
            ++i1;
        }
        result = std::max(result, entry_result);
        if (run.abandoned)
            break; // memory ran out in that entry: the whole run is over
    }
    return result;
}

} // namespace engine
