// SPDX-License-Identifier: MIT
// The two-file run: binary comparison, results, bad input and exhausted memory.
#include "engine/two_file_run.h"

#include "pair_runner.h"

#include <gtest/gtest.h>

namespace {

using engine_test::EngineFixture;
using engine_test::PairOutcome;

// Runs one pair of files at a time through the engine and checks the result (0 nothing to report,
// 1 different, 2 trouble), the output and the alerts. Most tests go through compare or
// compare_paths, which hand back all three in a PairOutcome. Tests that need a special descriptor
// or status fill an engine::InputPair, call compare_two_files and close the descriptors
// themselves. The tests set options on the fixture's run() before the comparison starts.
class TwoFileRun : public EngineFixture { };

// Needs a size of at least 12: offset 10 gets the zero byte, and with size 11 the last character
// would overwrite it.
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
    // The sizes aim at block edges: 3 * 8192 + 17 leaves a partial fourth block, while in row 4
    // the differing byte is at offset 24575, the very end of the third. In row 6 only file 1 holds
    // a zero byte, so looking at file 0 alone would not show the pair to be binary.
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
        PairOutcome outcome = engine_test::compare_paths(run(), a, b);
        EXPECT_EQ(outcome.result, row.result);
        // Each row has a binary file on at least one side, so a difference gives the one-line
        // verdict and no hunks, even against plain text.
        if (row.result == 1)
            EXPECT_EQ(outcome.output, "Binary files " + a + " and " + b + " differ\n");
        else
            EXPECT_EQ(outcome.output, std::nullopt);
        EXPECT_TRUE(outcome.alerts.empty());
    }
}

TEST_F(TwoFileRun, SizeShortcutReadsNothingOfFileOne)
{
    // Given file 1 open for writing only, any read of it would fail; a binary file
    // 0 of another size must decide the pair without one.
    engine::InputPair pair;
    engine_test::open_input(pair.file[0], file("a", binary_text(20000, 'x')));
    std::string b = file("b", "short text\n");
    pair.file[1].name = b;
    pair.file[1].descriptor = ::open(b.c_str(), O_WRONLY);
    ASSERT_GE(pair.file[1].descriptor, 0);
    // The status is filled by hand because this file bypasses open_input; the shortcut needs its
    // size, 11 bytes against 20000.
    ASSERT_EQ(::fstat(pair.file[1].descriptor, &pair.file[1].status), 0);
    // A failed read is reported on standard error, so an empty capture shows that none was tried.
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine::compare_two_files(run(), pair), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ::close(pair.file[0].descriptor);
    ::close(pair.file[1].descriptor);
}

TEST_F(TwoFileRun, SizeShortcutTrustsNoStatusSizeThatCannotBeRight)
{
    // Regular files under /proc report a size of 0 whatever they hold; a first block
    // that held more than the status size shows the same. Such a size must not
    // decide the pair: the contents are compared instead.
    struct StatusCase {
        const char* id;
        int side; // the file whose status size is replaced
        off_t status_size;
        char last1; // last byte of file 1 (file 0 ends in 'x')
        int result;
    };
    // In the first three rows the contents are equal, so trusting the replaced size would give 1
    // instead of 0. The last row makes sure a size of 0 does not end the comparison before the
    // final byte.
    const StatusCase cases[] = {
        { "file 0 reports 0, same content", 0, 0, 'x', 0 },
        { "file 1 reports 0, same content", 1, 0, 'x', 0 },
        { "file 0 reports less than its first block", 0, 100, 'x', 0 },
        { "file 0 reports 0, last byte differs", 0, 0, 'y', 1 },
    };
    for (const StatusCase& row : cases) {
        SCOPED_TRACE(row.id);
        engine::InputPair pair;
        engine_test::open_input(pair.file[0], file("a", binary_text(3 * 8192 + 5, 'x')));
        engine_test::open_input(pair.file[1], file("b", binary_text(3 * 8192 + 5, row.last1)));
        // Only the status in memory changes, after open_input and before the comparison; the file
        // keeps its 24581 bytes.
        pair.file[row.side].status.st_size = row.status_size;
        EXPECT_EQ(engine::compare_two_files(run(), pair), row.result);
        ::close(pair.file[0].descriptor);
        ::close(pair.file[1].descriptor);
    }
}

TEST_F(TwoFileRun, TextModeComparesBinaryLookingFilesLineByLine)
{
    run().text_mode = true;
    // The explicit length of 5 keeps the bytes after the zero, where a plain C string would end.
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
        // Both sides share one descriptor, so it is closed only once below.
        pair.file[1].descriptor = pair.file[0].descriptor;
        pair.file[1].name = pair.file[0].name;
        pair.file[1].status = pair.file[0].status;
        EXPECT_EQ(engine::compare_two_files(run(), pair), 0);
        // No buffer is left attached to file 0 after the comparison.
        EXPECT_EQ(pair.file[0].text, nullptr);
        ::close(pair.file[0].descriptor);
    }
    EXPECT_FALSE(std::filesystem::exists(run().output_path));
}

TEST_F(TwoFileRun, AbsentFileCountsAsEmpty)
{
    PairOutcome outcome = engine_test::compare_paths(run(), "", file("b", "a\nb\n"));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.output, "0a1,2\n> a\n> b\n");
}

TEST_F(TwoFileRun, FailedReadEndsThePairInTrouble)
{
    // A directory opens read-only but every read of it fails.
    std::string directory = dir() + "/sub";
    std::filesystem::create_directory(directory);
    testing::internal::CaptureStderr();
    PairOutcome outcome = engine_test::compare_paths(run(), directory, file("b", "x\n"));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.result, 2);
    // The system error goes to standard error under the path's name, not to the alerts, which stay
    // empty.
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
    // The lines repeat with periods 37 and 41, so the files share many lines in a different order.
    for (int i = 0; i < 300; ++i) {
        text0 += "line " + std::to_string(i % 37) + "\n";
        text1 += "line " + std::to_string((i * 7) % 41) + "\n";
    }
    std::string a = file("a", text0);
    std::string b = file("b", text1);
    PairOutcome full = engine_test::compare_paths(run(), a, b);
    ASSERT_EQ(full.result, 1);
    ASSERT_TRUE(full.output);
    bool finished = false;
    // Budgets grow as 0, 509, 1018 and so on; the loop ends at the first one that does not give
    // result 2.
    for (std::int64_t budget = 0; !finished; budget += 509) {
        SCOPED_TRACE(budget);
        // Each budget gets a fresh run, so nothing from an abandoned one carries over.
        fresh_run().allocation_budget = budget;
        PairOutcome outcome = engine_test::compare_paths(run(), a, b);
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
    // The sizes are equal, so the contents must be read, and 100 is far too little for that; the
    // result is 2 although the last bytes differ.
    run().allocation_budget = 100;
    PairOutcome outcome = compare(binary_text(20000, 'x'), binary_text(20000, 'y'));
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.alerts, std::vector<std::string> { "virtual memory exhausted" });
    EXPECT_EQ(outcome.output, std::nullopt);
}

TEST_F(TwoFileRun, IgnorableChangesGiveZero)
{
    run().ignore_blank_lines = true;
    // File 1 only adds an empty line before "a" and another after "b", so every change is
    // ignorable and not even an empty output remains.
    PairOutcome outcome = compare("a\nb\n", "\na\nb\n\n");
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.output, std::nullopt);
}

} // namespace
