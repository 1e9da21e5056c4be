// SPDX-License-Identifier: MIT
// Benchmark: Next, Prev and a one-line scroll on a comparison with 100,000
// differences, each timed with the repaint it causes, on Qt's offscreen platform,
// with the changes in lines drawn (on at start), kept or found afresh.
// 200,000 lines per file, every second line changed: 100,000 one-line changes, the
// size at which a linear walk per step would show.
#include "shell/diff_command.h"
#include "shell/load_command.h"
#include "shell/pane.h"
#include "shell/pane_area.h"
#include "shell/resources.h"
#include "shell/scrolling.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

#include "platform/application.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "view/comparison/comparison.h"
#include "view/comparison/file_record.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int LINES = 200000;
constexpr int REPEATS = 200;

void write_inputs(const std::filesystem::path& left, const std::filesystem::path& right)
{
    std::ofstream l(left), r(right);
    for (int i = 0; i < LINES; ++i) {
        l << "line " << i << " of the left file\n";
        if (i % 2)
            r << "LINE " << i << " changed on the right\n";
        else
            r << "line " << i << " of the left file\n";
    }
}

// Runs step REPEATS times after one warm-up and prints min/max/avg in milliseconds.
void measure(const char* name, const std::function<void()>& setup, const std::function<void()>& step)
{
    setup();
    step();
    std::vector<double> times;
    for (int i = 0; i < REPEATS; ++i) {
        setup();
        auto start = std::chrono::steady_clock::now();
        step();
        auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-34s min %7.3f ms  max %7.3f ms  avg %7.3f ms\n", name, *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), sum / static_cast<double>(times.size()));
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::Application application(argc, argv);
    auto directory = std::filesystem::temp_directory_path() / "duoscan-shell-bench";
    std::filesystem::create_directories(directory);
    write_inputs(directory / "left.txt", directory / "right.txt");

    platform::testing::ScopedDefaultWindowSize size(1000, 700);
    shell::StartedProgram program = shell::start_program(application.instance(), nullptr);
    if (!program.main)
        return 1;
    auto pump = [&] { platform::testing::run_pending(program.main, program.accelerators); };
    shell::load_command_line_files(
        *program.state, { (directory / "left.txt").string(), (directory / "right.txt").string() });
    shell::finish_loads(*program.state);
    pump();
    auto command = [&](int id) {
        platform::SendMessage(program.main, platform::WM_COMMAND, static_cast<platform::WPARAM>(id), 0);
        pump();
    };
    command(shell::CMD_DIFF);
    shell::MainWindowState& state = *program.state;
    while (shell::diff_running(state)) // the engine runs on a thread of its own
        pump();
    const view::FileRecord& file1 = state.comparison.file1;
    if (!file1.own_lines) {
        std::fputs("no differences found\n", stderr);
        return 1;
    }
    std::printf("%d differences, %d display rows\n", file1.own_lines->size(), LINES);

    auto go_to = [&](int row) {
        shell::scroll_vertical(state, platform::SB_THUMBPOSITION, row);
        pump();
    };
    for (int row : { LINES / 2, LINES - 40 }) {
        std::printf("at row %d:\n", row);
        measure(
            "  Next with its repaint", [&] { go_to(row); }, [&] { command(shell::CMD_NEXT); });
        measure(
            "  Prev with its repaint", [&] { go_to(row); }, [&] { command(shell::CMD_PREV); });
        // The parts of Next: the view's step alone, the repaint of the rows it asks
        // for, and the shared bar's, whose thumb moves.
        measure(
            "  (Next without repaint)", [&] { go_to(row); },
            [&] { platform::SendMessage(program.main, platform::WM_COMMAND, shell::CMD_NEXT, 0); });
        measure(
            "  (repaint of both panes' rows)", [&] { go_to(row); },
            [&] {
                shell::invalidate_rows(state.windows.pane1, shell::Erase::Background);
                shell::invalidate_rows(state.windows.pane2, shell::Erase::Background);
                pump();
            });
        // Changes in lines is on at start, so every figure above includes it, with the
        // pairs and changes of the page already kept; these show the repaint without
        // it, and with every difference on the page paired and compared afresh.
        auto repaint_rows = [&] {
            shell::invalidate_rows(state.windows.pane1, shell::Erase::Background);
            shell::invalidate_rows(state.windows.pane2, shell::Erase::Background);
            pump();
        };
        state.options.line_changes = shell::LineChanges::Hidden;
        measure(
            "  (repaint, changes in lines off)", [&] { go_to(row); }, repaint_rows);
        state.options.line_changes = shell::LineChanges::Shown;
        measure(
            "  (repaint, changes found afresh)",
            [&] {
                go_to(row);
                state.line_changes.clear();
            },
            repaint_rows);
        measure(
            "  Next, changes found afresh",
            [&] {
                go_to(row);
                state.line_changes.clear();
            },
            [&] { command(shell::CMD_NEXT); });
        measure(
            "  (repaint of the shared bar)", [&] { go_to(row); },
            [&] {
                platform::InvalidateRect(state.windows.shared_bar, nullptr, true);
                pump();
            });
        measure(
            "  one-line scroll with its bands", [&] { go_to(row); },
            [&] {
                shell::scroll_vertical(state, platform::VK_DOWN, 1);
                pump();
            });
    }
    platform::DestroyWindow(program.main);
    platform::testing::run_pending();
    std::filesystem::remove_all(directory);
    return 0;
}
