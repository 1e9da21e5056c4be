// SPDX-License-Identifier: MIT
// Benchmark: the desktop program on a pair of files as the window sees it, on Qt's
// offscreen platform, in one process: the resident size after start-up (the
// baseline), loading both files until the panes are painted, Diff (or Faster Diff)
// until its tables are installed and the first page painted, with the longest
// stretch the window's thread was busy meanwhile, then the shared bar to the bottom
// and Next and Prev there, each timed with its repaint. Memory is the process's
// resident size (VmRSS) and peak (VmHWM), the peak taken afresh before Diff, printed
// raw and, with the baseline taken off, as a multiple of the two files.
//
//   desktop_bench FILE1 FILE2 [--fast] [--limit=SECONDS] [--steps=N]
//
// --fast          the Faster Diff command (the cost-limited search) instead of Diff
// --limit=SECONDS a Diff still running after SECONDS (default 30) is cancelled with
//                 Escape and reported as "over SECONDS s"; nothing after it is timed
// --steps=N       Next and Prev at the end are timed N times (default 20)
//
// The last line, "figures ...", holds every figure as key=value for bench/desktop_pairs.
#include "shell/diff_command.h"
#include "shell/load_command.h"
#include "shell/resources.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

#include "platform/application.h"
#include "platform/test_input.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The process's resident size now and its peak, in bytes, from /proc/self/status.
struct Resident {
    double now = 0; // VmRSS
    double peak = 0; // VmHWM: since start-up, or since forget_peak
};

Resident resident()
{
    Resident sizes;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            sizes.now = std::atof(line.c_str() + 6) * 1024;
        else if (line.starts_with("VmHWM:"))
            sizes.peak = std::atof(line.c_str() + 6) * 1024;
    }
    return sizes;
}

// Sets the peak back to the resident size now (Linux: "5" to clear_refs), so that
// the next peak read is the peak of what follows. False when the kernel refused.
bool forget_peak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

struct Options {
    const char* file1 = nullptr;
    const char* file2 = nullptr;
    bool fast = false;
    double limit_seconds = 30;
    int steps = 20;
};

bool parse(int argc, char** argv, Options& options)
{
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--fast")
            options.fast = true;
        else if (argument.starts_with("--limit="))
            options.limit_seconds = std::atof(argv[i] + 8);
        else if (argument.starts_with("--steps="))
            options.steps = std::atoi(argv[i] + 8);
        else if (argument.starts_with("--"))
            return false;
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2 || options.limit_seconds <= 0 || options.steps <= 0)
        return false;
    options.file1 = files[0];
    options.file2 = files[1];
    return true;
}

// The figures of one run, printed as text and as the closing "figures" line.
class Report {
public:
    explicit Report(double input)
        : m_input(input)
    {
    }
    void set_baseline(double bytes) { m_baseline = bytes; }

    // A resident size raw and as a multiple of the input with the baseline off.
    std::string size(double bytes) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%8.1f MB (%.2fx)", bytes / 1e6, (bytes - m_baseline) / m_input);
        return text;
    }
    void memory(const char* key, const char* name, Resident sizes, const char* peak_name)
    {
        std::printf("%-36s resident %s, %s %s\n", name, size(sizes.now).c_str(), peak_name, size(sizes.peak).c_str());
        add(std::string(key) + "_rss", sizes.now / 1e6);
        add(std::string(key) + "_peak", sizes.peak / 1e6);
    }
    void time(const char* key, const char* name, double ms)
    {
        std::printf("%-36s %10.1f ms\n", name, ms);
        add(key, ms);
    }
    void times(const char* key, const char* name, const std::vector<double>& ms)
    {
        double sum = 0;
        for (double t : ms)
            sum += t;
        double least = *std::min_element(ms.begin(), ms.end());
        std::printf("%-36s min %8.3f ms  avg %8.3f ms  max %8.3f ms  (%zu times)\n", name, least,
            sum / static_cast<double>(ms.size()), *std::max_element(ms.begin(), ms.end()), ms.size());
        add(key, least);
    }
    void add(const std::string& key, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, " %s=%.3f", key.c_str(), value);
        m_figures += text;
    }
    void add(const std::string& key, int value) { m_figures += " " + key + "=" + std::to_string(value); }
    void add(const std::string& key, const std::string& value) { m_figures += " " + key + "=" + value; }
    void print_figures() const { std::printf("figures%s\n", m_figures.c_str()); }

