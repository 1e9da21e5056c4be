// SPDX-License-Identifier: MIT
// The file-pair driver.
//
// Invariants:
//  (1) Every descriptor the driver opens is closed before it returns, on every path
//      (a guard closes what an abandoned run left open); standard input, named "-",
//      is closed the same way. An operand with held bytes has no descriptor.
//  (2) A pair in trouble (a status query, open or close failed) gives 2 and leaves
//      the output file untouched.
//  (3) Two files that do not differ always leave a freshly created output file,
//      holding the identical-files verdict under -s and nothing otherwise; the
//      comparison view relies on finding that file.
#include "engine/driver.h"

#include "engine/directory.h"
#include "engine/run_state.h"
#include "engine/two_file_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

static bool ends_in_separator(std::string_view path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string join_path(std::string_view parent, std::string_view name)
{
    std::string joined;
    joined.reserve(parent.size() + 1 + name.size());
    joined += parent;
    if (!ends_in_separator(parent))
        joined += '/';
    joined += name;
    return joined;
}

std::string_view base_name(std::string_view path)
{
    std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos)
        return path;
    return path.substr(separator + 1);
}

namespace {

/// Closes, when the pair is abandoned by an exception, the descriptors the driver
/// opened; the normal path closes them itself and reports failures.
struct DescriptorGuard {
    InputPair& pair;
    ~DescriptorGuard()
    {
        int first = pair.file[0].descriptor;
        if (first >= 0)
            ::close(first);
        int second = pair.file[1].descriptor;
        if (second >= 0 && second != first)
            ::close(second);
    }
};

} // namespace

/// Queries the status of record (standard input for "-"); on failure reports the
/// record's name and returns false.
static bool examine(InputFile& record)
{
    record.status = {};
    record.is_directory = false;
    int status;
    if (record.name == "-") {
        record.descriptor = 0;
        record.name = "Standard Input";
        status = ::fstat(0, &record.status);
    } else {
        status = ::stat(record.name.c_str(), &record.status);
    }
    if (status != 0) {
        report_system_error(record.name, errno);
        return false;
    }
    record.is_directory = S_ISDIR(record.status.st_mode) && record.descriptor != 0;
    return true;
}

/// Makes record the regular file of held's size and bytes, as the caller vouches:
/// it is not examined, and compare_files neither opens nor closes it.
static void hold_text(InputFile& record, const HeldText& held)
{
    record.status = {};
    record.status.st_mode = S_IFREG | S_IRUSR;
    record.status.st_size = off_t(held.size);
    record.is_directory = false;
    record.held = held;
    record.descriptor = DESCRIPTOR_HELD;
}

/// A file against a directory at the top: the directory side comes to name the
/// directory's entry of the file's base name. Returns false on trouble (reported).
static bool look_up_in_directory(const RunState& run, InputFile& file_side, InputFile& directory_side)
{
    if (file_side.descriptor == 0) {
        report_serious_error(run, "can't compare - to a directory");
        return false;
    }
    directory_side.name = join_path(directory_side.name, base_name(file_side.name));
    directory_side.status = {};
    if (::stat(directory_side.name.c_str(), &directory_side.status) != 0) {
        report_system_error(directory_side.name, errno);
        return false;
    }
    directory_side.is_directory = S_ISDIR(directory_side.status.st_mode);
    return true;
}

/// Opens both files (those not yet open), runs the two-file run and closes them.
static int compare_files(RunState& run, InputPair& pair)
{
    DescriptorGuard guard { pair };
    bool trouble = false;
    for (InputFile& record : pair.file) {
        if (record.descriptor != DESCRIPTOR_NOT_OPENED)
            continue;
        int descriptor = ::open(record.name.c_str(), O_RDONLY);
        if (descriptor < 0) {
            report_system_error(record.name, errno);
            trouble = true;
            continue;
        }
        record.descriptor = descriptor;
    }

    int result = trouble ? RESULT_TROUBLE : compare_two_files(run, pair);

    // (1): no same-file shortcut was taken, but one descriptor is never closed twice.
    int first = std::exchange(pair.file[0].descriptor, DESCRIPTOR_ABSENT);
    int second = std::exchange(pair.file[1].descriptor, DESCRIPTOR_ABSENT);
    if (first >= 0 && ::close(first) != 0) {
        report_system_error(pair.file[0].name, errno);
        result = RESULT_TROUBLE;
    }
    if (second >= 0 && second != first && ::close(second) != 0) {
        report_system_error(pair.file[1].name, errno);
        result = RESULT_TROUBLE;
    }
    return result;
}

int compare_operands(
    RunState& run, const char* parent0, const char* name0, const char* parent1, const char* name1, int depth)
{
    if (!name0 || !name1) {
        const char* parent = name0 ? parent0 : parent1;
        const char* name = name0 ? name0 : name1;
        write_verdict(run, "Only in %s: %s\n", parent ? parent : "", name);
        return RESULT_DIFFERENT;
    }

    InputPair pair;
    const char* parents[2] = { parent0, parent1 };
    const char* names[2] = { name0, name1 };
    bool trouble = false;
    for (int side = 0; side < 2; ++side) {
        InputFile& record = pair.file[side];
        record.descriptor = DESCRIPTOR_NOT_OPENED;
        record.name = parents[side] ? join_path(parents[side], names[side]) : std::string(names[side]);
    }
    for (int side = 0; side < 2; ++side) {
        InputFile& record = pair.file[side];
        const HeldText* held = depth == 0 && run.held_texts ? &run.held_texts->file[side] : nullptr;
        if (held && held->bytes) {
            hold_text(record, *held);
            continue;
        }
        if (!examine(record))
            trouble = true;
    }

    InputFile& side0 = pair.file[0];
    InputFile& side1 = pair.file[1];
    if (!trouble && depth == 0 && side0.is_directory != side1.is_directory) {
        if (side0.is_directory)
            trouble = !look_up_in_directory(run, side1, side0);
        else
            trouble = !look_up_in_directory(run, side0, side1);
    }

    int result;
    if (trouble) {
        result = RESULT_TROUBLE;
    } else if (side0.is_directory && side1.is_directory) {
        if (depth == 0) {
            result = compare_directories(run, pair, compare_operands, depth);
        } else {
            write_verdict(run, "Common subdirectories: %s and %s\n", side0.name, side1.name);
            result = RESULT_SAME;
        }
    } else if (side0.is_directory || side1.is_directory) {
        const InputFile& directory = side0.is_directory ? side0 : side1;
        const InputFile& other = side0.is_directory ? side1 : side0;
        write_verdict(run, "%s is a directory but %s is not\n", directory.name, other.name);
        result = RESULT_DIFFERENT;
    } else {
        result = compare_files(run, pair);
    }

    // (3)
    if (result == RESULT_SAME && !side0.is_directory) {
        open_output_file(run);
        if (run.report_identical)
            write_verdict(run, "Files %s and %s are identical\n", side0.name, side1.name);
        close_output_file(run);
    } else {
        flush_output_file(run);
    }
    return result;
}

} // namespace engine
