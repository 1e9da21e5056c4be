// SPDX-License-Identifier: MIT
// The fast paths of line reading against a plain reference: the 16-bit line hash fed
// word by word, the newline count, and the split and classes of whole pairs (small
// ones read one file after the other, large ones side by side), under -b, -w and -i,
// with lines whose 16-bit hashes collide.
#include "engine/line_reading.h"
#include "engine/line_reading_internal.h"

#include "pair_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using engine_test::EngineFixture;

struct Options {
    const char* id;
    bool space_change, all_space, fold_case;
};

const Options OPTION_SETS[] = {
    { "none", false, false, false },
    { "-b", true, false, false },
    { "-w", false, true, false },
    { "-i", false, false, true },
    { "-b -i", true, false, true },
    { "-w -i", false, true, true },
    { "-b -w", true, true, false },
};

void set_options(engine::RunState& run, const Options& options)
{
    run.ignore_space_change = options.space_change;
    run.ignore_all_space = options.all_space;
    run.ignore_some_changes = options.space_change || options.all_space;
    run.ignore_case = options.fold_case;
}

bool blank_like(unsigned char c)
{
    return c == 0x08 || c == 0x09 || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0;
}

// The bytes a line (without its newline) counts as under the options, one by one.
std::string filtered(const std::string& line, const Options& o)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (o.all_space) {
            if (blank_like(c))
                continue;
        } else if (o.space_change && (c == ' ' || c == '\t')) {
            std::size_t j = i;
            while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
                ++j;
            if (j < line.size())
                out += ' ';
            i = j - 1;
            continue;
        }
        if (o.fold_case && c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        out += static_cast<char>(c);
    }
    return out;
}

std::uint16_t reference_hash(const std::string& line, const Options& o)
{
    std::uint16_t h = 0;
    for (char ch : filtered(line, o))
        h = static_cast<std::uint16_t>(
            static_cast<std::uint16_t>((h << 7) | (h >> 9)) + static_cast<unsigned char>(ch));
    return h;
}

// Random line bodies (no newline) over bytes that the options treat differently,
// 0 to 40 long so that they end anywhere within a word.
std::string random_body(std::mt19937& rng)
{
    static const char BYTES[]
        = { 'a', 'b', 'A', 'B', 'z', ' ', ' ', '\t', '\r', '\x0b', '\x08', '\xa0', '\xe9', '\x01', '0', '{', '}' };
    std::string body;
    int length = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < length; ++i)
        body += BYTES[rng() % sizeof BYTES];
    return body;
}

TEST(LineHashPaths, EveryLineHashesAsTheReference)
{
    std::mt19937 rng(31);
    for (const Options& options : OPTION_SETS) {
        SCOPED_TRACE(options.id);
        engine::RunState run;
        set_options(run, options);
        for (int i = 0; i < 3000; ++i) {
            std::string body = random_body(rng);
            ASSERT_EQ(engine::line_hash(run, body + "\n"), reference_hash(body, options)) << body;
        }
    }
}

TEST(LineHashPaths, NewlineCountMatchesAByteWalk)
{
    std::mt19937 rng(32);
    std::string text(4096, 'x');
    for (char& c : text)
        c = "\n\x0a\x8a\x0b\x09a\xff"[rng() % 7];
    for (int round = 0; round < 500; ++round) {
        std::size_t begin = rng() % text.size();
        std::size_t end = begin + rng() % (text.size() - begin + 1);
        long expected = 0;
        for (std::size_t i = begin; i < end; ++i)
            expected += text[i] == '\n';
        ASSERT_EQ(engine::count_newlines(text.data() + begin, text.data() + end), expected) << begin << " " << end;
    }
}

// Bodies that share their 16-bit hash (no options) but differ, found by search.
std::vector<std::vector<std::string>> colliding_bodies(std::mt19937& rng, std::size_t groups)
{
    Options none = OPTION_SETS[0];
    std::map<std::uint16_t, std::vector<std::string>> by_hash;
    std::vector<std::vector<std::string>> found;
    while (found.size() < groups) {
        std::string body = "c" + std::to_string(rng() % 1000000);
        auto& same = by_hash[reference_hash(body, none)];
        if (!same.empty() && same.back() != body)
            found.push_back({ same.back(), body });
        same.push_back(body);
    }
    return found;
}

