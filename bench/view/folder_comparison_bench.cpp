// SPDX-License-Identifier: MIT
// A folder comparison of two trees of 10,000 files each, 1% of them differing: the
// size of a large source tree (or a big `git difftool -d` of a release), which the
// folder list must show without the window waiting. Files of about 2 KB (40 lines
// of source-like text) in 100 folders of 100, as source trees are; 10 names only
// in each tree. Times the whole list and the first row through a FolderScan, and
// prints the process's peak resident size.
#include "bench_timer.h"
#include "view/folders/folder_scan.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

static long peak_resident_kb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

static void report(const char* name, std::vector<double> times, double budget_ms)
{
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-48s min %9.3f ms  max %9.3f ms  avg %9.3f ms  (budget %g ms)\n", name, times.front(), times.back(),
        sum / double(times.size()), budget_ms);
}

static void write_text(const std::filesystem::path& path, int seed, bool changed)
{
    std::ofstream out(path);
    for (int line = 0; line < 40; ++line) {
        out << "    value_" << seed << "_" << line << " = compute(value_" << line << ", " << seed * line << ");\n";
        if (changed && line == 20)
            out << "    // a changed line\n";
    }
}

int main()
{
    constexpr int folders = 100;
    constexpr int files_per_folder = 100;
    auto root = std::filesystem::temp_directory_path() / "view_bench_folders";
    std::filesystem::remove_all(root);
    auto left = root / "left";
    auto right = root / "right";
    int differing = 0;
    for (int f = 0; f < folders; ++f) {
        auto name = "dir" + std::to_string(1000 + f);
        std::filesystem::create_directories(left / name);
        std::filesystem::create_directories(right / name);
        for (int i = 0; i < files_per_folder; ++i) {
            int seed = f * files_per_folder + i;
            auto file = "file" + std::to_string(1000 + i) + ".cpp";
            bool changed = seed % 100 == 37;
            differing += changed;
            write_text(left / name / file, seed, false);
            write_text(right / name / file, seed, changed);
        }
    }
    for (int i = 0; i < 10; ++i) {
        write_text(left / ("only_left" + std::to_string(i)), i, false);
        write_text(right / ("only_right" + std::to_string(i)), i, false);
    }
    std::printf("trees: %d files each, %d differing\n", folders * files_per_folder, differing);
    long before = peak_resident_kb();

    std::size_t rows_seen = 0;
    std::size_t differing_seen = 0;
    time_step("full list of 10,000 file pairs", 5, 1000, [&] {
        std::vector<view::FolderRow> rows = view::scan_folders(left.string(), right.string(), {});
        rows_seen = rows.size();
        differing_seen = 0;
        for (const auto& row : rows)
            differing_seen += row.state == view::RowState::Differing;
    });
    std::printf("rows: %zu, differing: %zu\n", rows_seen, differing_seen);

    // The first row (what the list shows first) and the cancel of a scan that is
    // under way (what closing the list waits for), timed apart.
    std::vector<double> first_row, cancel;
    for (int repeat = 0; repeat < 21; ++repeat) {
        auto start = std::chrono::steady_clock::now();
        // The window waits for the scan's notification, as here, not by polling.
        std::mutex mutex;
        std::condition_variable arrived;
        bool notified = false;
        std::vector<view::FolderRow> rows;
        std::optional<view::FolderScan> scan(std::in_place, left.string(), right.string(), view::FolderOptions {}, [&] {
            std::lock_guard lock(mutex);
            notified = true;
            arrived.notify_one();
        });
        {
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return notified; });
        }
        scan->take_rows(rows);
        auto shown = std::chrono::steady_clock::now();
        scan.reset();
        auto ended = std::chrono::steady_clock::now();
        if (repeat == 0)
            continue; // warm-up
        first_row.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
        cancel.push_back(std::chrono::duration<double, std::milli>(ended - shown).count());
    }
    report("first row after the scan starts", first_row, 50);
    report("cancel and join of a running scan", cancel, 50);

    std::printf("peak resident: %.1f MB before the scans, %.1f MB after\n", double(before) / 1024.0,
        double(peak_resident_kb()) / 1024.0);

    // The cancel of a scan whose engine is deep in one large pair: 50,000 lines
    // against a shuffle of them, whose exact search takes seconds (bench/README.md's
    // speed table), so that the cancel always meets the engine in its search.
    auto long_left = root / "long_left";
    auto long_right = root / "long_right";
    std::filesystem::create_directories(long_left);
    std::filesystem::create_directories(long_right);
    std::vector<std::string> lines;
    for (int line = 0; line < 50000; ++line)
        lines.push_back("    value_" + std::to_string(line) + " = compute(value_" + std::to_string(line % 97) + ");\n");
    {
        std::ofstream out(long_left / "pair.cpp");
        for (const auto& line : lines)
            out << line;
    }
    std::shuffle(lines.begin(), lines.end(), std::mt19937(15));
    {
        std::ofstream out(long_right / "pair.cpp");
        for (const auto& line : lines)
            out << line;
    }
    std::vector<double> long_cancel;
    for (int repeat = 0; repeat < 6; ++repeat) {
        view::FolderScan scan(long_left.string(), long_right.string(), {});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        auto start = std::chrono::steady_clock::now();
        scan.cancel();
        scan.wait();
        if (repeat > 0)
            long_cancel.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    report("cancel and join during a 50,000-line shuffled pair", long_cancel, 100);
    std::filesystem::remove_all(root);
}
