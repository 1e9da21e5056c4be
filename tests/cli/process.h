// SPDX-License-Identifier: MIT
// Helpers for the end-to-end tests of the built programs and of the tools that run
// them (git, Vim): the settings a child never inherits, shell-script writing, and the
// fenced blocks of README.md. The child processes come from the test-support library.
#pragma once

#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

/// Whether a variable of the test's own environment is dropped for a child: git's
/// settings, the program's test script and its settings file must come only from
/// the test itself.
inline bool is_dropped_setting(std::string_view setting)
{
    return setting.substr(0, 4) == "GIT_" || setting.substr(0, 20) == "DUOSCAN_TEST_SCRIPT="
        || setting.substr(0, 17) == "DUOSCAN_SETTINGS=";
}

/// Runs the process to its end, without the dropped settings; its standard streams
/// go through files in scratch. Unless the launch names one, its configuration
/// folder (XDG_CONFIG_HOME) is scratch's "config", so that no test reads or writes
/// the user's own settings.
inline ProcessResult run_cli_process(ProcessLaunch launch, const std::string& scratch)
{
    launch.drop_setting = is_dropped_setting;
    bool named = false;
    for (const std::string& setting : launch.environment)
        named = named || setting.substr(0, 16) == "XDG_CONFIG_HOME=";
    if (!named)
        launch.environment.push_back("XDG_CONFIG_HOME=" + scratch + "/config");
    return run_process(launch, scratch);
}

/// Writes an executable shell script.
inline void write_script(const std::string& path, const std::string& text)
{
    write_file(path, text);
    ::chmod(path.c_str(), 0755);
}

/// The text of the fenced code block that follows the line holding marker in
/// README.md, without its fences; empty when there is none.
inline std::string readme_block(std::string_view marker)
{
    std::string readme = read_file(README_PATH).value_or("");
    std::size_t at = readme.find(marker);
    if (at == std::string::npos)
        return "";
    std::size_t fence = readme.find("\n```", at);
    if (fence == std::string::npos)
        return "";
    std::size_t start = readme.find('\n', fence + 1);
    std::size_t end = readme.find("\n```", start);
    if (start == std::string::npos || end == std::string::npos)
        return "";
    return readme.substr(start + 1, end - start);
}

/// Quotes text for a POSIX shell.
inline std::string shell_quoted(std::string_view text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}