private:
    double m_input; // bytes of both files
    double m_baseline = 0; // bytes resident after start-up
    std::string m_figures; // " key=value" for each figure so far
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs("usage: desktop_bench FILE1 FILE2 [--fast] [--limit=SECONDS] [--steps=N]\n", stderr);
        return 2;
    }
    std::error_code error;
    double input = static_cast<double>(std::filesystem::file_size(options.file1, error));
    if (!error)
        input += static_cast<double>(std::filesystem::file_size(options.file2, error));
    if (error || input <= 0) {
        std::fprintf(stderr, "desktop_bench: %s and %s must be files, not both empty\n", options.file1, options.file2);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qt_argc = 1;
    platform::Application application(qt_argc, argv);
    platform::testing::ScopedDefaultWindowSize window_size(1000, 700);
    // A message box (a file that would not load, an engine that failed) would wait
    // for a click that never comes: it is answered at once and its text reported.
    platform::testing::ModalRecorder boxes;
    auto report_boxes = [&] {
        for (const platform::testing::ModalCall& call : boxes.calls())
            std::fprintf(stderr, "desktop_bench: the program said: %s\n", call.text.c_str());
    };
    shell::StartedProgram program = shell::start_program(application.instance(), nullptr);
    if (!program.main)
        return 1;
    auto pump = [&] { platform::testing::run_pending(program.main, program.accelerators); };
    auto timed = [&](const std::function<void()>& step) {
        auto start = Clock::now();
        step();
        pump();
        return milliseconds(Clock::now() - start);
    };
    pump();
    shell::MainWindowState& state = *program.state;

    Report report(input);
    auto finish = [&] {
        report.print_figures();
        platform::DestroyWindow(program.main);
        platform::testing::run_pending();
        return 0;
    };
    std::printf("%s and %s: %.1f MB of input, %s\n", options.file1, options.file2, input / 1e6,
        options.fast ? "Faster Diff" : "Diff");
    Resident baseline = resident();
    report.set_baseline(baseline.now);
    report.add("input_mb", input / 1e6);
    report.memory("base", "start-up, no files (the baseline)", baseline, "peak");

    double load = timed([&] {
        shell::load_command_line_files(*program.state,
            { std::filesystem::absolute(options.file1).string(), std::filesystem::absolute(options.file2).string() });
        shell::finish_loads(state);
    });
    report.time("load_ms", "load both files, panes painted", load);
    report.memory("load", "after loading", resident(), "peak");
    if (state.comparison.file1.line_count <= 0 || state.comparison.file2.line_count <= 0) {
        std::fputs("desktop_bench: a file did not load or holds no lines\n", stderr);
        report_boxes();
        return 1;
    }

    bool peak_forgotten = forget_peak();
    auto start = Clock::now();
    auto limit = std::chrono::duration<double>(options.limit_seconds);
    Clock::time_point cancelled {};
    Clock::duration busiest {};
    platform::PostMessage(program.main, platform::WM_COMMAND,
        static_cast<platform::WPARAM>(options.fast ? shell::CMD_FASTER_DIFF : shell::CMD_DIFF), 0);
    do {
        auto before = Clock::now();
        pump();
        busiest = std::max(busiest, Clock::now() - before);
        if (!shell::diff_running(state))
            break;
        if (cancelled == Clock::time_point {} && Clock::now() - start > limit) {
            cancelled = Clock::now();
            platform::testing::key_click(program.main, platform::VK_ESCAPE);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (true);
    double diff = milliseconds(Clock::now() - start);
    const char* peak_name = peak_forgotten ? "peak during Diff" : "peak since start-up";
    if (cancelled != Clock::time_point {}) {
        std::printf("%-36s over %g s (cancelled with Escape; the run ended %.1f ms after it)\n",
            "Diff to first page painted", options.limit_seconds, milliseconds(Clock::now() - cancelled));
        report.add("diff", "over");
        report.add("limit_s", options.limit_seconds);
        report.memory("diff", "after the cancelled Diff", resident(), peak_name);
        return finish();
    }
    if (!boxes.calls().empty()) {
        std::fputs("desktop_bench: Diff failed\n", stderr);
        report_boxes();
        return 1;
    }
    // Identical files leave no tables: nothing to step through.
    int differences = state.comparison.file1.own_lines ? state.comparison.file1.own_lines->size() : 0;
    report.add("diff", "done");
    report.add("differences", differences);
    report.time("diff_ms", "Diff to first page painted", diff);
    report.time("busy_ms", "  longest busy stretch of the window", milliseconds(busiest));
    report.time("total_ms", "load + compare + first page", load + diff);
    report.memory("diff", "after Diff", resident(), peak_name);
    std::printf("%d differences\n", differences);
    if (differences == 0) {
        return finish();
    }

    // The shared bar's Bottom request: the last rows at the foot of the panes, as
    // far down as scrolling goes (End itself shifts a pane's text sideways).
    auto to_bottom = [&] { platform::SendMessage(program.main, platform::WM_VSCROLL, platform::SB_BOTTOM, 0); };
    auto command = [&](int id) {
        platform::SendMessage(program.main, platform::WM_COMMAND, static_cast<platform::WPARAM>(id), 0);
    };
    report.time("end_ms", "to the bottom from the first page", timed(to_bottom));
    // Prev from the bottom brings the last difference up; Next is timed from the one
    // before it, back to the last.
    std::vector<double> prevs, nexts;
    for (int i = 0; i < options.steps; ++i) {
        timed(to_bottom);
        prevs.push_back(timed([&] { command(shell::CMD_PREV); }));
        timed([&] { command(shell::CMD_PREV); });
        nexts.push_back(timed([&] { command(shell::CMD_NEXT); }));
    }
    report.times("prev_ms", "Prev from the bottom, with repaint", prevs);
    report.times("next_ms", "Next to the last, with repaint", nexts);
    return finish();
}
