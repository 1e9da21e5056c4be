// Writes a pair of source-like text files for the comparison benchmark: file 1 is
// file 0 with about 1% of its lines changed in short scattered runs (replaced,
// inserted or deleted lines).
//
//   generate_pair LINES FILE0 FILE1 [SEED]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const WORDS[] = { "int", "value", "count", "index", "result", "buffer", "size_t",
    "return", "const", "auto", "std::string", "line", "node", "next", "first", "last", "offset",
    "length", "table", "entry", "file", "name", "status", "error", "data", "begin", "end" };

// One line of C-like source of about 50 bytes: indentation, a statement or a brace.
std::string source_line(std::mt19937_64& rng, int& depth)
{
    std::uniform_int_distribution<int> roll(0, 99);
    std::uniform_int_distribution<std::size_t> word(0, std::size(WORDS) - 1);
    int r = roll(rng);
    if (r < 6 && depth < 6)
        return std::string(std::size_t(depth++) * 4, ' ') + "if (" + WORDS[word(rng)] + " < " + WORDS[word(rng)] + ") {";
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

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: generate_pair LINES FILE0 FILE1 [SEED]\n");
        return 2;
    }
    long count = std::atol(argv[1]);
    std::mt19937_64 rng(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 42);
    int depth = 1;
    std::vector<std::string> lines0;
    lines0.reserve(std::size_t(count));
    for (long i = 0; i < count; ++i)
        lines0.push_back(source_line(rng, depth));

    // About 1% of the lines change, in runs of 1 to 5 lines about every 300 lines.
    std::vector<std::string> lines1;
    lines1.reserve(lines0.size() + lines0.size() / 50);
    std::uniform_int_distribution<int> gap(1, 599), run(1, 5), kind(0, 2);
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
                lines1.push_back(source_line(rng, change_depth));
            --i;
            break;
        case 1: // inserted before line i
            for (int k = 0; k < length; ++k)
                lines1.push_back(source_line(rng, change_depth));
            lines1.push_back(lines0[std::size_t(i)]);
            break;
        default: // deleted
            i += length - 1;
            break;
        }
        next_change = i + gap(rng);
    }
    if (!write_lines(argv[2], lines0) || !write_lines(argv[3], lines1)) {
        std::perror("generate_pair");
        return 1;
    }
    return 0;
}
