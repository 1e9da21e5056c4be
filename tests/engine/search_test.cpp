// SPDX-License-Identifier: MIT
// The midpoint search's fast paths against the plain ones: the vector sweeps must
// give the scalar loops' change list byte for byte, and the cost-limited search
// (--fast) must give a change list that patch turns file 0 into file 1 with.
#include "engine/search_sweep.h"

#include "pair_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

using engine::ClassNumber;
using engine::LineIndex;
using engine_test::EngineFixture;
using engine_test::PairOutcome;

// The shapes of pair that make the search work hard in different ways.
enum class Shape { Edited, Shuffled, HalvesSwapped, Unrelated };

// Lines "w<k>" with k from an alphabet of the given size: a small alphabet makes
// many short snakes, a large one makes almost every line unique.
std::vector<std::string> random_lines(std::mt19937& rng, int count, int alphabet)
{
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("w" + std::to_string(pick(rng)));
    return lines;
}

std::vector<std::string> reshaped(std::mt19937& rng, const std::vector<std::string>& lines, Shape shape, int alphabet)
{
    std::vector<std::string> result;
    switch (shape) {
    case Shape::Edited: {
        std::uniform_int_distribution<int> percent(0, 99);
        for (const std::string& line : lines) {
            int roll = percent(rng);
            if (roll < 8)
                continue;
            if (roll < 16)
                result.push_back(random_lines(rng, 1, alphabet)[0]);
            if (roll < 12)
                continue;
            result.push_back(line);
        }
        return result;
    }
    case Shape::Shuffled:
        result = lines;
        std::shuffle(result.begin(), result.end(), rng);
        return result;
    case Shape::HalvesSwapped:
        result.assign(lines.begin() + std::ptrdiff_t(lines.size() / 2), lines.end());
        result.insert(result.end(), lines.begin(), lines.begin() + std::ptrdiff_t(lines.size() / 2));
        return result;
    case Shape::Unrelated: return random_lines(rng, int(lines.size()), alphabet);
    }
    return result;
}

std::string join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A random pair of one of the shapes, numbered by round so that failures can be
// reproduced one by one.
std::pair<std::string, std::string> random_pair(int round)
{
    std::mt19937 rng(std::uint32_t(9000 + round));
    static const int ALPHABETS[] = { 3, 12, 60, 400, 100000 };
    int alphabet = ALPHABETS[round % 5];
    Shape shape = Shape(round / 5 % 4);
    int count = std::uniform_int_distribution<int>(40, 1500)(rng);
    std::vector<std::string> lines0 = random_lines(rng, count, alphabet);
    return { join(lines0), join(reshaped(rng, lines0, shape, alphabet)) };
}

class SearchPaths : public EngineFixture {
protected:
    /// The change list of the pair with the vector sweeps on (where the processor
    /// has them) or off.
    std::optional<std::string> script(const std::string& text0, const std::string& text1, bool vectors)
    {
        run().vector_sweeps = vectors;
        PairOutcome outcome = compare(text0, text1);
        EXPECT_TRUE(outcome.alerts.empty());
        return outcome.output;
    }

    /// Whether patch, given file "a" and the script, writes exactly text1.
    ::testing::AssertionResult patch_rebuilds(const std::string& script, const std::string& text1)
    {
        ProcessResult patched = patch_a(script);
        if (patched.status != 0)
            return ::testing::AssertionFailure() << patched.err;
        if (engine_test::read_whole_file(at("rebuilt")) != text1)
            return ::testing::AssertionFailure() << "rebuilt file differs; script:\n" << script;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SearchPaths, VectorSweepsGiveTheScalarChangeList)
{
    if (!engine::vector_sweeps_available())
        GTEST_SKIP() << "this processor has no vector sweeps";
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        auto [text0, text1] = random_pair(round);
        for (bool heuristic : { false, true }) {
            run().speed_large_files = heuristic;
            std::optional<std::string> scalar = script(text0, text1, false);
            ASSERT_EQ(script(text0, text1, true), scalar) << "with -H: " << heuristic;
        }
    }
}

