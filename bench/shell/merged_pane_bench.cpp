// SPDX-License-Identifier: MIT
// Benchmark: the merged result pane on a pair of files, on Qt's offscreen platform:
// after the load and the Diff, showing the pane (Ctrl+M: the document built, its
// text in the edit control, painted), the pane following one pick (a difference
// picked, the pane's slot replaced), and one keystroke typed into it (Qt's edit, the
// change told, the document's slot made typed, the margin marked), each with the
// resident size before and after as a multiple of the two files; and the pane's
// scroll bar dragged to far lines (the panes following, a long document's window
// given again).
//
//   merged_pane_bench FILE1 FILE2 [--steps=N]
#include "shell/diff_command.h"
#include "shell/load_command.h"
#include "shell/merged_pane.h"
#include "shell/resources.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

#include "platform/application.h"
#include "platform/edit.h"
#include "platform/qt/qt_access.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "view/comparison/navigation.h"

#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double resident_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::atof(line.c_str() + 6) * 1024;
    return 0;
}

void print_times(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double t : ms)
        sum += t;
    std::printf("%-40s min %8.3f ms  median %8.3f ms  max %8.3f ms  (%zu times)\n", name, ms.front(), ms[ms.size() / 2],
        ms.back(), ms.size());
    (void)sum;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> files;
    int steps = 20;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.starts_with("--steps="))
            steps = std::max(1, std::atoi(argv[i] + 8));
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2) {
        std::fputs("usage: merged_pane_bench FILE1 FILE2 [--steps=N]\n", stderr);
        return 2;
    }
    double input = static_cast<double>(std::filesystem::file_size(files[0]) + std::filesystem::file_size(files[1]));
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qt_argc = 1;
    platform::Application application(qt_argc, argv);
    platform::testing::ScopedDefaultWindowSize window_size(1000, 700);
    platform::testing::ModalRecorder boxes;
    shell::StartedProgram program = shell::start_program(application.instance(), nullptr);
    if (!program.main)
        return 1;
    shell::MainWindowState& state = *program.state;
    auto pump = [&] { platform::testing::run_pending(program.main, program.accelerators); };
    auto timed = [&](const std::function<void()>& step) {
        auto start = Clock::now();
        step();
        pump();
        return milliseconds(Clock::now() - start);
    };
    shell::load_command_line_files(
        state, { std::filesystem::absolute(files[0]).string(), std::filesystem::absolute(files[1]).string() });
    shell::finish_loads(state);
    platform::PostMessage(program.main, platform::WM_COMMAND, shell::CMD_DIFF, 0);
    do {
        pump();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (shell::diff_running(state));
    pump();
    view::DiffIndex differences = state.comparison.difference_count();
    std::printf("%s and %s: %.1f MB, %d lines and %d lines, %d differences\n", files[0], files[1], input / 1e6,
        state.comparison.file1.line_count, state.comparison.file2.line_count, differences);

    {
        // The document alone, and its text, without the edit control.
        view::MergedDocument document;
        auto start = Clock::now();
        document.build(state.comparison, {});
        double build = milliseconds(Clock::now() - start);
        start = Clock::now();
        std::string text = document.pane_text();
        std::printf("%-40s %10.1f ms, its text %.1f ms (%.1f MB)\n", "the document alone: built", build,
            milliseconds(Clock::now() - start), static_cast<double>(text.size()) / 1e6);
    }
    double before = resident_bytes();
    double show = timed([&] {
        shell::show_merged_pane(state, true);
        platform::UpdateWindow(state.merged.edit);
    });
    double after = resident_bytes();
    std::printf("%-40s %10.1f ms\n", "show the merged pane (build, text, paint)", show);
    std::printf("%-40s %10.1f MB (%.2fx the two files)\n", "resident size it added", (after - before) / 1e6,
        (after - before) / input);
    std::printf("%-40s %10.1f MB (%.2fx the two files)\n", "of it the document's slots (estimate)",
        static_cast<double>(state.merged.document.difference_count() * 2 + 1) * sizeof(view::MergedDocument::Slot)
            / 1e6,
        static_cast<double>(state.merged.document.difference_count() * 2 + 1) * sizeof(view::MergedDocument::Slot)
            / input);

    if (differences > 0) {
        std::vector<double> picks;
        for (int i = 0; i < steps; ++i) {
            view::DiffIndex k = static_cast<view::DiffIndex>((static_cast<long long>(i) * 7919) % differences);
            picks.push_back(timed([&] {
                view::pick_part(
                    state.comparison, i % 2 ? view::Pane::Left : view::Pane::Right, k, view::PartKind::OwnLines);
                shell::follow_merged_pane(state);
            }));
        }
        print_times("a pick followed by the pane", picks);
    }
    QWidget* widget = platform::qt::widget_of(state.merged.edit);
    {
        // The pane's scroll bar dragged far (a long document's window moved there).
        QScrollBar* bar = nullptr;
        for (QScrollBar* each : widget->findChildren<QScrollBar*>())
            if (each->orientation() == Qt::Vertical && each->isVisible())
                bar = each;
        if (bar && bar->maximum() > 0) {
            std::vector<double> drags;
            for (int i = 0; i < steps; ++i) {
                int line = static_cast<int>((static_cast<long long>(i) * 104729) % bar->maximum());
                drags.push_back(timed([&] {
                    bar->setValue(line);
                    platform::UpdateWindow(state.merged.edit);
                }));
            }
            print_times("a drag of the pane's scroll bar", drags);
        }
    }
    widget->setFocus();
    platform::SendMessage(state.merged.edit, platform::EM_SETSEL, 0, 0);
    std::vector<double> keys;
    for (int i = 0; i < steps; ++i)
        keys.push_back(timed([&] { QTest::keyClick(widget, static_cast<char>('a' + i % 26)); }));
    print_times("a keystroke in the pane", keys);
    platform::DestroyWindow(program.main);
    platform::testing::run_pending();
    return 0;
}
