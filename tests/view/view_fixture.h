// SPDX-License-Identifier: MIT
// Test helpers for the view: a fixture that gives every test a fresh comparison,
// records its window requests and the alerts, and owns a temporary directory (the
// test-support library's);
// builders for line stores and tables; and a generator of random comparisons.
#pragma once

#include "alert_recorder.h"
#include "scoped_environment.h"
#include "temp_dir.h"
#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/window_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct RecordingHooks : view::WindowHooks {
    std::vector<std::string> calls;
    void repaint_pane(view::Pane pane, view::Background background) override
    {
        calls.push_back(std::string("repaint ") + (pane == view::Pane::Left ? "left" : "right")
            + (background == view::Background::Erase ? " erase" : ""));
    }
    void set_scroll_range(int minimum, int maximum) override
    {
        calls.push_back("range " + std::to_string(minimum) + " " + std::to_string(maximum));
    }
    void set_scroll_position(int position) override { calls.push_back("position " + std::to_string(position)); }
};

/// A temporary directory that TMP names while it lives: where a comparison run
/// makes its output file.
class RunTemporaryDirectory : public ScopedTempDir {
private:
    ScopedEnvironment m_tmp { "TMP", path().string() };
};

inline bool file_exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

/// Loads lines into record as install_file would, without a file.
void set_lines(view::FileRecord& record, const std::vector<std::string>& lines, const std::string& path = "");

/// Reads engine-format output text as run_comparison would and stores the tables
/// in comparison.
void set_tables_from_output(view::Comparison& comparison, std::string_view output);

/// The picked flags of every record of comparison's four tables, as "own1 fill1
/// own2 fill2" strings of 0/1 per difference.
std::string picks(const view::Comparison& comparison);

struct RandomComparison;

/// Puts comparison's lines into file1 and file2 of target and its script into their
/// tables, as a run on those two files would.
void install_comparison(view::Comparison& target, const RandomComparison& comparison);

/// A fresh comparison per test, shown in a window that records its requests.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override { comparison.set_window_hooks(&hooks); }

    /// Replaces the comparison with a fresh one, still shown in the recording window.
    void reset_view()
    {
        comparison = view::Comparison {};
        comparison.set_window_hooks(&hooks);
    }

    // The fixture's comparison, for the helpers above.
    void set_tables_from_output(std::string_view output) { ::set_tables_from_output(comparison, output); }
    std::string picks() const { return ::picks(comparison); }
    void install_comparison(const RandomComparison& random) { ::install_comparison(comparison, random); }

    RecordingHooks hooks;
    AlertRecorder alerts;
    ScopedTempDir dir;
    view::Comparison comparison;
    view::FileRecord& file1 = comparison.file1;
    view::FileRecord& file2 = comparison.file2;
};

/// A random pair of files and the normal-format script that turns one into the other.
struct RandomComparison {
    std::vector<std::string> lines1;
    std::vector<std::string> lines2;
    std::string script; // command lines with their "< " and "> " text lines
};

/// Generates a comparison with blocks of common lines between additions, deletions
/// and changes; changed lines never equal the lines they replace. With blanks, some
/// lines are blank or differ only in white space.
RandomComparison random_comparison(std::mt19937& random, bool blanks = false);

/// The lines joined with "\n" after each.
std::string join_lines(const std::vector<std::string>& lines);
