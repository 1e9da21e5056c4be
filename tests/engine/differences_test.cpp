// SPDX-License-Identifier: MIT
// The change list itself, and the class numbers against a naive model.
#include "engine/differences.h"

#include "engine/line_reading.h"

#include "pair_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using engine_test::EngineFixture;

// A change record without its link to the next one, so that expected lists can be written as
// literals and compared as whole vectors.
struct Change {
    engine::LineIndex file0_start, file1_start, file0_count, file1_count;
    bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << "{" << c.file0_start << "," << c.file1_start << "," << c.file0_count << "," << c.file1_count << "}";
}

// Every test goes through load, which opens two texts as the inputs in m_pair and reads them;
// changes then compares them as well. The descriptors in m_pair belong to the fixture.
class Differences : public EngineFixture {
protected:
    void TearDown() override
    {
        close_inputs();
        EngineFixture::TearDown();
    }
    // A descriptor of -1 marks a closed input. This makes repeated calls harmless: without it, the
    // second call could close a number that the system has since given to another file.
    void close_inputs()
    {
        for (auto& f : m_pair.file) {
            if (f.descriptor >= 0)
                ::close(f.descriptor);
            f.descriptor = -1;
        }
    }
    void load(const std::string& text0, const std::string& text1)
    {
        // Close before m_pair is replaced, since the new pair would forget the open descriptors.
        close_inputs();
        m_pair = engine::InputPair {};
        engine_test::open_input(m_pair.file[0], file("a", text0));
        engine_test::open_input(m_pair.file[1], file("b", text1));
        ASSERT_EQ(engine::run_guarded(run(), [&] { return int(engine::load_pair(run(), m_pair)); }), 0);
    }
    std::vector<Change> changes(const std::string& text0, const std::string& text1)
    {
        load(text0, text1);
        std::vector<Change> result;
        engine::ChangeList list = engine::compute_differences(run(), m_pair);
        for (const engine::ChangeRecord* c = list.first; c; c = c->next_change)
            result.push_back({ c->file0_start, c->file1_start, c->file0_count, c->file1_count });
        return result;
    }
    engine::InputPair m_pair;
};

TEST_F(Differences, ChangeRecords)
{
    struct Case {
        const char* id;
        std::string text0, text1;
        std::vector<Change> expected;
        // Expected kept_count of each file. In row 6 only "{" of file 0 also occurs in file 1, so
        // 1 line is kept there, against all 7 of file 1.
        engine::LineIndex kept0, kept1;
    };
    // In row 4 the common "h" is not counted, so x and y, the second lines of their files, have
    // index 0. In row 5 either of the last two "b" lines could be the deleted one; the expected
    // record names the later, index 3.
    const Case cases[] = {
        { "1 identical: no change", "a\nb\n", "a\nb\n", {}, 0, 0 },
        { "2 empty against three lines", "", "a\nb\nc\n", { { 0, 0, 0, 3 } }, 0, 0 },
        { "3 nothing in common: all discarded, one change", "A\nB\n", "C\nD\n", { { 0, 0, 2, 2 } }, 0, 0 },
        { "4 indexes count from the end of the common head", "h\nx\nt\n", "h\ny\nt\n", { { 0, 0, 1, 1 } }, 1, 1 },
        { "5 sliding", "b\na\nb\nb\n", "a\nb\n", { { 0, 0, 1, 0 }, { 3, 2, 1, 0 } }, 4, 2 },
        { "6 provisional brace kept", "A\n{\nB\n", "{\n{\n{\n{\n{\n{\n{\n", { { 0, 0, 1, 0 }, { 2, 1, 1, 6 } }, 1, 7 },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(changes(row.text0, row.text1), row.expected);
        EXPECT_EQ(m_pair.file[0].kept_count, row.kept0);
        EXPECT_EQ(m_pair.file[1].kept_count, row.kept1);
    }
}

TEST(LineHash, MatchesTheRotatingDefinitionOnLongLines)
{
    // The hash is taken byte by byte beside a word-wise key; whatever the length
    // and alignment, it must equal h = rotl16(h, 7) + byte.
    engine::RunState run;
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 100);
    for (int round = 0; round < 500; ++round) {
        std::string line;
        for (int n = length(rng); n > 0; --n) {
            char c = char(byte(rng));
            // A newline would end the line early, so it is swapped for another byte.
            line += c == '\n' ? 'x' : c;
        }
        std::uint16_t h = 0;
        // The shifts work on int, so the inner cast cuts the rotation back to 16 bits and the
        // outer one drops the carry of the addition. For "ab": h is 97, then 97 * 128 + 98 =
        // 12514.
        for (unsigned char c : line)
            h = std::uint16_t(std::uint16_t((h << 7) | (h >> 9)) + c);
        // The newline is passed along but is not part of the expected hash.
        EXPECT_EQ(engine::line_hash(run, line + "\n"), h) << round;
    }
}

TEST_F(Differences, ClassesAgreeWithANaiveModelOnLargeInputs)
{
    // 150,000 lines per file from 60,000 distinct texts: more classes than the old
    // bucket table served. Classes must still be numbered by first appearance.
    for (bool fold : { false, true }) {
        SCOPED_TRACE(fold);
        fresh_run().ignore_case = fold;
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> pick(0, 59999);
        std::string texts[2];
        for (auto& text : texts) {
            // The shared first line is skipped as common head, which is why 150000 lines are
            // hashed and not 150001.
            text = "head\n";
            for (int i = 0; i < 150000; ++i) {
                int k = pick(rng);
                text += (k % 2 ? "Line " : "line ") + std::to_string(k / 2) + "\n";
            }
        }
        load(texts[0], texts[1]);
        // One map serves both files, because file 1 must reuse the numbers of file 0 and go on
        // counting from there.
        std::map<std::string, engine::ClassNumber> seen;
        for (int f = 0; f < 2; ++f) {
            const engine::InputFile& file = m_pair.file[f];
            ASSERT_EQ(file.hashed_lines, 150000);
            for (engine::LineIndex k = 0; k < file.hashed_lines; ++k) {
                std::string line(file.line_starts[std::size_t(k)], file.line_starts[std::size_t(k) + 1]);
                if (fold)
                    line[0] = 'l';
                // A known text keeps its number, as emplace changes nothing then; a new one gets
                // the next number, starting at 1.
                auto [it, added] = seen.emplace(line, engine::ClassNumber(seen.size() + 1));
                ASSERT_EQ(file.line_classes[std::size_t(k)], it->second) << f << ":" << k;
            }
        }
        EXPECT_EQ(m_pair.file[0].class_limit, engine::ClassNumber(seen.size() + 1));
        close_inputs();
    }
}

} // namespace
