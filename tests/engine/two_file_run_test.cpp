// The two-file run: binary comparison, results, bad input and exhausted memory.
#include "engine/two_file_run.h"

#include "pair_runner.h"

#include <gtest/gtest.h>

namespace {

using engine::run_state;
using engine_test::EngineFixture;
using engine_test::PairOutcome;

class TwoFileRun : public EngineFixture { };

std::string binary_text(std::size_t size, char last)
{
    std::string text(size, 'b');
    text[10] = '\0';
    text[size - 1] = last;
    return text;
}

TEST_F(TwoFileRun, BinaryPairs)
{
    struct BinaryCase {
        const char* id;
        std::string text0, text1;
        int result;
    };
    const BinaryCase cases[] = {
        { "1 sizes differ: decided from the sizes", binary_text(20000, 'x'), binary_text(20001, 'x'), 1 },
        { "2 binary against a text of another size", binary_text(100, 'x'), "text\n", 1 },
        { "3 equal binaries, several blocks", binary_text(3 * 8192 + 17, 'x'), binary_text(3 * 8192 + 17, 'x'), 0 },
        { "4 same size, only the last byte differs", binary_text(3 * 8192, 'x'), binary_text(3 * 8192, 'y'), 1 },
        { "5 equal binaries of exactly one block", binary_text(8192, 'x'), binary_text(8192, 'x'), 0 },
        { "6 text file 0, binary file 1 of the same size", std::string(50, 'a'), binary_text(50, 'a'), 1 },
    };
    for (const BinaryCase& row : cases) {
        SCOPED_TRACE(row.id);
        std::string a = file("a", row.text0);
        std::string b = file("b", row.text1);
        PairOutcome outcome = engine_test::compare_paths(a, b);
        EXPECT_EQ(outcome.result, row.result);
        if (row.result == 1)
            EXPECT_EQ(outcome.output, "Binary files " + a + " and " + b + " differ\n");
        else
            EXPECT_EQ(outcome.output, std::nullopt);
        EXPECT_TRUE(outcome.alerts.empty());
    }
}

TEST_F(TwoFileRun, TextModeComparesBinaryLookingFilesLineByLine)
{
    run_state.text_mode = true;
    PairOutcome outcome = compare(std::string("x\0\ny\n", 5), std::string("x\0\nz\n", 5));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.output, "2c2\n< y\n---\n> z\n");
}

TEST_F(TwoFileRun, OneOpenFileOnBothSidesIsEqual)
{
    for (const std::string& text : { std::string("a\nb"), binary_text(9000, 'x') }) {
        engine::InputPair pair;
        engine_test::open_input(pair.file[0], file("a", text));
        pair.file[1] = {};
        pair.file[1].descriptor = pair.file[0].descriptor;
        pair.file[1].name = pair.file[0].name;
        pair.file[1].status = pair.file[0].status;
        EXPECT_EQ(engine::compare_two_files(pair), 0);
        EXPECT_EQ(pair.file[0].text, nullptr);
        ::close(pair.file[0].descriptor);
    }
    EXPECT_FALSE(std::filesystem::exists(run_state.output_path));
}

TEST_F(TwoFileRun, AbsentFileCountsAsEmpty)
{
    PairOutcome outcome = engine_test::compare_paths("", file("b", "a\nb\n"));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.output, "0a1,2\n> a\n> b\n");
}

TEST_F(TwoFileRun, FailedReadEndsThePairInTrouble)
{
    // A directory opens read-only but every read of it fails.
    std::string directory = dir() + "/sub";
    std::filesystem::create_directory(directory);
    testing::internal::CaptureStderr();
    PairOutcome outcome = engine_test::compare_paths(directory, file("b", "x\n"));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(errors, directory + ": " + std::strerror(EISDIR) + "\n");
    EXPECT_EQ(outcome.output, std::nullopt);
    EXPECT_TRUE(outcome.alerts.empty());
}

TEST_F(TwoFileRun, ExhaustedMemoryAbandonsTheRunCleanly)
{
    // Given every budget from nothing up to what the whole run needs, the run
    // either finishes with the full script or says "virtual memory exhausted",
    // returns 2 and leaves no output behind.
    std::string text0, text1;
    for (int i = 0; i < 300; ++i) {
        text0 += "line " + std::to_string(i % 37) + "\n";
        text1 += "line " + std::to_string((i * 7) % 41) + "\n";
    }
    std::string a = file("a", text0);
    std::string b = file("b", text1);
    PairOutcome full = engine_test::compare_paths(a, b);
    ASSERT_EQ(full.result, 1);
    ASSERT_TRUE(full.output);
    bool finished = false;
    for (std::int64_t budget = 0; !finished; budget += 509) {
        SCOPED_TRACE(budget);
        engine::allocation_budget = budget;
        PairOutcome outcome = engine_test::compare_paths(a, b);
        engine::allocation_budget = -1;
        if (outcome.result == 2) {
            EXPECT_EQ(outcome.alerts, std::vector<std::string> { "virtual memory exhausted" });
            EXPECT_EQ(outcome.output, std::nullopt);
            continue;
        }
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.output, full.output);
        EXPECT_TRUE(outcome.alerts.empty());
        finished = true;
    }
}

TEST_F(TwoFileRun, ExhaustedMemoryDuringBinaryComparison)
{
    engine::allocation_budget = 100;
    PairOutcome outcome = compare(binary_text(20000, 'x'), binary_text(20000, 'y'));
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.alerts, std::vector<std::string> { "virtual memory exhausted" });
    EXPECT_EQ(outcome.output, std::nullopt);
}

TEST_F(TwoFileRun, IgnorableChangesGiveZero)
{
    run_state.ignore_blank_lines = true;
    PairOutcome outcome = compare("a\nb\n", "\na\nb\n\n");
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.output, std::nullopt);
}

} // namespace
