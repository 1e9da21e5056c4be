// SPDX-License-Identifier: MIT
// How long a load takes to stop once cancelled: reading an endless input
// (/dev/zero), waiting for a FIFO's writer, and reading a large regular file.
// Target: under 100 ms from the cancel to the end of the reading.
//   load_cancel_bench [REPEATS] [FILE]   (FILE: a large file to read, optional)
#include "view/running/load_run.h"
#include "view/text/memory_budget.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Starts a load of path, lets it run for a while, cancels it and returns how long
// it took to end, in milliseconds.
double cancel_latency(const std::string& path)
{
    // Room enough that the budget never ends the reading first.
    auto budget = std::make_shared<view::MemoryBudget>(view::ByteCount(1) << 40);
    std::unique_ptr<view::LoadRun> run = view::LoadRun::start(path, budget);
    if (!run)
        std::exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto cancelled = Clock::now();
    run->cancel();
    while (!run->finished())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    return std::chrono::duration<double, std::milli>(Clock::now() - cancelled).count();
}

void report(const char* name, const std::string& path, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
        times.push_back(cancel_latency(path));
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-40s min %8.3f ms  max %8.3f ms  avg %8.3f ms  (target 100 ms)\n", name,
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
        sum / static_cast<double>(times.size()));
}

} // namespace

int main(int argc, char** argv)
{
    int repeats = argc > 1 ? std::atoi(argv[1]) : 10;
    report("cancel reading /dev/zero", "/dev/zero", repeats);
    std::string fifo = "/tmp/load_cancel_bench_fifo_" + std::to_string(::getpid());
    if (::mkfifo(fifo.c_str(), 0600) != 0)
        return 1;
    report("cancel waiting for a FIFO's writer", fifo, repeats);
    ::unlink(fifo.c_str());
    if (argc > 2)
        report("cancel reading the file", argv[2], repeats);
    return 0;
}
