// SPDX-License-Identifier: MIT
// Timing for the view's benchmarks: warm up once, repeat, print min/max/avg.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// Runs step once untimed, then repeats times on the clock, with nothing reset between calls, so
// step must bear being run again on what it left. Pass repeats of at least 1: the minimum of no
// times can't be dereferenced.
inline void time_step(const char* name, int repeats, double budget_ms, const std::function<void()>& step)
{
    step(); // warm-up
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    // The budget is printed beside the figures and not compared with them.
    std::printf("%-48s min %9.3f ms  max %9.3f ms  avg %9.3f ms  (budget %g ms)\n", name,
        *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
        sum / static_cast<double>(times.size()), budget_ms);
}
