// SPDX-License-Identifier: MIT
// Times the two-file run on a pair of files and reports its peak memory.
//
//   compare_bench [--held] FILE0 FILE1 [REPEATS] [OUTPUT] [FLAGS]
//
// FLAGS is a string of option letters among a, b, i, w, B, t, H (as the engine
// entry would set them), and F for --fast.
// Each repeat is one whole comparison as the engine entry makes it: read both
// files, classify, compute the differences, write the script to OUTPUT (default
// compare_bench.out in the temporary directory: TMPDIR, else /tmp) and release
// everything. The first run warms the page cache and is not counted.
// With --held both files are read into buffers first, as the desktop program
// holds them, and every run is handed those bytes (held texts) instead of reading
// the files; the peak resident size is then also given beyond what the process
// held once the texts were read, after the first run and after all of them.
#include "engine/driver.h"
#include "engine/run_state.h"
#include "engine/two_file_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

static int compare_once(engine::RunState& run, const char* path0, const char* path1)
{
    engine::InputPair pair;
    const char* paths[2] = { path0, path1 };
    for (int f = 0; f < 2; ++f) {
        pair.file[f].name = paths[f];
        pair.file[f].descriptor = ::open(paths[f], O_RDONLY);
        if (pair.file[f].descriptor < 0 || ::fstat(pair.file[f].descriptor, &pair.file[f].status) != 0) {
            std::perror(paths[f]);
            std::exit(2);
        }
    }
    int result = engine::compare_two_files(run, pair);
    ::close(pair.file[0].descriptor);
    ::close(pair.file[1].descriptor);
    return result;
}

// One file's bytes laid out as a held text: the bytes, a newline, zeros.
struct HeldBuffer {
    std::unique_ptr<char[]> bytes;
    std::int64_t size = 0;
};

static HeldBuffer read_held(const char* path)
{
    HeldBuffer held;
    int descriptor = ::open(path, O_RDONLY);
    struct stat status { };
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        std::perror(path);
        std::exit(2);
    }
    held.size = status.st_size;
    held.bytes.reset(new char[std::size_t(held.size + engine::HELD_TEXT_PADDING)]);
    for (std::int64_t done = 0; done < held.size;) {
        ssize_t count = ::read(descriptor, held.bytes.get() + done, std::size_t(held.size - done));
        if (count <= 0) {
            std::perror(path);
            std::exit(2);
        }
        done += count;
    }
    ::close(descriptor);
    held.bytes[std::size_t(held.size)] = '\n';
    std::memset(held.bytes.get() + held.size + 1, 0, std::size_t(engine::HELD_TEXT_PADDING - 1));
    return held;
}

// The process's resident size now (VmRSS) in bytes, from /proc/self/status.
static double resident_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) * 1024;
    }
    return 0;
}

// The process's peak resident size so far (VmHWM) in bytes.
static double peak_resident_bytes()
{
    struct rusage usage { };
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

// One comparison of the held texts, through the file-pair driver as the entry
// makes it (the held operands are neither examined nor opened).
static int compare_held(engine::RunState& run, const char* path0, const char* path1)
{
    return engine::compare_operands(run, nullptr, path0, nullptr, path1, 0);
}

int main(int argc, char** argv)
{
    bool held_mode = argc > 1 && std::strcmp(argv[1], "--held") == 0;
    if (held_mode) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_bench [--held] FILE0 FILE1 [REPEATS] [OUTPUT] [FLAGS]\n");
        return 2;
    }
    int repeats = argc > 3 ? std::atoi(argv[3]) : 10;
    // One run state for every repeat, as one entry call's options would set it.
    engine::RunState run;
    run.output_path = argc > 4 ? argv[4] : (std::filesystem::temp_directory_path() / "compare_bench.out").string();
    for (const char* flag = argc > 5 ? argv[5] : ""; *flag; ++flag) {
        engine::RunState& s = run;
        switch (*flag) {
        case 'a': s.text_mode = true; break;
        case 'b': s.ignore_space_change = s.ignore_some_changes = true; break;
        case 'i': s.ignore_case = true; break;
        case 'w': s.ignore_all_space = s.ignore_some_changes = true; break;
        case 'B': s.ignore_blank_lines = true; break;
        case 't': s.expand_tabs = true; break;
        case 'H': s.speed_large_files = true; break;
        case 'F': s.search_cost_limit = engine::FAST_SEARCH_COST; break;
        default: std::fprintf(stderr, "compare_bench: unknown flag %c\n", *flag); return 2;
        }
    }

    HeldBuffer held[2];
    engine::HeldTexts held_texts;
    double resident_with_texts = 0;
    if (held_mode) {
        for (int f = 0; f < 2; ++f) {
            held[f] = read_held(argv[1 + f]);
            held_texts.file[f] = { held[f].bytes.get(), held[f].size };
        }
        run.held_texts = &held_texts;
        resident_with_texts = resident_bytes();
    }
    auto compare = held_mode ? compare_held : compare_once;

    int result = compare(run, argv[1], argv[2]); // warm-up
    double first_peak = peak_resident_bytes();
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        compare(run, argv[1], argv[2]);
        auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    struct stat s0 {
    }, s1 {};
    ::stat(argv[1], &s0);
    ::stat(argv[2], &s1);
    double input_mb = double(s0.st_size + s1.st_size) / 1e6;
    double peak_mb = peak_resident_bytes() / 1e6;
    std::printf("result %d, inputs %.1f MB, %d runs: min %.1f ms, avg %.1f ms, max %.1f ms; "
                "peak RSS %.1f MB (%.2fx the inputs)",
        result, input_mb, repeats, *std::min_element(times.begin(), times.end()), sum / repeats,
        *std::max_element(times.begin(), times.end()), peak_mb, peak_mb / input_mb);
    if (held_mode) {
        double first_mb = (first_peak - resident_with_texts) / 1e6;
        double beyond_mb = peak_mb - resident_with_texts / 1e6;
        std::printf("; beyond the held texts: first run %.1f MB (%.2fx), all runs %.1f MB (%.2fx)", first_mb,
            first_mb / input_mb, beyond_mb, beyond_mb / input_mb);
    }
    std::printf("\n");
    return 0;
}
