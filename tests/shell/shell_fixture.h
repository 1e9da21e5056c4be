// SPDX-License-Identifier: MIT
// Shell test fixture: a fresh main window per test (default size 800 x 600), the
// loop pumped as the program's own loop would, real key and mouse input through
// the platform, and a private temporary directory for the files a test loads.
#pragma once

#include "shell/brushes.h"
#include "shell/diff_command.h"
#include "shell/find_command.h"
#include "shell/load_command.h"
#include "shell/pane.h"
#include "shell/pane_area.h"
#include "shell/resources.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

#include "platform/application.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/test_input.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"

#include "temp_dir.h"
#include "test_application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/// The four difference tables with their picks; an empty one for each missing.
inline std::vector<std::vector<view::DiffRecord>> tables_of(const view::Comparison& c)
{
    std::vector<std::vector<view::DiffRecord>> tables;
    for (auto* table : { &c.file1.own_lines, &c.file1.fillers, &c.file2.own_lines, &c.file2.fillers })
        tables.push_back(*table ? (*table)->records() : std::vector<view::DiffRecord> {});
    return tables;
}

/// count lines "line I", every seventh (from the fourth) after change_every.
inline std::string numbered_lines(int count, const char* change_every)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i % 7 == 3 ? std::string(change_every) : std::string()) + "line " + std::to_string(i) + "\n";
    return text;
}

/// The platform's test seams, named apart from GoogleTest's ::testing.
namespace ptest = platform::testing;

/// The message boxes among the calls recorder holds, as "caption: text".
inline std::vector<std::string> message_boxes(const platform::testing::ModalRecorder& recorder)
{
    std::vector<std::string> boxes;
    for (auto& call : recorder.calls())
        if (call.kind == platform::testing::ModalKind::MessageBox)
            boxes.push_back(call.caption + ": " + call.text);
    return boxes;
}

