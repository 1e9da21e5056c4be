// SPDX-License-Identifier: MIT
// Benchmark: the desktop Diff through its worker thread, from the command to the
// tables installed (engine, reading its output, the bar's range), on Qt's offscreen
// platform, with the longest stretch the window's thread was busy meanwhile (how
// long a repaint or a key could have waited) and the process's peak resident size.
// With a BASE, each Diff also resolves the merge from it, as `--base` does.
//   diff_worker_bench FILE1 FILE2 [REPEATS [BASE]]    (pairs from bench/generate_pair)
#include "shell/diff_command.h"
#include "shell/load_command.h"
#include "shell/resources.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

#include "platform/application.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "view/merge/merge_decisions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void print(const char* name, const std::vector<double>& times)
{
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-40s min %8.1f ms  max %8.1f ms  avg %8.1f ms\n", name, *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), sum / static_cast<double>(times.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: diff_worker_bench FILE1 FILE2 [REPEATS [BASE]]\n", stderr);
        return 2;
    }
    int repeats = argc > 3 ? std::atoi(argv[3]) : 10;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qt_argc = 1;
    platform::Application application(qt_argc, argv);
    std::uintmax_t input = std::filesystem::file_size(argv[1]) + std::filesystem::file_size(argv[2]);

    platform::testing::ScopedDefaultWindowSize size(1000, 700);
    shell::StartedProgram program = shell::start_program(application.instance(), nullptr);
    if (!program.main)
        return 1;
    auto pump = [&] { platform::testing::run_pending(program.main, program.accelerators); };
    shell::load_command_line_files(
        *program.state, { std::filesystem::absolute(argv[1]).string(), std::filesystem::absolute(argv[2]).string() });
    shell::finish_loads(*program.state);
    pump();
    shell::MainWindowState& state = *program.state;
    if (argc > 4)
        state.comparison.base_path = std::filesystem::absolute(argv[4]).string();

    std::vector<double> walls, busiest;
    for (int i = 0; i <= repeats; ++i) {
        auto start = Clock::now();
        platform::PostMessage(program.main, platform::WM_COMMAND, shell::CMD_DIFF, 0);
        Clock::duration longest {};
        do {
            auto before = Clock::now();
            pump();
            longest = std::max(longest, Clock::now() - before);
            if (shell::diff_running(state))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        } while (shell::diff_running(state));
        if (i == 0)
            continue; // warms the page cache
        walls.push_back(milliseconds(Clock::now() - start));
        busiest.push_back(milliseconds(longest));
    }
    if (!state.comparison.file1.own_lines) {
        std::fputs("no differences found\n", stderr);
        return 1;
    }
    std::printf("%d differences, %.1f MB of input\n", state.comparison.file1.own_lines->size(),
        static_cast<double>(input) / 1e6);
    if (view::BaseOutcome base = view::base_outcome(state.comparison); base.applied)
        std::printf("from the base: %d resolved, %d conflicts left\n", base.resolved, base.conflicts);
    print("Diff to tables installed", walls);
    print("  longest busy stretch of the window", busiest);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    std::printf("peak resident size %.1f MB (%.2fx the inputs)\n", peak / 1e6, peak / static_cast<double>(input));
    platform::DestroyWindow(program.main);
    platform::testing::run_pending();
    return 0;
}
