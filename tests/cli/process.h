// Helpers for the end-to-end tests of the built programs and of the tools that run
// them (git, Vim): a child process with its streams in files and an environment of
// the test's choosing, shell-script writing, and the fenced blocks of README.md.
#pragma once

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

extern char** environ;

struct ProcessResult {
    int status = -1; // exit status; -1 when the process did not exit normally
    std::string out; // standard output
    std::string err; // standard error
};

struct ProcessLaunch {
    std::vector<std::string> arguments;   // arguments[0] is looked up in PATH (the child's)
    std::vector<std::string> environment; // NAME=VALUE, replacing inherited settings
    std::string directory;                // working directory; empty: the test's own
    std::string standard_input = "/dev/null";
    unsigned time_limit_seconds = 120;    // the child is killed after this (a hang is a failure)
};

/// Whether a variable of the test's own environment is dropped for a child: git's
/// settings and the program's test script must come only from the test itself.
inline bool is_dropped_setting(std::string_view setting)
{
    return setting.substr(0, 4) == "GIT_" || setting.substr(0, 20) == "DUOSCAN_TEST_SCRIPT=";
}

/// Runs the process to its end; its standard streams go through files in scratch.
inline ProcessResult run_process(const ProcessLaunch& launch, const std::string& scratch)
{
    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view setting = *entry;
        if (is_dropped_setting(setting))
            continue;
        bool replaced = false;
        for (const std::string& own : launch.environment)
            replaced = replaced || setting.substr(0, own.find('=') + 1) == own.substr(0, own.find('=') + 1);
        if (!replaced)
            settings.emplace_back(setting);
    }
    settings.insert(settings.end(), launch.environment.begin(), launch.environment.end());
    std::vector<char*> envp;
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    std::vector<std::string> elements = launch.arguments;
    std::vector<char*> argv;
    for (std::string& element : elements)
        argv.push_back(element.data());
    argv.push_back(nullptr);

    std::string out_path = scratch + "/.stdout";
    std::string err_path = scratch + "/.stderr";
    int input = ::open(launch.standard_input.c_str(), O_RDONLY);
    int output = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int error = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || error < 0) {
        ADD_FAILURE() << "cannot set up the streams";
        return {};
    }
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(error, 2);
        if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0)
            ::_exit(126);
        ::alarm(launch.time_limit_seconds);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input);
    ::close(output);
    ::close(error);
    int status = 0;
    ::waitpid(child, &status, 0);
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out_path).value_or(""),
        read_file(err_path).value_or("") };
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
