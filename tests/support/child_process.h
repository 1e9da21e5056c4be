// SPDX-License-Identifier: MIT
// Test helper: running a built program (or a piece of the test itself) in a child
// process, with its standard streams in files, an environment of the test's
// choosing and, when the tests run as root, without privileges.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// How to start a program.
struct ProcessLaunch {
    /// arguments[0] is looked up in PATH (the child's) unless it holds a '/'.
    std::vector<std::string> arguments;
    std::vector<std::string> environment; // NAME=VALUE, replacing inherited settings
    /// Inherited settings (NAME=VALUE) to leave out; empty keeps them all.
    std::function<bool(std::string_view setting)> drop_setting;
    std::string directory; // working directory; empty: the test's own
    std::string standard_input = "/dev/null";
    /// Where standard output goes; empty: a file in the scratch directory, read back.
    std::string standard_output;
    int output_flags = O_WRONLY | O_CREAT | O_TRUNC; // for opening standard_output
    bool unprivileged = false; // give up root (when root) before starting
    unsigned time_limit_seconds = 120; // the child is killed after this (a hang is a failure)
    /// The child's address-space limit in bytes (RLIMIT_AS, as `ulimit -v` sets it);
    /// 0: the test's own.
    unsigned long long address_space_limit = 0;
};

/// How a program ended.
struct ProcessResult {
    int status = -1; // exit status; -1 when the process did not exit normally
    std::string out; // standard output (empty when it went to a path of the test's)
    std::string err; // standard error
};

/// Runs the program to its end; its streams go through files in scratch (an existing
/// directory). Adds a test failure and returns status -1 when the streams cannot be
/// set up.
ProcessResult run_process(const ProcessLaunch& launch, const std::string& scratch);

/// Runs body in a forked child with standard error sent to error_path, without
/// privileges when unprivileged is set (then a member of exactly the groups given
/// besides its own), and returns the text body returned, or nothing when the child
/// did not finish normally.
std::optional<std::string> run_in_child(const std::function<std::string()>& body, const std::string& error_path,
    bool unprivileged, const std::vector<gid_t>& groups = {});

/// Whether a user without privileges may start the program at path. False in a
/// checkout under a folder closed to other users (as mktemp -d makes one), where a
/// test that gives up root could not start the program at all.
bool unprivileged_can_run(const std::string& path);
