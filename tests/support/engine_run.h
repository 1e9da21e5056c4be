// SPDX-License-Identifier: MIT
// Test helpers for whole engine runs: a capture of
// standard error (where system error reports go), and a fixture that runs the
// engine entry on a vector and records everything a run shows.
#pragma once

#include "engine/between_runs.h"
#include "engine/engine.h"

#include "alert_recorder.h"
#include "argument_vector.h"
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

/// Sends file descriptor target (2 for standard error, 0 for standard input) to or
/// from a file while it lives.
class DescriptorRedirect {
public:
    /// Redirects target to path, opened with flags (e.g. O_RDONLY for standard input).
    DescriptorRedirect(int target, const std::string& path, int flags)
        : m_target(target)
    {
        if (target == 2)
            std::fflush(stderr);
        m_saved = ::dup(target);
        int file = ::open(path.c_str(), flags, 0644);
        ::dup2(file, target);
        ::close(file);
    }
    ~DescriptorRedirect()
    {
        if (m_target == 2)
            std::fflush(stderr);
        ::dup2(m_saved, m_target);
        ::close(m_saved);
    }
    DescriptorRedirect(const DescriptorRedirect&) = delete;
    DescriptorRedirect& operator=(const DescriptorRedirect&) = delete;

private:
    int m_target;
    int m_saved;
};

/// What one engine run showed.
struct RunRecord {
    int result;
    std::vector<std::string> alerts; // message-box reports, oldest first
    std::string error_stream; // what reached standard error
    std::vector<std::string> vector_after; // the argument vector after the run
    bool output_lost = false; // the run said its output did not reach its file
};

/// Fixture: a temporary directory, and an engine session of its own, so that what
/// one test's runs carry to each other never reaches another test, and the hooks
/// its runs are given.
class EngineRun : public ::testing::Test {
public:
    /// Runs the engine entry on elements (element 0 included), with the fixture's
    /// carry-over.
    RunRecord run(std::vector<std::string> elements)
    {
        ArgumentVector args(std::move(elements));
        AlertRecorder recorder;
        std::string error_path = m_dir.at(".stderr");
        engine::RunReport report;
        {
            DescriptorRedirect redirect(2, error_path, O_WRONLY | O_CREAT | O_TRUNC);
            report = engine::run_engine(args.argc(), args.argv(), m_carried, m_hooks);
        }
        RunRecord record { report.result, recorder.texts(), read_file(error_path).value_or(""), args.current(),
            report.output_lost };
        std::filesystem::remove(error_path);
        return record;
    }

    std::string at(const std::string& name) const { return m_dir.at(name); }
    void write(const std::string& name, const std::string& content) { m_dir.write(name, content); }
    std::optional<std::string> read(const std::string& name) const { return read_file(at(name)); }

    /// What the fixture's runs carry from one to the next.
    engine::BetweenRuns& carried() { return m_carried; }
    /// The hooks the fixture's runs are given (the test sets them).
    engine::RunHooks& hooks() { return m_hooks; }

    ScopedTempDir m_dir;
    engine::BetweenRuns m_carried;
    engine::RunHooks m_hooks;
};

/// Runs the engine in a child process that gave up root (when the tests run as
/// root), so that a directory or file without read permission cannot be read.
/// Returns what the child's run showed.
inline RunRecord run_without_privileges(const std::vector<std::string>& elements, const std::string& error_path)
{
    std::optional<std::string> child_report = run_in_child(
        [&] {
            AlertRecorder recorder;
            ArgumentVector args(elements);
            engine::BetweenRuns session;
            int result = engine::run_engine(args.argc(), args.argv(), session).result;
            std::string report = std::to_string(result) + "\n";
            for (const std::string& text : recorder.texts())
                report += std::to_string(text.size()) + ":" + text;
            return report;
        },
        error_path, true);
    EXPECT_TRUE(child_report) << "child run failed";
    std::string report = child_report.value_or("");

    RunRecord record { -100, {}, read_file(error_path).value_or(""), {} };
    std::size_t line_end = report.find('\n');
    if (line_end == std::string::npos)
        return record;
    record.result = std::stoi(report.substr(0, line_end));
    for (std::size_t at = line_end + 1; at < report.size();) {
        std::size_t colon = report.find(':', at);
        std::size_t length = std::stoul(report.substr(at, colon - at));
        record.alerts.push_back(report.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    std::filesystem::remove(error_path);
    return record;
}
