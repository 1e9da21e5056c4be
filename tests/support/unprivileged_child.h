// Test helper: runs a piece of a test in a child process that gave up root (when the
// tests run as root, who may read everything), so that permissions bind, and hands
// back what the child reported.
#pragma once

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

/// Runs body in a child without privileges and returns the text it returned; a
/// child that could not give up root or did not end normally fails the test.
inline std::string report_of_unprivileged_child(const std::function<std::string()>& body)
{
    std::fflush(nullptr);
    int channel[2];
    if (::pipe(channel) != 0)
        std::abort();
    pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 && (::setgid(UNPRIVILEGED_ID) != 0 || ::setuid(UNPRIVILEGED_ID) != 0))
            ::_exit(3);
        std::string report = body();
        ssize_t ignored = ::write(channel[1], report.data(), report.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char block[4096];
    for (ssize_t count; (count = ::read(channel[0], block, sizeof block)) > 0;)
        report.append(block, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child run failed";
    return report;
}
