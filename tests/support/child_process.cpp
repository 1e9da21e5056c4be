// SPDX-License-Identifier: MIT
// Child processes for tests: fork, redirect, drop privileges, exec or run a body.
#include "child_process.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in a forked child and waits for its end. run_process executes a program with its
// streams redirected to files, then reads the captured text back from them. run_in_child calls a
// function instead and takes its string through a pipe, which unprivileged_can_run uses to ask a
// question as another user. Children leave by _exit, so the test program's own exit handlers do
// not run a second time.
extern char** environ;

/// The child's environment: the test's own without the dropped and replaced
/// settings, then the launch's.
static std::vector<std::string> child_environment(const ProcessLaunch& launch)
{
    std::vector<std::string> settings;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view setting = *entry;
        if (launch.drop_setting && launch.drop_setting(setting))
            continue;
        bool replaced = false;
        // The name is compared with its '=', so a launch's "PATH=/bin" replaces "PATH=/usr/bin"
        // but leaves "PATHS=x" alone.
        for (const std::string& own : launch.environment)
            replaced = replaced || setting.substr(0, own.find('=') + 1) == own.substr(0, own.find('=') + 1);
        if (!replaced)
            settings.emplace_back(setting);
    }
    settings.insert(settings.end(), launch.environment.begin(), launch.environment.end());
    return settings;
}

/// In a child: gives up root when asked, keeping only the supplementary groups
/// given (none of root's); false when that failed.
static bool drop_privileges(bool unprivileged, const std::vector<gid_t>& groups = {})
{
    if (!unprivileged || ::geteuid() != 0)
        return true;
    // The user id goes last: once it is given up, the process may no longer change its groups.
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(UNPRIVILEGED_ID) == 0
        && ::setuid(UNPRIVILEGED_ID) == 0;
}

// The pointers lead into the strings given, which must outlive them and stay unchanged. The
// closing null is what exec expects.
static std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

ProcessResult run_process(const ProcessLaunch& launch, const std::string& scratch)
{
    std::vector<std::string> settings = child_environment(launch);
    std::vector<char*> envp = pointers_to(settings);
    std::vector<std::string> elements = launch.arguments;
    std::vector<char*> argv = pointers_to(elements);

    std::string out_path = launch.standard_output.empty() ? scratch + "/.stdout" : launch.standard_output;
    std::string err_path = scratch + "/.stderr";
    // The streams are opened before the fork, so relative paths count from the test's directory
    // and root's rights still apply.
    int input = ::open(launch.standard_input.c_str(), O_RDONLY);
    int output = ::open(out_path.c_str(), launch.output_flags, 0644);
    int error = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || error < 0) {
        ADD_FAILURE() << "cannot set up the streams";
        for (int descriptor : { input, output, error }) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
        return {};
    }
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(error, 2);
        if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0)
            ::_exit(126);
        if (!drop_privileges(launch.unprivileged))
            ::_exit(127);
        if (launch.address_space_limit != 0) {
            // Soft and hard limit are equal, so an unprivileged program cannot raise it again.
            struct rlimit limit {
                launch.address_space_limit, launch.address_space_limit
            };
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(127);
        }
        ::alarm(launch.time_limit_seconds);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input);
    ::close(output);
    ::close(error);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, the alarm's included, gives -1. Output sent to a file of the
    // launch's choice is not read back.
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1,
        launch.standard_output.empty() ? read_file(out_path).value_or("") : "", read_file(err_path).value_or("") };
}

// An empty string is a valid report; nullopt means that the pipe could not be made or the child
// did not exit with 0.
std::optional<std::string> run_in_child(const std::function<std::string()>& body, const std::string& error_path,
    bool unprivileged, const std::vector<gid_t>& groups)
{
    std::fflush(nullptr);
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    int error_file = ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::dup2(error_file, 2);
        if (!drop_privileges(unprivileged, groups))
            ::_exit(3);
        // The body works on the child's copy of memory, so only the returned string reaches the
        // test.
        std::string report = body();
        std::fflush(stderr);
        // A write may take only part of a long report, so the rest is sent in further rounds.
        for (std::size_t done = 0; done < report.size();) {
            ssize_t count = ::write(channel[1], report.data() + done, report.size() - done);
            if (count <= 0)
                ::_exit(4);
            done += std::size_t(count);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    if (error_file >= 0)
        ::close(error_file);
    std::string report;
    char block[4096];
    // Reading comes before waiting: a report larger than the pipe holds would block the child for
    // ever. The end is seen only because the parent closed its own writing end.
    for (ssize_t count; (count = ::read(channel[0], block, sizeof block)) > 0;)
        report.append(block, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

bool unprivileged_can_run(const std::string& path)
{
    // access judges by the real user id, which setuid called by root changes too.
    std::optional<std::string> verdict = run_in_child(
        [&] { return std::string(::access(path.c_str(), X_OK) == 0 ? "yes" : "no"); }, "/dev/null", true);
    // A failed child gives nullopt, which is unequal to "yes" and so counts as no.
    return verdict == "yes";
}
