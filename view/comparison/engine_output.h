// SPDX-License-Identifier: MIT
// One engine run's normal-format output, as a Diff's own run and the base's runs
// that follow it on the same worker (view/merge/base_runs.cpp) make and read it:
// the private temporary directory of the output, the engine's argument vector for
// a comparison, and reading an output back on the window's thread together with
// the reports its run made.
#pragma once

#include "view/comparison/diff_table.h"
#include "view/comparison/engine_call.h"

#include <string>
#include <vector>

namespace view {

/// A private directory holding the output file of one engine run; the file (if the
/// engine made it) and the directory go with the object.
class TemporaryOutput {
public:
    TemporaryOutput() = default;
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    /// Makes the directory "diff" + unique suffix in TMP (else TMPDIR, else /tmp);
    /// false when it cannot be made.
    bool make();
    /// The output file's full name; only the engine creates it.
    const std::string& file() const { return m_file; }

private:
    std::string m_directory; // empty until make succeeds
    std::string m_file;
};

/// The engine's arguments for comparing path1 with path2 as a Diff does, its output
/// going to output: -w with Compress spaces, -i, -b and -B as ignore asks, --fast for
/// the cost-limited search.
std::vector<std::string> comparison_arguments(CompressSpaces compress_spaces, IgnoreOptions ignore, Search search,
    const std::string& output, const std::string& path1, const std::string& path2);

/// Shows the run's reports in the error box, then reads the engine's output in file
/// whole. read is false after a reported failure ("Could not open temporary file",
/// "Could not read temporary file", "virtual memory exhausted").
EngineReading read_reported_output(const std::vector<EngineReport>& reports, const std::string& file);

} // namespace view
