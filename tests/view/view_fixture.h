// Test helpers for the view: a fixture that resets the view's global state around
// every test, records the window requests and alerts, and owns a temporary directory;
// builders for line stores and tables; and a generator of random comparisons.
#pragma once

#include "alert_recorder.h"
#include "view/diff_table.h"
#include "view/file_record.h"
#include "view/window_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct RecordingHooks : view::WindowHooks {
    std::vector<std::string> calls;
    void repaint_pane(view::Pane pane, bool erase) override
    {
        calls.push_back(std::string("repaint ") + (pane == view::Pane::Left ? "left" : "right") + (erase ? " erase" : ""));
    }
    void set_scroll_range(int minimum, int maximum) override
    {
        calls.push_back("range " + std::to_string(minimum) + " " + std::to_string(maximum));
    }
    void set_scroll_position(int position) override { calls.push_back("position " + std::to_string(position)); }
};

/// A directory of its own under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    /// Writes bytes to name inside the directory and returns its full path.
    std::string write(const std::string& name, std::string_view bytes) const;
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// The whole content of the file at path ("<missing>" when it cannot be read).
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

/// Puts both records back into their start state and clears the shared state.
void reset_view();

/// Loads lines into record as install_file would, without a file.
void set_lines(view::FileRecord& record, const std::vector<std::string>& lines, const std::string& path = "");

/// Reads engine-format output text as run_comparison would and stores the tables.
void set_tables_from_output(std::string_view output);

/// The picked flags of every record of the four tables, as "own1 fill1 own2 fill2"
/// strings of 0/1 per difference.
std::string picks();

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_view();
        view::set_window_hooks(&hooks);
    }
    void TearDown() override
    {
        view::set_window_hooks(nullptr);
        reset_view();
    }

    RecordingHooks hooks;
    AlertRecorder alerts;
    TempDir dir;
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

/// Puts comparison's lines into file1 and file2 and its script into their tables,
/// as a run on those two files would.
void install_comparison(const RandomComparison& comparison);

/// The lines joined with "\n" after each.
std::string join_lines(const std::vector<std::string>& lines);