/// Fill colours of the panes and what an unfilled pane shows.
inline constexpr platform::COLORREF GREEN = platform::RGB(0, 255, 0);
inline constexpr platform::COLORREF YELLOW = platform::RGB(255, 255, 0);
inline constexpr platform::COLORREF CYAN = platform::RGB(0, 255, 255);
inline constexpr platform::COLORREF WHITE = platform::RGB(255, 255, 255);
inline constexpr platform::COLORREF LIGHT_GREY = platform::RGB(192, 192, 192);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window_size.emplace(800, 600);
        m_program = shell::start_program(test_instance(), nullptr);
        ASSERT_NE(m_program.main, nullptr);
        pump();
    }

    void TearDown() override
    {
        if (platform::IsWindow(m_program.main))
            platform::DestroyWindow(m_program.main);
        platform::testing::run_pending();
        m_window_size.reset();
    }

    /// Ends the fixture's program and starts a new one with this default size, from
    /// these settings.
    void restart(int width, int height, shell::RememberedSettings remembered = {})
    {
        platform::DestroyWindow(m_program.main);
        platform::testing::run_pending();
        m_window_size.reset();
        m_window_size.emplace(width, height);
        m_program = shell::start_program(test_instance(), nullptr, std::move(remembered));
        ASSERT_NE(m_program.main, nullptr);
        pump();
    }

    /// The state of the main window the fixture started last, and its comparison.
    shell::MainWindowState& shell_state() const { return *m_program.state; }
    view::Comparison& comparison() const { return shell_state().comparison; }

    /// A child's rectangle in the main window's client coordinates.
    platform::Rect child_rect(platform::HWND child) const
    {
        platform::Rect rect;
        platform::GetWindowRect(child, &rect);
        platform::Point origin;
        platform::ClientToScreen(m_program.main, &origin);
        return { rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y };
    }

    /// Runs the loop until idle and no Diff or load runs (a Diff's engine and a
    /// load's reading work on threads of their own; what they found is installed by
    /// the loop once they have ended); the quit code when the program would have ended.
    std::optional<int> pump()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            auto code = pump_once();
            bool busy = shell::diff_running(shell_state()) || shell::load_running(shell_state())
                || shell::find_running(shell_state());
            if (code || !platform::IsWindow(m_program.main) || !busy)
                return code;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "a Diff or a load did not end";
                return code;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    /// Runs the loop until idle, without waiting for a running Diff.
    std::optional<int> pump_once() { return platform::testing::run_pending(m_program.main, m_program.accelerators); }

    /// Runs the loop without waiting for a Diff or a load until done() holds.
    template <typename Done> void pump_until(Done done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the window never got there";
            pump_once();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    /// Checks, without waiting for a Diff or a load, that the window repaints a pane
    /// and scrolls a page down and back up (a page must be there to scroll to).
    void expect_window_answers()
    {
        auto top_row = comparison().top_row;
        auto paints = shell::pane_paint_counts(shell_state(), view::Pane::Left).paints;
        platform::InvalidateRect(shell_state().windows.pane1, nullptr, true);
        pump_once();
        EXPECT_GT(shell::pane_paint_counts(shell_state(), view::Pane::Left).paints, paints) << "no repaint";
        platform::testing::key_click(m_program.main, platform::VK_NEXT);
        pump_once();
        EXPECT_GT(comparison().top_row, top_row) << "no scrolling";
        platform::testing::key_click(m_program.main, platform::VK_PRIOR);
        pump_once();
        EXPECT_EQ(comparison().top_row, top_row);
    }

    /// Types a key (KEY_* modifiers) into the main window and runs the loop.
    std::optional<int> key(int virtual_key, unsigned modifiers = 0)
    {
        platform::testing::key_click(m_program.main, virtual_key, modifiers);
        return pump();
    }

    /// Clicks in a window's client area (with the KEY_* modifiers held) and runs the loop.
    void click(platform::HWND hwnd, platform::Point at,
        platform::testing::Button button = platform::testing::Button::Left, unsigned key_state = 0)
    {
        platform::testing::mouse_click(hwnd, button, at, key_state);
        pump();
    }

    /// Writes a file in the test's directory and returns its full path.
    std::string write_file(const std::string& name, const std::string& content)
    {
        return m_temporary.write(name, content);
    }

    std::string path_in_directory(const std::string& name) const { return m_temporary.at(name); }

    /// Write (Ctrl+W) into name in the test's directory through the save dialog:
    /// the bytes written, or "<none>".
    std::string write_to(const std::string& name)
    {
        std::string target = path_in_directory(name);
        std::filesystem::remove(target);
        platform::testing::FileDialogAnswers answers;
        answers.choose(target);
        key('W', platform::KEY_CONTROL);
        return read_file(target).value_or("<none>");
    }

    /// Loads File 1 (Ctrl+F1) or File 2 (Ctrl+F2) through the dialog.
    void load(int which, const std::string& path)
    {
        platform::testing::FileDialogAnswers answers;
        answers.choose(path);
        key(which == 1 ? platform::VK_F1 : platform::VK_F2, platform::KEY_CONTROL);
        EXPECT_EQ(answers.pending(), 0u);
    }

    /// Loads both files and runs Diff (Ctrl+D).
    void load_and_diff(const std::string& left, const std::string& right)
    {
        load(1, write_file("left.txt", left));
        load(2, write_file("right.txt", right));
        key('D', platform::KEY_CONTROL);
    }

    platform::HWND main() const { return m_program.main; }
    platform::HMENU menu() const { return platform::GetMenu(m_program.main); }

    /// The colour of a pane's pixel near the right edge of client row r (no text there).
    platform::COLORREF row_fill(platform::HWND pane, int r)
    {
        auto image = platform::testing::grab_window(pane);
        int rh = shell_state().panes.pane1.row_height;
        return image.colour(image.width - 3, r * rh + rh / 2);
    }

    /// Whether every pixel of pane's client row r has the colour.
    bool row_is_uniform(platform::HWND pane, int r, platform::COLORREF colour)
    {
        auto image = platform::testing::grab_window(pane);
        int rh = shell_state().panes.pane1.row_height;
        for (int y = r * rh; y < (r + 1) * rh; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.colour(x, y) != colour)
                    return false;
        return true;
    }

    /// Whether pane's client row r shows colour everywhere but under the mark of the
    /// current difference: the black bars of CURRENT_MARK_WIDTH pixels down both edges.
    bool row_is_uniform_with_mark(platform::HWND pane, int r, platform::COLORREF colour)
    {
        auto image = platform::testing::grab_window(pane);
        int rh = shell_state().panes.pane1.row_height;
        for (int y = r * rh; y < (r + 1) * rh; ++y)
            for (int x = 0; x < image.width; ++x) {
                bool bar = x < shell::CURRENT_MARK_WIDTH || x >= image.width - shell::CURRENT_MARK_WIDTH;
                if (image.colour(x, y) != (bar ? shell::CURRENT_MARK_COLOUR : colour))
                    return false;
            }
        return true;
    }

    /// Whether row r of pane shows any pixel that is neither of the two colours.
    bool row_has_text(platform::HWND pane, int r, platform::COLORREF background)
    {
        return !row_is_uniform(pane, r, background);
    }

    ScopedTempDir m_temporary;
    const std::filesystem::path& m_directory = m_temporary.path(); // the test's own directory
    std::optional<platform::testing::ScopedDefaultWindowSize> m_window_size;
    shell::StartedProgram m_program;
};
