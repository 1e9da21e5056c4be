// SPDX-License-Identifier: MIT
// Test helper: compares two files through compare_two_files the way the file-pair
// driver does (open, fstat, names, close), with the run state a test has set, and
// collects the result, the output file and the alerts. Also a fixture that owns a
// run state and a per-test temporary directory.
#pragma once

#include "engine/run_state.h"
#include "engine/two_file_run.h"

#include "alert_recorder.h"
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace engine_test {

/// What one comparison gave.
struct PairOutcome {
    int result = -100;
    std::optional<std::string> output; // the output file's content, or none when it was not created
    std::vector<std::string> alerts; // texts shown through show_alert
};

/// The content of path, or empty when it cannot be read.
inline std::string read_whole_file(const std::string& path)
{
    return read_file(path).value_or("");
}

/// Opens path read-only and fills the identity fields of record as the driver would;
/// an empty path makes an absent file (descriptor -1).
inline void open_input(engine::InputFile& record, const std::string& path)
{
    record.name = path;
    if (path.empty()) {
        record.descriptor = -1;
        return;
    }
    record.descriptor = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(record.descriptor, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::fstat(record.descriptor, &record.status), 0);
    record.is_directory = S_ISDIR(record.status.st_mode);
}

/// Compares the files at path0 and path1 under run; the output goes to
/// run.output_path, which is removed first when it is a regular file.
inline PairOutcome compare_paths(engine::RunState& run, const std::string& path0, const std::string& path1)
{
    PairOutcome outcome;
    // Only a regular file is removed or read back: a test may write to a device.
    const std::string& output = run.output_path;
    if (std::filesystem::is_regular_file(output))
        std::filesystem::remove(output);
    AlertRecorder recorder;
    engine::InputPair pair;
    open_input(pair.file[0], path0);
    open_input(pair.file[1], path1);
    outcome.result = engine::compare_two_files(run, pair);
    for (auto& file : pair.file) {
        if (file.descriptor >= 0)
            ::close(file.descriptor);
    }
    if (std::filesystem::is_regular_file(output))
        outcome.output = read_whole_file(output);
    outcome.alerts = recorder.texts();
    return outcome;
}

/// A fresh run state (text flag, exclusions and output path cleared too) and a
/// private temporary directory, removed at the end; the output path lies inside it.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() { m_run.emplace().output_path = at("out"); }

    /// The run the test's stages share.
    engine::RunState& run() { return *m_run; }

    /// Starts a new run as the entry does: every setting back at its value at entry,
    /// except the carried text flag, exclusions and output path.
    engine::RunState& fresh_run()
    {
        engine::BetweenRuns carried;
        m_run->give_back(carried);
        return m_run.emplace(carried, m_hooks);
    }

    /// Writes content to a file named name in the temporary directory; returns its path.
    std::string file(const std::string& name, const std::string& content)
    {
        std::string path = at(name);
        write_file(path, content);
        return path;
    }

    /// Runs patch on the file "a" with script, the normal-format text, writing the
    /// result to the file "rebuilt"; patch's messages are in the result's streams.
    ProcessResult patch_a(const std::string& script)
    {
        ProcessLaunch launch;
        std::string script_path = file("script", script);
        launch.arguments = { "patch", "-s", "--normal", "-o", at("rebuilt"), at("a"), "-i", script_path };
        return run_process(launch, dir());
    }

    /// Compares two texts written to the files "a" and "b".
    PairOutcome compare(const std::string& text0, const std::string& text1)
    {
        return compare_paths(run(), file("a", text0), file("b", text1));
    }

    const std::string& dir() const { return m_dir.path().native(); }
    std::string at(const std::string& name) const { return m_dir.at(name); }

private:
    ScopedTempDir m_dir;
    std::optional<engine::RunState> m_run;
    engine::RunHooks m_hooks; // fresh_run's: none set
};

} // namespace engine_test