class LineClassPaths : public EngineFixture {
protected:
    void TearDown() override
    {
        for (auto& f : m_pair.file) {
            if (f.descriptor >= 0)
                ::close(f.descriptor);
        }
        EngineFixture::TearDown();
    }

    /// Loads the pair and checks its middles and classes against the reference: the
    /// middle of each file split at its newlines, and classes numbered by first
    /// appearance of the filtered text (and, without -b and -w, of the length, in
    /// which an appended newline does not count).
    void expect_reference_classes(const std::string& text0, const std::string& text1, const Options& options)
    {
        for (auto& f : m_pair.file) {
            if (f.descriptor >= 0)
                ::close(f.descriptor);
        }
        m_pair = engine::InputPair {};
        set_options(run(), options);
        engine_test::open_input(m_pair.file[0], file("a", text0));
        engine_test::open_input(m_pair.file[1], file("b", text1));
        ASSERT_EQ(engine::run_guarded(run(), [&] { return int(engine::load_pair(run(), m_pair)); }),
            int(engine::PairLoad::Text));

        std::map<std::string, engine::ClassNumber> classes;
        for (const engine::InputFile& f : m_pair.file) {
            std::vector<std::string> middle;
            std::string rest(f.head_limit, f.tail_start);
            for (std::size_t start = 0; start < rest.size();) {
                std::size_t end = rest.find('\n', start);
                middle.push_back(rest.substr(start, end - start));
                start = end + 1;
            }
            ASSERT_EQ(f.hashed_lines, engine::LineIndex(middle.size()));
            for (std::size_t k = 0; k < middle.size(); ++k) {
                std::string line(f.line_starts[k], f.line_starts[k + 1]);
                bool appended = f.appended_newline && f.line_starts[k + 1] == f.text + f.text_size - 1;
                ASSERT_EQ(line, middle[k] + (appended ? "" : "\n")) << k;
                std::string key = filtered(middle[k], options);
                if (!options.space_change && !options.all_space)
                    key += "|" + std::to_string(line.size());
                auto [at, added] = classes.emplace(key, engine::ClassNumber(classes.size() + 1));
                ASSERT_EQ(f.line_classes[k], at->second) << "line " << k << ": " << middle[k];
            }
        }
        EXPECT_EQ(m_pair.file[0].class_limit, engine::ClassNumber(classes.size() + 1));
    }

    engine::InputPair m_pair;
};

// A random text of count lines: random bodies, colliding bodies and repeats, with
// or without a final newline.
std::string random_text(std::mt19937& rng, int count, const std::vector<std::vector<std::string>>& collisions)
{
    std::vector<std::string> seen;
    std::string text;
    for (int i = 0; i < count; ++i) {
        int roll = int(rng() % 10);
        std::string body;
        if (roll < 3 && !seen.empty())
            body = seen[rng() % seen.size()];
        else if (roll < 6)
            body = collisions[rng() % collisions.size()][rng() % 2];
        else
            body = random_body(rng);
        seen.push_back(body);
        text += body + "\n";
    }
    if (!text.empty() && rng() % 3 == 0)
        text.pop_back();
    return text;
}

TEST_F(LineClassPaths, SmallPairsSplitAndClassifyAsTheReference)
{
    std::mt19937 rng(33);
    auto collisions = colliding_bodies(rng, 40);
    for (int round = 0; round < 140; ++round) {
        SCOPED_TRACE(round);
        const Options& options = OPTION_SETS[round % std::size(OPTION_SETS)];
        SCOPED_TRACE(options.id);
        std::string text0 = random_text(rng, int(rng() % 60), collisions);
        std::string text1 = random_text(rng, int(rng() % 60), collisions);
        expect_reference_classes(text0, text1, options);
    }
}

TEST_F(LineClassPaths, LargePairsHashedSideBySideClassifyAsTheReference)
{
    // Given middles of over a megabyte each, both files are read and hashed on two
    // threads; the lines and classes must still be those of the reference.
    std::mt19937 rng(34);
    auto collisions = colliding_bodies(rng, 200);
    for (const Options& options : { OPTION_SETS[0], OPTION_SETS[1], OPTION_SETS[5] }) {
        SCOPED_TRACE(options.id);
        std::string text0 = random_text(rng, 100000, collisions);
        std::string text1 = random_text(rng, 100000, collisions);
        ASSERT_GT(text0.size(), std::size_t(engine::ByteCount(1) << 20));
        expect_reference_classes(text0, text1, options);
    }
}

} // namespace
