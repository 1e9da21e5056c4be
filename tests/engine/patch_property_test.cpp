// Property: on random pairs, the `patch` tool applied to file 0 with our normal-
// format output rebuilds file 1 byte for byte; and where no line is common enough
// to be set aside, the script is minimal (checked against a naive LCS).
#include "pair_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using engine_test::EngineFixture;
using engine_test::PairOutcome;

// Lines drawn from a small alphabet with blanks, repeats, CRLF ends and tabs.
const char* const LINES[] = { "a", "b", "c", "", " ", "\tx", "a\r", "{", "}", "a b", "x\ty", "  a" };

std::vector<std::string> random_lines(std::mt19937& rng, int count, int alphabet)
{
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.emplace_back(LINES[pick(rng)]);
    return lines;
}

// File 1 from file 0: random insertions, deletions and replacements, or all new.
std::vector<std::string> mutate(std::mt19937& rng, const std::vector<std::string>& lines, int alphabet)
{
    std::uniform_int_distribution<int> percent(0, 99);
    if (percent(rng) < 10)
        return random_lines(rng, std::uniform_int_distribution<int>(0, 20)(rng), alphabet);
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        int roll = percent(rng);
        if (roll < 10)
            continue; // deleted
        if (roll < 20) {
            for (auto& added : random_lines(rng, 1 + percent(rng) % 3, alphabet))
                result.push_back(added);
            if (roll < 15)
                continue; // replaced
        }
        result.push_back(line);
    }
    if (percent(rng) < 20) {
        for (auto& added : random_lines(rng, 1 + percent(rng) % 3, alphabet))
            result.push_back(added);
    }
    return result;
}

std::string join(const std::vector<std::string>& lines, bool final_newline)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || final_newline)
            text += '\n';
    }
    return text;
}

// The lines of a text as tokens; an unterminated last line is its own token.
std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            result.push_back(text.substr(start) + "<no newline>");
            break;
        }
        result.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return result;
}

std::size_t lcs_length(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;)
            table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    }
    return table[0][0];
}

// True when some line occurs more than 5 times in one file: the discard pass may
// then set lines aside that a minimal script would match.
bool has_common_lines(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (const auto* lines : { &a, &b }) {
        std::map<std::string, int> count;
        for (const auto& line : *lines) {
            if (++count[line] > 5)
                return true;
        }
    }
    return false;
}

std::size_t changed_lines(const std::string& script)
{
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < script.size()) {
        if (script.compare(start, 2, "< ") == 0 || script.compare(start, 2, "> ") == 0)
            ++count;
        std::size_t end = script.find('\n', start);
        // A printed line may hold a carriage return but never a newline of its own.
        start = end == std::string::npos ? script.size() : end + 1;
    }
    return count;
}

class PatchProperty : public EngineFixture { };

TEST_F(PatchProperty, PatchRebuildsFileOneFromOurScript)
{
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> percent(0, 99);
    int minimal_checks = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        int alphabet = 2 + round % 11;
        int count = percent(rng) < 5 ? 0 : std::uniform_int_distribution<int>(1, 30)(rng);
        std::vector<std::string> lines0 = random_lines(rng, count, alphabet);
        std::vector<std::string> lines1 = mutate(rng, lines0, alphabet);
        std::string text0 = join(lines0, percent(rng) < 80);
        std::string text1 = join(lines1, percent(rng) < 80);

        PairOutcome outcome = compare(text0, text1);
        ASSERT_TRUE(outcome.alerts.empty());
        if (text0 == text1) {
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(outcome.output, std::nullopt);
            continue;
        }
        ASSERT_EQ(outcome.result, 1) << text0 << "|" << text1;
        ASSERT_TRUE(outcome.output);
        std::string script = file("script", *outcome.output);
        std::string rebuilt = dir() + "/rebuilt";
        std::string command = "patch -s --normal -o " + rebuilt + " " + dir() + "/a -i " + script
            + " > " + dir() + "/patch.log 2>&1";
        int status = std::system(command.c_str());
        ASSERT_EQ(status, 0) << engine_test::read_whole_file(dir() + "/patch.log") << "script:\n" << *outcome.output;
        ASSERT_EQ(engine_test::read_whole_file(rebuilt), text1) << "script:\n" << *outcome.output;

        std::vector<std::string> tokens0 = tokens(text0), tokens1 = tokens(text1);
        if (!has_common_lines(tokens0, tokens1)) {
            ++minimal_checks;
            EXPECT_EQ(changed_lines(*outcome.output), tokens0.size() + tokens1.size() - 2 * lcs_length(tokens0, tokens1))
                << "script:\n" << *outcome.output;
        }
    }
    EXPECT_GT(minimal_checks, 50);
}

} // namespace
