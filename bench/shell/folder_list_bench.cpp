// SPDX-License-Identifier: MIT
// Benchmark: the folder list in the window on two trees of 10,000 files each (100
// folders of 100, 1% differing), on Qt's offscreen platform. Times the whole list
// from the start of the comparison to its last row painted, as the window's loop
// takes the rows, and a page of the full list with its repaint.
#include "shell/folder_list.h"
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
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Writes two trees that share their file names, starts the program on them and runs the same
// comparison four times in one window. Each run pumps the window's events until the state reports
// the comparison finished, then pages down the list it filled. Times gather in two vectors,
// printed as minimum, maximum and average after the last run.
void write_tree(const std::filesystem::path& root, bool changed_side)
{
    for (int f = 0; f < 100; ++f) {
        auto folder = root / ("dir" + std::to_string(1000 + f));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < 100; ++i) {
            // Numbers the files across the whole tree, so folder 3, file 37 gets 337 and no two
            // files of a tree share their text.
            int seed = f * 100 + i;
            std::ofstream out(folder / ("file" + std::to_string(1000 + i) + ".cpp"));
            for (int line = 0; line < 40; ++line)
                out << "    value_" << seed << "_" << line << " = compute(" << line << ");\n";
            // Since seed is f * 100 + i, this holds for i = 37 alone: file1037.cpp of each folder,
            // 100 files of 10,000.
            if (changed_side && seed % 100 == 37)
                out << "    // a changed line\n";
        }
    }
}

double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the Application, as Qt picks its platform when constructed; the 0 keeps a
    // value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::Application application(argc, argv);
    auto root = std::filesystem::temp_directory_path() / "duoscan-folder-list-bench";
    // Clears what a run that ended early left behind, so stray files don't add rows.
    std::filesystem::remove_all(root);
    write_tree(root / "left", false);
    write_tree(root / "right", true);

    platform::testing::ScopedDefaultWindowSize size(1000, 700);
    shell::StartedProgram program = shell::start_program(application.instance(), nullptr);
    if (!program.main)
        return 1;
    shell::MainWindowState& state = *program.state;
    std::vector<double> full, pages;
    for (int repeat = 0; repeat < 4; ++repeat) {
        auto start = std::chrono::steady_clock::now();
        shell::start_folder_comparison(state, (root / "left").string(), (root / "right").string(), {}, {});
        while (!state.folders->progress.finished) {
            platform::testing::wait_events(1);
            platform::testing::run_pending(program.main, program.accelerators);
        }
        // Paints before the clock is read, so the last rows' repaint counts in the time.
        platform::UpdateWindow(state.folders->window);
        if (repeat > 0) // the first run warms the file system's caches
            full.push_back(milliseconds_since(start));
        // Pages of the first run count too: 80 times here against 3 for the full list.
        for (int page = 0; page < 20; ++page) {
            auto at = std::chrono::steady_clock::now();
            platform::testing::key_click(program.main, platform::VK_NEXT);
            platform::testing::run_pending(program.main, program.accelerators);
            pages.push_back(milliseconds_since(at));
        }
    }
    std::printf("rows: %zu\n", state.folders->rows.size());
    // Both vectors must hold a time, as min_element's result is dereferenced; a single repeat
    // would leave full empty.
    for (auto [name, times] :
        { std::pair { "full list in the window", &full }, std::pair { "Page Down with repaint", &pages } }) {
        double sum = 0;
        for (double t : *times)
            sum += t;
        std::printf("%-34s min %8.3f ms  max %8.3f ms  avg %8.3f ms\n", name,
            *std::min_element(times->begin(), times->end()), *std::max_element(times->begin(), times->end()),
            sum / static_cast<double>(times->size()));
    }
    platform::DestroyWindow(program.main);
    platform::testing::run_pending();
    std::filesystem::remove_all(root);
}
