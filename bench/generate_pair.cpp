// SPDX-License-Identifier: MIT
// Writes a pair of source-like text files for the comparison benchmarks. By default
// file 1 is file 0 with about 1% of its lines changed in short scattered runs
// (replaced, inserted or deleted lines); options give other shapes of pair.
//
//   generate_pair [--changed=PERCENT] [--width=BYTES] [--shuffle] [--swap-halves]
//                 LINES FILE0 FILE1 [SEED]
//
// --changed=PERCENT  about PERCENT % of the lines change (default 1)
// --width=BYTES      every line is exactly BYTES bytes long, its newline included
// --shuffle          file 1 holds the lines of file 0 in a random order
// --swap-halves      file 1 is the second half of file 0 followed by its first half
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const WORDS[] = { "int", "value", "count", "index", "result", "buffer", "size_t", "return", "const", "auto",
    "std::string", "line", "node", "next", "first", "last", "offset", "length", "table", "entry", "file", "name",
    "status", "error", "data", "begin", "end" };

// The shape of the pair, from the options.
struct Shape {
    double changed_percent = 1;
    long width = 0; // 0: natural line lengths
    bool shuffle = false;
    bool swap_halves = false;
};

// One line of C-like source of about 50 bytes: indentation, a statement or a brace.
std::string natural_line(std::mt19937_64& rng, int& depth)
{
    std::uniform_int_distribution<int> roll(0, 99);
    std::uniform_int_distribution<std::size_t> word(0, std::size(WORDS) - 1);
    int r = roll(rng);
    if (r < 6 && depth < 6)
        return std::string(std::size_t(depth++) * 4, ' ') + "if (" + WORDS[word(rng)] + " < " + WORDS[word(rng)]
            + ") {";
    if (r < 12 && depth > 1)
        return std::string(std::size_t(--depth) * 4, ' ') + "}";
    if (r < 15)
        return "";
    std::string line(std::size_t(depth) * 4, ' ');
    line += WORDS[word(rng)];
    line += ' ';
    line += WORDS[word(rng)];
    line += "_" + std::to_string(rng() % 1000);
    line += " = ";
    line += WORDS[word(rng)];
    line += "(" + std::string(WORDS[word(rng)]) + ", " + std::to_string(rng() % 100000) + ");";
    while (line.size() < 44)
        line += " // " + std::string(WORDS[word(rng)]);
    return line;
}

// A source line, padded with comments or cut to width - 1 bytes when a width is set.
std::string source_line(std::mt19937_64& rng, int& depth, long width)
{
    std::string line = natural_line(rng, depth);
    if (width <= 0)
        return line;
    std::uniform_int_distribution<std::size_t> word(0, std::size(WORDS) - 1);
    std::size_t wanted = std::size_t(width - 1);
    while (line.size() < wanted)
        line += " // " + std::string(WORDS[word(rng)]) + std::to_string(rng() % 1000);
    line.resize(wanted);
    return line;
}

// File 1 as file 0 with scattered runs of 1 to 5 lines replaced, inserted or deleted,
// so that about percent % of the lines change.
std::vector<std::string> changed_copy(
    const std::vector<std::string>& lines0, std::mt19937_64& rng, double percent, long width)
{
    const long count = long(lines0.size());
    std::vector<std::string> lines1;
    lines1.reserve(lines0.size() + lines0.size() / 10);
    // A run averages 3 lines and starts on average every 300 / percent lines.
    int widest_gap = std::max(1, int(600 / percent) - 1);
    std::uniform_int_distribution<int> gap(1, widest_gap), run(1, 5), kind(0, 2);
    long next_change = gap(rng);
    int change_depth = 1;
    for (long i = 0; i < count; ++i) {
        if (i != next_change) {
            lines1.push_back(lines0[std::size_t(i)]);
            continue;
        }
        int length = run(rng);
        switch (kind(rng)) {
        case 0: // replaced
            for (int k = 0; k < length && i < count; ++k, ++i)
                lines1.push_back(source_line(rng, change_depth, width));
            --i;
            break;
        case 1: // inserted before line i
            for (int k = 0; k < length; ++k)
                lines1.push_back(source_line(rng, change_depth, width));
            lines1.push_back(lines0[std::size_t(i)]);
            break;
        default: // deleted
            i += length - 1;
            break;
        }
        next_change = i + gap(rng);
    }
    return lines1;
}

bool write_lines(const char* path, const std::vector<std::string>& lines)
{
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0;
}

} // namespace

static int usage()
{
    std::fprintf(stderr,
        "usage: generate_pair [--changed=PERCENT] [--width=BYTES] [--shuffle] "
        "[--swap-halves] LINES FILE0 FILE1 [SEED]\n");
    return 2;
}

int main(int argc, char** argv)
{
    Shape shape;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        std::string_view option = argv[first];
        if (option.starts_with("--changed="))
            shape.changed_percent = std::atof(argv[first] + 10);
        else if (option.starts_with("--width="))
            shape.width = std::atol(argv[first] + 8);
        else if (option == "--shuffle")
            shape.shuffle = true;
        else if (option == "--swap-halves")
            shape.swap_halves = true;
        else
            return usage();
    }
    if (argc - first < 3 || shape.changed_percent <= 0 || shape.width < 0)
        return usage();
    long count = std::atol(argv[first]);
    const char* path0 = argv[first + 1];
    const char* path1 = argv[first + 2];
    std::mt19937_64 rng(argc - first > 3 ? std::strtoull(argv[first + 3], nullptr, 10) : 42);
    int depth = 1;
    std::vector<std::string> lines0;
    lines0.reserve(std::size_t(count));
    for (long i = 0; i < count; ++i)
        lines0.push_back(source_line(rng, depth, shape.width));

    std::vector<std::string> lines1;
    if (shape.shuffle) {
        lines1 = lines0;
        std::shuffle(lines1.begin(), lines1.end(), rng);
    } else if (shape.swap_halves) {
        lines1.assign(lines0.begin() + count / 2, lines0.end());
        lines1.insert(lines1.end(), lines0.begin(), lines0.begin() + count / 2);
    } else {
        lines1 = changed_copy(lines0, rng, shape.changed_percent, shape.width);
    }
    if (!write_lines(path0, lines0) || !write_lines(path1, lines1)) {
        std::perror("generate_pair");
        return 1;
    }
    return 0;
}