// One step of the search as find_midpoint's scalar loops take it, over diagonals
// high, high - 2, ... low; the reference the sweeps are held to.
engine::SweepStop reference_sweep(const engine::SweepContext& c, bool forward, LineIndex high, LineIndex low,
    bool check_meet, LineIndex meet_low, LineIndex meet_high, LineIndex snake_limit)
{
    engine::SweepStop stop;
    LineIndex* own = forward ? c.forward_reach : c.backward_reach;
    for (LineIndex d = high; d >= low; d -= 2) {
        LineIndex lo = own[d - 1], hi = own[d + 1];
        LineIndex x = forward ? (lo >= hi ? lo + 1 : hi) : (lo < hi ? lo : hi - 1);
        LineIndex old_x = x, y = x - d;
        if (forward) {
            for (; x < c.x_limit && y < c.y_limit && c.x[x] == c.y[y]; ++x, ++y) { }
        } else {
            for (; x > c.x_start && y > c.y_start && c.x[x - 1] == c.y[y - 1]; --x, --y) { }
        }
        if (std::abs(x - old_x) > snake_limit)
            stop.big_snake = true;
        own[d] = x;
        if (check_meet && meet_low <= d && d <= meet_high && c.backward_reach[d] <= c.forward_reach[d]) {
            stop.met = true;
            stop.meet = d;
            return stop;
        }
    }
    stop.next_diagonal = low - 2 + ((high - low) & 1);
    return stop;
}

TEST(SearchSweeps, SweepsComputeWhatTheScalarLoopComputes)
{
    // Given random class sequences (long equal runs make snakes past the limit) and
    // random reaches on the other parity, one sweep should write the same reaches,
    // report the same meeting and the same big snake as the scalar loop; the scalar
    // loop then finishes what the sweep left.
    if (!engine::vector_sweeps_available())
        GTEST_SKIP() << "this processor has no vector sweeps";
    std::mt19937 rng(2027);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        std::uniform_int_distribution<int> size(1, 120);
        LineIndex nx = size(rng), ny = size(rng);
        int alphabet = std::uniform_int_distribution<int>(1, 6)(rng);
        std::vector<ClassNumber> xs(static_cast<std::size_t>(nx)), ys(static_cast<std::size_t>(ny));
        for (auto* v : { &xs, &ys }) {
            for (auto& c : *v)
                c = rng() % 4 == 0 ? 1 : std::uniform_int_distribution<int>(1, alphabet)(rng);
        }
        LineIndex x_start = LineIndex(rng() % std::uint32_t(nx)), y_start = LineIndex(rng() % std::uint32_t(ny));
        engine::SweepContext c { xs.data(), ys.data(), nullptr, nullptr, x_start, nx, y_start, ny };
        LineIndex dmin = x_start - ny, dmax = nx - y_start;
        std::size_t entries = std::size_t(dmax - dmin + 3 + 2 * engine::REACH_PADDING);
        LineIndex offset = engine::REACH_PADDING + 1 - dmin;
        // Reaches as a search leaves them: a forward point never lies before the
        // range's start, a backward one never past its end, guards where none fits.
        std::vector<LineIndex> forward(entries), backward(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            LineIndex d = LineIndex(i) - offset;
            auto pick = [&](LineIndex first, LineIndex last, LineIndex guard) {
                return first > last ? guard : first + LineIndex(rng() % std::uint32_t(last - first + 1));
            };
            forward[i] = pick(std::max(x_start, y_start + d), nx, -1);
            backward[i] = pick(x_start, std::min(nx, ny + d), INT32_MAX);
        }
        std::uniform_int_distribution<LineIndex> diagonal(dmin, dmax);
        LineIndex low = diagonal(rng), high = diagonal(rng);
        if (low > high)
            std::swap(low, high);
        low += (high - low) & 1;
        bool is_forward = rng() % 2 == 0, check_meet = rng() % 3 != 0;
        LineIndex meet_low = diagonal(rng), meet_high = diagonal(rng);
        LineIndex snake_limit = LineIndex(rng() % 6);

        std::vector<LineIndex> expected_forward = forward, expected_backward = backward;
        engine::SweepContext r = c;
        r.forward_reach = expected_forward.data() + offset;
        r.backward_reach = expected_backward.data() + offset;
        engine::SweepStop expected
            = reference_sweep(r, is_forward, high, low, check_meet, meet_low, meet_high, snake_limit);

        c.forward_reach = forward.data() + offset;
        c.backward_reach = backward.data() + offset;
        auto sweep = is_forward ? engine::sweep_forward : engine::sweep_backward;
        engine::SweepStop got = sweep(c, high, low, check_meet, meet_low, meet_high, snake_limit);
        if (!got.met) {
            engine::SweepStop rest
                = reference_sweep(c, is_forward, got.next_diagonal, low, check_meet, meet_low, meet_high, snake_limit);
            rest.big_snake = rest.big_snake || got.big_snake;
            got = rest;
        }
        ASSERT_EQ(got.met, expected.met);
        if (got.met) {
            ASSERT_EQ(got.meet, expected.meet);
            // Below the meeting the sweep may have written, and seen snakes, that the
            // search never reads: it ends at the meeting.
            for (LineIndex d = expected.meet; d <= high; d += 2) {
                ASSERT_EQ(c.forward_reach[d], r.forward_reach[d]) << d;
                ASSERT_EQ(c.backward_reach[d], r.backward_reach[d]) << d;
            }
            continue;
        }
        ASSERT_EQ(got.big_snake, expected.big_snake);
        ASSERT_EQ(forward, expected_forward);
        ASSERT_EQ(backward, expected_backward);
    }
}

