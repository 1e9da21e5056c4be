// SPDX-License-Identifier: MIT
// Property: on random pairs, the `patch` tool applied to file 0 with our normal-
// format output rebuilds file 1 byte for byte; and where no line is common enough
// to be set aside, the script is minimal (checked against a naive LCS).
#include "engine/input_file.h"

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
        ProcessResult patch = patch_a(*outcome.output);
        ASSERT_EQ(patch.status, 0) << patch.out << patch.err << "script:\n" << *outcome.output;
        ASSERT_EQ(engine_test::read_whole_file(at("rebuilt")), text1) << "script:\n" << *outcome.output;

        std::vector<std::string> tokens0 = tokens(text0), tokens1 = tokens(text1);
        if (!has_common_lines(tokens0, tokens1)) {
            ++minimal_checks;
            EXPECT_EQ(
                changed_lines(*outcome.output), tokens0.size() + tokens1.size() - 2 * lcs_length(tokens0, tokens1))
                << "script:\n"
                << *outcome.output;
        }
    }
    EXPECT_GT(minimal_checks, 50);
}

} // namespace

namespace {

TEST_F(PatchProperty, SpeedLargeFilesStillGivesAWorkingScript)
{
    // Given two 12,000-line files whose lines all occur in both (so nothing is
    // discarded) and that differ in one of every 30 lines, the midpoint
    // search runs far past 200 iterations with long snakes. Under -H we should
    // still get a script that patch applies, no shorter than the minimal one.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> word(0, 299);
    std::string text0, text1;
    for (int i = 0; i < 12000; ++i) {
        std::string line = "line " + std::to_string(word(rng)) + "\n";
        text0 += line;
        text1 += i % 30 == 0 ? "line " + std::to_string(word(rng)) + "\n" : line;
    }
    PairOutcome minimal = compare(text0, text1);
    ASSERT_EQ(minimal.result, 1);
    run().speed_large_files = true;
    PairOutcome fast = compare(text0, text1);
    ASSERT_EQ(fast.result, 1);
    ASSERT_TRUE(fast.output);
    EXPECT_GE(changed_lines(*fast.output), changed_lines(*minimal.output));
    ASSERT_EQ(patch_a(*fast.output).status, 0);
    EXPECT_EQ(engine_test::read_whole_file(at("rebuilt")), text1);
}

} // namespace

namespace {

// A line as the options -i, -b and -w see it (the line without its newline).
std::string normalized(std::string line, bool fold, bool space_change, bool all_space)
{
    std::string result;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (all_space) {
            if (engine::character_class[c] == engine::CHAR_BLANK)
                continue;
        } else if (space_change && (c == ' ' || c == '\t')) {
            while (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t'))
                ++i;
            if (i + 1 < line.size())
                result += ' ';
            continue;
        }
        result += char(fold && c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return result;
}

// The lines of text normalized; under -b and -w a missing final newline is not
// seen, otherwise an unterminated last line is a token of its own.
std::vector<std::string> normalized_tokens(const std::string& text, bool fold, bool space_change, bool all_space)
{
    std::vector<std::string> result;
    for (std::string token : tokens(text)) {
        bool unterminated = token.size() >= 12 && token.compare(token.size() - 12, 12, "<no newline>") == 0;
        if (unterminated)
            token.resize(token.size() - 12);
        else
            token.pop_back();
        token = normalized(token, fold, space_change, all_space);
        if (unterminated && !space_change && !all_space)
            token += "<no newline>";
        result.push_back(token);
    }
    return result;
}

const char* const VARIANT_LINES[]
    = { "a", "A", "a ", " a", "  a", "a b", "a  b", "ab", "AB", "a\tb", "a\r", "", " ", "\t", "b", "B b",
          "a\xA0"
          "b" };

TEST_F(PatchProperty, IgnoreOptionsMatchANormalizedComparison)
{
    // Given random pairs of lines that differ in case and blanks, under -i, -b, -w
    // and their mixes, we should get 0 exactly when the normalized lines agree, and
    // otherwise a script that patch applies and whose result agrees with file 1
    // line by line once normalized; minimal where no line is common enough to be
    // set aside.
    struct Options {
        bool fold, space_change, all_space;
    };
    const Options option_sets[] = { { true, false, false }, { false, true, false }, { false, false, true },
        { true, true, false }, { true, false, true } };
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> percent(0, 99), pick(0, int(std::size(VARIANT_LINES)) - 1);
    auto lines = [&](int count) {
        std::vector<std::string> result;
        for (int i = 0; i < count; ++i)
            result.emplace_back(VARIANT_LINES[pick(rng)]);
        return result;
    };
    for (int round = 0; round < 250; ++round) {
        SCOPED_TRACE(round);
        const Options& o = option_sets[std::size_t(round) % std::size(option_sets)];
        std::vector<std::string> lines0 = lines(percent(rng) % 12);
        // File 1: mostly file 0 with some lines swapped for look-alikes.
        std::vector<std::string> lines1;
        for (const auto& line : lines0) {
            int roll = percent(rng);
            if (roll < 15)
                continue;
            lines1.push_back(roll < 45 ? std::string(VARIANT_LINES[pick(rng)]) : line);
            if (roll > 90)
                lines1.emplace_back(VARIANT_LINES[pick(rng)]);
        }
        std::string text0 = join(lines0, percent(rng) < 70);
        std::string text1 = join(lines1, percent(rng) < 70);

        engine::RunState& run_state = fresh_run();
        run_state.ignore_case = o.fold;
        run_state.ignore_space_change = o.space_change;
        run_state.ignore_all_space = o.all_space;
        run_state.ignore_some_changes = o.space_change || o.all_space;
        PairOutcome outcome = compare(text0, text1);
        auto expected = normalized_tokens(text1, o.fold, o.space_change, o.all_space);
        auto tokens0 = normalized_tokens(text0, o.fold, o.space_change, o.all_space);
        if (tokens0 == expected) {
            EXPECT_EQ(outcome.result, 0) << outcome.output.value_or("(no output)");
            continue;
        }
        ASSERT_EQ(outcome.result, 1);
        ASSERT_TRUE(outcome.output);
        ASSERT_EQ(patch_a(*outcome.output).status, 0) << *outcome.output;
        EXPECT_EQ(normalized_tokens(engine_test::read_whole_file(at("rebuilt")), o.fold, o.space_change, o.all_space),
            expected)
            << "script:\n"
            << *outcome.output;
        if (!has_common_lines(tokens0, expected)) {
            EXPECT_EQ(
                changed_lines(*outcome.output), tokens0.size() + expected.size() - 2 * lcs_length(tokens0, expected))
                << "script:\n"
                << *outcome.output;
        }
    }
}

} // namespace
