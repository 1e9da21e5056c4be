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
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool name_precedes(std::string_view name, std::string_view other)
{
    // std::string_view compares with char_traits<char>, which compares as unsigned char.
    return name.compare(other) < 0;
}

bool is_excluded(const std::vector<std::string>& exclusions, const char* name)
{
    for (const std::string& pattern : exclusions) {
        if (fnmatch(pattern.c_str(), name, 0) == 0)
            return true;
    }
    return false;
}

bool is_excluded(const RunState& run, const char* name)
{
    return is_excluded(run.exclusions, name);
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

/// Closes a descriptor when reading it is abandoned; the normal path closes it
/// itself, to see the failure.
struct DescriptorCloser {
    int descriptor;
    ~DescriptorCloser()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

} // namespace

ListingOutcome list_directory(
    const std::string& path, const std::vector<std::string>& exclusions, DirectoryListing& listing, RunState* run)
{
    listing.names.clear();
    DIR* directory = opendir(path.c_str());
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
        if (is_excluded(exclusions, name))
            continue;
        if (run)
            charge_allocation(*run, std::strlen(name) + 1);
        listing.names.emplace_back(name);
    }
    closer.directory = nullptr;
    if (closedir(directory) != 0) {
        int saved = errno;
        listing.names.clear();
        errno = saved;
        return ListingOutcome::Failed;
    }

    std::sort(listing.names.begin(), listing.names.end(),
        [](const std::string& a, const std::string& b) { return name_precedes(a, b); });
    return ListingOutcome::Listed;
}

ListingOutcome list_directory(RunState& run, const InputFile& record, DirectoryListing& listing)
{
    return list_directory(record.name, run.exclusions, listing, &run);
}

/// Reads the whole of descriptor into text. Returns false with errno set when a read fails.
static bool read_whole_descriptor(RunState* run, int descriptor, std::string& text)
{
    char block[8192];
    for (;;) {
        ssize_t count = ::read(descriptor, block, sizeof block);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (run)
            charge_allocation(*run, static_cast<std::size_t>(count));
        text.append(block, static_cast<std::size_t>(count));
    }
}

ExclusionFileErrors read_exclusion_file(const char* path, std::vector<std::string>& patterns, RunState* run)
{
    ExclusionFileErrors errors;
    bool standard_input = std::string_view(path) == "-";
    int descriptor = standard_input ? 0 : ::open(path, O_RDONLY);
    if (descriptor < 0) {
        errors.error = errno;
        return errors;
    }
    DescriptorCloser closer { descriptor };

    struct stat status { };
    std::string text;
    if (::fstat(descriptor, &status) != 0 || !read_whole_descriptor(run, descriptor, text))
        errors.error = errno;
    closer.descriptor = -1;
    if (::close(descriptor) != 0)
        errors.close_error = errno;
    if (errors.error)
        return errors;

    // Every newline ends a pattern; a last piece without one counts too, an empty
    // line is an empty pattern.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (run)
            charge_allocation(*run, end - start + 1);
        patterns.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return errors;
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
    int result = RESULT_SAME;
    walk_side_by_side(listings[0].names, listings[1].names, [&](const std::string* name0, const std::string* name1) {
        int entry_result = compare_entry(
            run, parent0, name0 ? name0->c_str() : nullptr, parent1, name1 ? name1->c_str() : nullptr, depth + 1);
        result = std::max(result, entry_result);
        // Memory ran out in that entry: the whole run is over.
        return !run.abandoned;
    });
    return result;
}

} // namespace engine