TEST_F(SearchPaths, CostLimitedChangeListRebuildsFileOne)
{
    // Limits from the smallest (every search settles at once) to the default,
    // on edited, shuffled, swapped and unrelated pairs, with and without -H.
    static const std::int64_t LIMITS[] = { 1, 2, 3, 8, 40, engine::FAST_SEARCH_COST };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        auto [text0, text1] = random_pair(round);
        run().search_cost_limit = 0;
        std::optional<std::string> exact = script(text0, text1, engine::vector_sweeps_available());
        for (std::int64_t limit : LIMITS) {
            SCOPED_TRACE(limit);
            run().search_cost_limit = limit;
            run().speed_large_files = round % 2 == 1;
            std::optional<std::string> limited = script(text0, text1, engine::vector_sweeps_available());
            ASSERT_EQ(limited.has_value(), exact.has_value());
            if (limited) {
                ASSERT_TRUE(patch_rebuilds(*limited, text1));
            }
        }
    }
}

TEST_F(SearchPaths, CostLimitedSearchKeepsMovedBlocksWhole)
{
    // Given 3,000 distinct lines with their halves swapped, the exact search moves
    // one half across the other with two changes of 1,500 lines; the limited search
    // should find two changes just as small through the lines unique to both files.
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back("line " + std::to_string(i));
    std::vector<std::string> swapped(lines.begin() + 1500, lines.end());
    swapped.insert(swapped.end(), lines.begin(), lines.begin() + 1500);
    std::string text0 = join(lines), text1 = join(swapped);
    run().search_cost_limit = 16;
    std::optional<std::string> limited = script(text0, text1, engine::vector_sweeps_available());
    ASSERT_TRUE(limited);
    std::vector<std::string> commands;
    for (std::size_t start = 0; start < limited->size();) {
        std::size_t end = limited->find('\n', start);
        if ((*limited)[start] != '<' && (*limited)[start] != '>')
            commands.push_back(limited->substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(commands, (std::vector<std::string> { "0a1,1500", "1501,3000d3000" }));
    EXPECT_TRUE(patch_rebuilds(*limited, text1));
}

} // namespace
