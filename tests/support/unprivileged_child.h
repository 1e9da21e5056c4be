// SPDX-License-Identifier: MIT
// Test helper: runs a piece of a test in a child process that gave up root (when the
// tests run as root, who may read everything), so that permissions bind, and hands
// back what the child reported.
#pragma once

#include "child_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

/// Runs body in a child without privileges, a member of groups besides its own,
/// and returns the text it returned; a child that could not give up root or did not
/// end normally fails the test.
inline std::string report_of_unprivileged_child(
    const std::function<std::string()>& body, const std::vector<gid_t>& groups = {})
{
    std::optional<std::string> report = run_in_child(body, "/dev/null", true, groups);
    EXPECT_TRUE(report) << "child run failed";
    return report.value_or("");
}
