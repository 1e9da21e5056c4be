// SPDX-License-Identifier: MIT
// The engine entry: option handling, messages, operand count and the members of the
// run state that carry over from run to run.
#include "engine/alert.h"
#include "engine/engine.h"

#include "engine_run.h"

#include <gtest/gtest.h>

#include <regex.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Fixture for the entry tests, with two files of equal text as the default operands. Tests that
// are about options often name two missing files instead: the result then tells how far the run
// came, since 2 means that the options were accepted and -1 that they were not. The state in
// carried() goes into one run after another within a test, so the order of the runs matters.
class Entry : public EngineRun {
protected:
    void SetUp() override
    {
        EngineRun::SetUp();
        write("a.txt", "one\ntwo\n");
        write("b.txt", "one\ntwo\n");
    }
    /// "diff -o OUT" followed by options, then the two operands.
    std::vector<std::string> vector_with(std::vector<std::string> options, std::vector<std::string> operands = {})
    {
        std::vector<std::string> elements { "diff", "-o", at("out") };
        elements.insert(elements.end(), options.begin(), options.end());
        // An empty list stands for the default pair, not for no operands. A test that wants none
        // has to spell out the whole vector, as WantsExactlyTwoOperands does.
        if (operands.empty())
            operands = { at("a.txt"), at("b.txt") };
        elements.insert(elements.end(), operands.begin(), operands.end());
        return elements;
    }
};

/// Descriptors open in this process.
long open_descriptors()
{
    // The iterator holds a descriptor of its own while it counts, so the number is one too high.
    // That does no harm as long as two results of this function are compared with each other.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

const std::string WRONG_USAGE = "Wrong usage";
// The two spaces are part of the expected text: no option name stands between them.
const std::string AMBIGUOUS = "option  is ambiguous\n";

} // namespace

TEST_F(Entry, RefusesOptionsItDoesNotActOnAsTable)
{
    // Given a vector whose operands would compare fine, every refused option ends the
    // run at once: "Wrong usage", -1, and no output file.
    struct Row {
        const char* id;
        std::vector<std::string> options;
        std::vector<std::string> alerts;
    };
    // In rows 1.11 and 1.13 the scanner's message comes first and the entry's refusal second. Row
    // 1.12 shows that an exact name is not ambiguous although --p is. In row 1.14 the argument is
    // at fault, since plain --text is accepted. In row 1.17 the accepted letters before -u do not
    // save the run.
    const std::vector<Row> rows = {
        { "1.1 context", { "-c" }, { WRONG_USAGE } },
        { "1.2 unified", { "-u" }, { WRONG_USAGE } },
        { "1.3 side by side", { "-y" }, { WRONG_USAGE } },
        { "1.4 recursive", { "-r" }, { WRONG_USAGE } },
        { "1.5 new file", { "-N" }, { WRONG_USAGE } },
        { "1.6 brief letter", { "-q" }, { WRONG_USAGE } },
        { "1.7 version", { "-v" }, { WRONG_USAGE } },
        { "1.8 brief", { "--brief" }, { WRONG_USAGE } },
        { "1.9 letter with argument", { "-Lname" }, { WRONG_USAGE } },
        { "1.10 unknown letter", { "-z" }, { WRONG_USAGE } },
        { "1.11 ambiguous paginate/print", { "--p" }, { AMBIGUOUS, WRONG_USAGE } },
        { "1.12 exact print", { "--print" }, { WRONG_USAGE } },
        { "1.13 ambiguous new", { "--new" }, { AMBIGUOUS, WRONG_USAGE } },
        { "1.14 argument not taken", { "--text=x" }, { WRONG_USAGE } },
        { "1.15 unknown long", { "--nonesuch" }, { WRONG_USAGE } },
        { "1.16 code without letter", { "--left-column" }, { WRONG_USAGE } },
        { "1.17 refused after accepted", { "-s", "-a", "-u" }, { WRONG_USAGE } },
        { "1.18 optional argument row", { "--unified=3" }, { WRONG_USAGE } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        RunRecord record = run(vector_with(row.options));
        EXPECT_EQ(record.result, engine::RESULT_WRONG_USAGE);
        EXPECT_EQ(record.alerts, row.alerts);
        // No row may create this file, so nothing has to be removed between rows.
        EXPECT_FALSE(read("out"));
    }
}

TEST_F(Entry, FastTakesAPositiveCostLimitOrNone)
{
    // Given two files that differ, --fast with no cost or a good one compares them as
    // the exact search does here; a bad cost is refused like any wrong usage.
    write("b.txt", "one\nTWO\n");
    struct Row {
        const char* id;
        const char* option;
        int result;
    };
    // The limit is on digits, not on what an int can hold: 999999999 passes, while 1000000000 is
    // refused although it would fit in 32 bits. Row 3.5 shows that an equals sign with nothing
    // after it is not the same as giving no cost, which row 3.1 accepts.
    const std::vector<Row> rows = {
        { "3.1 no cost", "--fast", engine::RESULT_DIFFERENT },
        { "3.2 cost", "--fast=1", engine::RESULT_DIFFERENT },
        { "3.3 nine digits", "--fast=999999999", engine::RESULT_DIFFERENT },
        { "3.4 zero", "--fast=0", engine::RESULT_WRONG_USAGE },
        { "3.5 empty", "--fast=", engine::RESULT_WRONG_USAGE },
        { "3.6 not a number", "--fast=x1", engine::RESULT_WRONG_USAGE },
        { "3.7 ten digits", "--fast=1000000000", engine::RESULT_WRONG_USAGE },
        { "3.8 sign", "--fast=-4", engine::RESULT_WRONG_USAGE },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Row 3.3 leaves an output file behind and row 3.4 expects none, so each row starts
        // without one.
        std::filesystem::remove(at("out"));
        RunRecord record = run(vector_with({ row.option }));
        EXPECT_EQ(record.result, row.result);
        if (row.result == engine::RESULT_WRONG_USAGE) {
            EXPECT_EQ(record.alerts, std::vector<std::string> { WRONG_USAGE });
            EXPECT_FALSE(read("out"));
            continue;
        }
        EXPECT_TRUE(record.alerts.empty());
        EXPECT_EQ(read("out"), "2c2\n< two\n---\n> TWO\n");
    }
}

TEST_F(Entry, WantsExactlyTwoOperands)
{
    struct Row {
        const char* id;
        std::vector<std::string> elements;
    };
    // Row 2.4 has its two operands; what ends the run is the -o with no path after it. The message
    // is the same as for a wrong operand count.
    const std::vector<Row> rows = {
        { "2.1 none", { "diff", "-o", at("out") } },
        { "2.2 one", { "diff", "-o", at("out"), at("a.txt") } },
        { "2.3 three", { "diff", "-o", at("out"), at("a.txt"), at("b.txt"), at("a.txt") } },
        { "2.4 missing argument at the end", { "diff", at("a.txt"), at("b.txt"), "-o" } },
        { "2.5 only the program name", { "diff" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        RunRecord record = run(row.elements);
        EXPECT_EQ(record.result, engine::RESULT_WRONG_USAGE);
        EXPECT_EQ(record.alerts, std::vector<std::string> { WRONG_USAGE });
        EXPECT_FALSE(read("out"));
    }
}

TEST_F(Entry, MessagesWhileScanningLetTheRunGoOn)
{
    // Given operands that do not exist, a run that got past its options ends in
    // trouble (2) rather than wrong usage (-1).
    std::string bracket_error;
    {
        // The expected wording is fetched from the regex library, since it is not the engine's own
        // text. The buffer starts zeroed so that the library allocates the pattern storage itself,
        // and regfree releases it.
        re_pattern_buffer buffer {};
        const char* error = re_compile_pattern("[", 1, &buffer);
        // A null result means that the pattern compiled. The string then stays empty, and the
        // assertion before the loop stops the test rather than let row 3.14 check against nothing.
        bracket_error = error ? error : "";
        regfree(&buffer);
    }
    // Expected for a width that is empty, is not a plain number or is not positive. The two large
    // values behave as signed 16-bit numbers: 40000 becomes 40000 - 65536 = -25536 and is refused,
    // while 70000 becomes 70000 - 65536 = 4464 and passes.
    const std::string WIDTH = "column width must be a positive integer";
    // Expected when another option stands between two digits. In rows 3.9 and 3.12 the letter a
    // separates the 1 from the 2, within a cluster or across elements. Digits that follow each
    // other directly, as in -12 or in -1 -2, give no message.
    const std::string TWICE = "context length specified twice";
    struct Row {
        const char* id;
        std::vector<std::string> options;
        std::vector<std::string> alerts;
    };
    // A message does not stop the scan, so row 3.15 collects two of them. That row also shows that
    // --width takes the next element as its argument even when it starts with a dash. The last two
    // rows go through the accepted letters and long names and expect no message at all.
    const std::vector<Row> rows = {
        { "3.1 width zero", { "-W", "0" }, { WIDTH } },
        { "3.2 width not a number", { "-W", "x12" }, { WIDTH } },
        { "3.3 width empty", { "-W", "" }, { WIDTH } },
        { "3.4 width wraps negative", { "-W40000" }, { WIDTH } },
        { "3.5 width long form empty", { "--width=" }, { WIDTH } },
        { "3.6 width trailing sign", { "-W", "12-" }, { WIDTH } },
        { "3.7 width fine", { "-W", "80" }, {} },
        { "3.8 width wraps positive", { "-W", "70000" }, {} },
        { "3.9 digits interrupted", { "-1", "-a", "-2" }, { TWICE } },
        { "3.10 digits in one cluster", { "-12" }, {} },
        { "3.11 digits in two elements", { "-1", "-2" }, {} },
        { "3.12 digits in cluster interrupted", { "-1a2" }, { TWICE } },
        { "3.13 very many digits", { "-99999999999999999999" }, {} },
        { "3.14 pattern that does not compile", { "-I", "[" }, { "[: " + bracket_error } },
        { "3.15 two bad widths", { "-W0", "--width", "-5" }, { WIDTH, WIDTH } },
        { "3.16 every accepted letter", { "-abBHistTw", "-I", "x", "-W", "1", "-x", "*.o" }, {} },
        { "3.17 every accepted long name",
            { "--text", "--ascii", "--ignore-space-change", "--ignore-blank-lines", "--speed-large-files",
                "--ignore-case", "--ignore-matching-lines=y", "--report-identical-files", "--expand-tabs",
                "--initial-tab", "--ignore-all-space", "--width=3", "--exclude=*.o", "--output-file", at("out") },
            {} },
    };
    ASSERT_FALSE(bracket_error.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        RunRecord record = run(vector_with(row.options, { at("missing-1"), at("missing-2") }));
        EXPECT_EQ(record.result, engine::RESULT_TROUBLE);
        EXPECT_EQ(record.alerts, row.alerts);
        // Both operands are looked up and reported in order; the first failure does not hide the
        // second.
        EXPECT_EQ(record.error_stream,
            at("missing-1") + ": No such file or directory\n" + at("missing-2") + ": No such file or directory\n");
    }
}

TEST_F(Entry, MovesOptionsAfterTheOperandsUnlessPosixlyCorrect)
{
    {
        // The variable is fixed in both halves of the test, so the result does not depend on the
        // environment the tests are started from.
        ScopedEnvironment posix("POSIXLY_CORRECT", std::nullopt);
        RunRecord record = run({ "diff", at("missing-1"), "-s", at("missing-2") });
        EXPECT_EQ(record.result, engine::RESULT_TROUBLE);
        EXPECT_TRUE(record.alerts.empty());
        // The scanner reorders the caller's array in place: -s has moved ahead of the first
        // operand, and the operands keep their order.
        EXPECT_EQ(record.vector_after, (std::vector<std::string> { "diff", "-s", at("missing-1"), at("missing-2") }));
    }
    {
        ScopedEnvironment posix("POSIXLY_CORRECT", "1");
        RunRecord record = run({ "diff", at("missing-1"), "-s", at("missing-2") });
        // Scanning stops at the first operand, so -s counts as an operand as well. That makes
        // three, which is wrong usage, and the vector stays as it was.
        EXPECT_EQ(record.result, engine::RESULT_WRONG_USAGE);
        EXPECT_EQ(record.alerts, std::vector<std::string> { WRONG_USAGE });
        EXPECT_EQ(record.vector_after, (std::vector<std::string> { "diff", at("missing-1"), "-s", at("missing-2") }));
    }
}

TEST_F(Entry, DoubleDashMakesTheNextElementAnOperand)
{
    // After the double dash, -s is taken as a file name. It is a relative path, so the test relies
    // on the current directory having no file called -s.
    RunRecord record = run({ "diff", "--", "-s", at("missing") });
    EXPECT_EQ(record.result, engine::RESULT_TROUBLE);
    EXPECT_TRUE(record.alerts.empty());
    EXPECT_EQ(record.error_stream, "-s: No such file or directory\n" + at("missing") + ": No such file or directory\n");
}

TEST_F(Entry, ViewVectorIsNotReordered)
{
    // The options already stand before the operands, so the scanner has nothing to move and the
    // vector must come back unchanged.
    std::vector<std::string> elements { "diff", "-s", "-a", "-w", "-o", at("out"), at("missing-1"), at("missing-2") };
    RunRecord record = run(elements);
    EXPECT_EQ(record.result, engine::RESULT_TROUBLE);
    EXPECT_EQ(record.vector_after, elements);
}

TEST_F(Entry, OutputPathFormsAndLength)
{
    // Both long forms set the path; a path of any length is kept whole.
    std::string long_path = at(std::string(200, 'p'));
    struct Row {
        const char* id;
        std::vector<std::string> options;
        std::string path;
    };
    // Row 4.3 relies on --out being a long enough start of --output-file. In row 4.4 the s is a
    // flag of its own, and the o takes the rest of the element as its path.
    const std::vector<Row> rows = {
        { "4.1 equals", { "--output-file=" + at("x") }, at("x") },
        { "4.2 separate", { "--output-file", at("y") }, at("y") },
        { "4.3 abbreviated", { "--out", at("z") }, at("z") },
        { "4.4 cluster", { "-so" + at("w") }, at("w") },
        { "4.5 long path", { "-o", long_path }, long_path },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // The vector already begins with a -o for the usual file, so every row also shows that a
        // later path replaces an earlier one within a run.
        RunRecord record = run(vector_with(row.options, { at("missing-1"), at("missing-2") }));
        EXPECT_EQ(record.result, engine::RESULT_TROUBLE);
        EXPECT_EQ(carried().output_path, row.path);
    }
}

TEST_F(Entry, TextFlagExclusionsAndOutputPathCarryOver)
{
    run(vector_with({ "-a", "-x", "*.obj" }, { at("missing-1"), at("missing-2") }));
    {
        // The caller's vector is gone: the patterns must be the engine's own copies.
        std::vector<std::string> second { "diff", "--exclude", "core", "--exclude=*.tmp", at("missing-1"),
            at("missing-2") };
        run(second);
    }
    // The second run had no -a, so the flag can come only from the first.
    EXPECT_TRUE(carried().text_mode);
    // Patterns add up over the runs in the order they were given, from the short option and from
    // both forms of the long one.
    EXPECT_EQ(carried().exclusions, (std::vector<std::string> { "*.obj", "core", "*.tmp" }));
    EXPECT_EQ(carried().output_path, at("out"));
    // Everything else is back to its value at entry: after a run with -s, -w and
    // -I, a run without them neither reports identical files nor ignores changes.
    write("spaced.txt", "one \ntwo\n");
    // No -o is given from this point on; the output goes to the path kept from the first run.
    run({ "diff", "-s", "-w", "-I", "x", at("a.txt"), at("b.txt") });
    EXPECT_EQ(read("out"), "Files " + at("a.txt") + " and " + at("b.txt") + " are identical\n");
    RunRecord plain = run({ "diff", at("a.txt"), at("b.txt") });
    EXPECT_EQ(plain.result, engine::RESULT_SAME);
    // The equal files give no verdict without -s, yet the file is emptied, so the verdict of the
    // run before is gone.
    EXPECT_EQ(read("out"), "");
    // The files differ by one trailing space. Had -w stayed on from the earlier run, they would
    // compare as the same.
    EXPECT_EQ(run({ "diff", at("a.txt"), at("spaced.txt") }).result, engine::RESULT_DIFFERENT);
    EXPECT_EQ(read("out"), "1c1\n< one\n---\n> one \n");
}

TEST_F(Entry, ExclusionFileAddsOnePatternPerLine)
{
    // The empty line in the middle is a pattern too, and the last line counts without a newline,
    // so this file gives three patterns.
    write("patterns", "*.obj\n\nlast");
    // A newline alone ends a pattern, so the carriage return stays part of the first one.
    write("crlf", "a\r\nb\n");
    run(vector_with({ "-X", at("patterns"), "--exclude-from=" + at("crlf") }, { at("missing-1"), at("missing-2") }));
    EXPECT_EQ(carried().exclusions, (std::vector<std::string> { "*.obj", "", "last", "a\r", "b" }));
}

TEST_F(Entry, MissingExclusionFileIsReportedAndTheRunGoesOn)
{
    RunRecord record
        = run(vector_with({ "-X", at("no-such-list"), "-x", "*.o" }, { at("missing-1"), at("missing-2") }));
    EXPECT_EQ(record.result, engine::RESULT_TROUBLE);
    EXPECT_TRUE(record.alerts.empty());
    // The list that cannot be opened is reported on the error stream and not as an alert. Its line
    // comes first because the list is read while the options are scanned, before the operands are
    // looked up.
    EXPECT_EQ(record.error_stream,
        at("no-such-list") + ": No such file or directory\n" + at("missing-1") + ": No such file or directory\n"
            + at("missing-2") + ": No such file or directory\n");
    // The -x that follows the failed -X still takes effect.
    EXPECT_EQ(carried().exclusions, std::vector<std::string> { "*.o" });
}

TEST_F(Entry, UnreadableExclusionFileContributesNothing)
{
    // Reading a directory fails; a half-read list must not narrow later comparisons.
    std::filesystem::create_directory(at("dir"));
    RunRecord record = run(vector_with({ "-X", at("dir") }, { at("missing-1"), at("missing-2") }));
    // The check covers the path, the colon and the space, which is where the 2 comes from; the
    // reason after them is left open.
    EXPECT_EQ(record.error_stream.substr(0, at("dir").size() + 2), at("dir") + ": ");
    EXPECT_TRUE(carried().exclusions.empty());
}

TEST_F(Entry, ViewVectorIsAcceptedAndCompared)
{
    // Without its white space this text reads "one" and "two", the same as a.txt. With -w the
    // files are therefore identical, and without it both lines change, which gives the single hunk
    // 1,2c1,2 in row 5.3.
    write("spaced.txt", "one \n t w o\n");
    struct Row {
        const char* id;
        std::vector<std::string> elements;
        int result;
        std::string output;
    };
    const std::vector<Row> rows = {
        { "5.1 without -w", { "diff", "-s", "-a", "-o", at("out"), at("a.txt"), at("b.txt") }, 0,
            "Files " + at("a.txt") + " and " + at("b.txt") + " are identical\n" },
        { "5.2 with -w", { "diff", "-s", "-a", "-w", "-o", at("out"), at("a.txt"), at("spaced.txt") }, 0,
            "Files " + at("a.txt") + " and " + at("spaced.txt") + " are identical\n" },
        { "5.3 different", { "diff", "-s", "-a", "-o", at("out"), at("a.txt"), at("spaced.txt") }, 1,
            "1,2c1,2\n< one\n< two\n---\n> one \n>  t w o\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        RunRecord record = run(row.elements);
        EXPECT_EQ(record.result, row.result);
        EXPECT_TRUE(record.alerts.empty());
        EXPECT_EQ(read("out"), row.output);
        EXPECT_EQ(record.vector_after, row.elements);
    }
}

TEST_F(Entry, TextFlagFromLongNamesAndLaterRuns)
{
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The five bytes are three letters, the zero and the newline.
    write("bin1", std::string("one\0\n", 5));
    write("bin2", std::string("two\0\n", 5));
    const std::string binary = "Binary files " + at("bin1") + " and " + at("bin2") + " differ\n";
    // The 22 bytes are 4 for "1c1" with its newline, 7 for each of the two text lines with their
    // marker and zero byte, and 4 for the dashes.
    const std::string as_text = std::string("1c1\n< one\0\n---\n> two\0\n", 22);

    // This run has to come first: the zero byte makes the files binary only as long as no run has
    // switched text mode on.
    EXPECT_EQ(run({ "diff", "-o", at("out"), at("bin1"), at("bin2") }).result, 1);
    EXPECT_EQ(read("out"), binary);
    // The two letters are enough to pick out --text.
    EXPECT_EQ(run({ "diff", "-o", at("out"), "--te", at("bin1"), at("bin2") }).result, 1);
    EXPECT_EQ(read("out"), as_text);
    // Once a run had -a, later runs treat files as text as well.
    EXPECT_EQ(run({ "diff", "-o", at("out"), at("bin1"), at("bin2") }).result, 1);
    EXPECT_EQ(read("out"), as_text);
}

TEST_F(Entry, OutputPathCarriesOverAndIsEmptyBeforeTheFirstO)
{
    // No run has given a path yet, so the output cannot be opened. The result is still 0, because
    // losing the output does not change what the comparison found.
    RunRecord first = run({ "diff", "-s", at("a.txt"), at("b.txt") });
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.alerts, std::vector<std::string> { "Can't open output file" });

    // This run ends in trouble, but the path it was given is kept for the next one.
    run({ "diff", "-o", at("out"), at("missing-1"), at("missing-2") });
    RunRecord later = run({ "diff", "-s", at("a.txt"), at("b.txt") });
    EXPECT_TRUE(later.alerts.empty());
    EXPECT_EQ(read("out"), "Files " + at("a.txt") + " and " + at("b.txt") + " are identical\n");
}

TEST_F(Entry, OutputThatCannotBeWrittenIsReported)
{
    write("c.txt", "one\nthree\n");
    struct Row {
        const char* id;
        std::string path;
        std::string second;
        int result;
        std::vector<std::string> alerts;
    };
    // The result is that of the comparison, 1 or 0, even though the output is lost. A path that
    // cannot be opened and one that cannot be written give different messages: /dev/full can be
    // opened, and then every write to it fails for lack of space. Each case is tried with hunks
    // and with a verdict line, except the directory.
    const std::vector<Row> rows = {
        { "6.1 no such directory, hunks", at("nowhere/out"), "c.txt", 1, { "Can't open output file" } },
        { "6.2 no such directory, verdict", at("nowhere/out"), "b.txt", 0, { "Can't open output file" } },
        { "6.3 path is a directory", m_dir.path().string(), "c.txt", 1, { "Can't open output file" } },
        { "6.4 device full, hunks", "/dev/full", "c.txt", 1, { "write error" } },
        { "6.5 device full, verdict", "/dev/full", "b.txt", 0, { "write error" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        RunRecord record = run({ "diff", "-s", "-o", row.path, at("a.txt"), at(row.second) });
        EXPECT_EQ(record.result, row.result);
        EXPECT_EQ(record.alerts, row.alerts);
        // The caller learns it from the run itself, not from the messages' wording.
        EXPECT_TRUE(record.output_lost);
    }
    // The failed open must not have created the missing directory.
    EXPECT_FALSE(std::filesystem::exists(at("nowhere")));
    // The flag belongs to a single run: one that can write its output reports no loss, even after
    // the failures above.
    EXPECT_FALSE(run({ "diff", "-s", "-o", at("out"), at("a.txt"), at("c.txt") }).output_lost);
}

TEST_F(Entry, RunsWithAnotherCarryOverShareNothingWithThese)
{
    // Given runs that carried -a and an output path, a run with a carry-over of its
    // own still compares binary-looking files as binary and leaves these settings.
    write("bin1", std::string("a\0b\n", 4));
    write("bin2", std::string("a\0c\n", 4));
    run({ "diff", "-a", "-x", "*.o", "-o", at("out"), at("a.txt"), at("b.txt") });

    engine::BetweenRuns other;
    AlertRecorder recorder;
    ArgumentVector args({ "diff", "-o", at("other"), at("bin1"), at("bin2") });
    // The entry is called directly, because run() would work on the state in carried() instead of
    // this one.
    EXPECT_EQ(engine::run_engine(args.argc(), args.argv(), other).result, engine::RESULT_DIFFERENT);
    // The files count as binary although text mode is on in carried(); had the two states been
    // mixed, hunks would be printed instead.
    EXPECT_EQ(read("other"), "Binary files " + at("bin1") + " and " + at("bin2") + " differ\n");
    EXPECT_FALSE(other.text_mode);
    EXPECT_TRUE(other.exclusions.empty());
    EXPECT_EQ(other.output_path, at("other"));

    EXPECT_TRUE(carried().text_mode);
    EXPECT_EQ(carried().exclusions, std::vector<std::string> { "*.o" });
    EXPECT_EQ(carried().output_path, at("out"));
    // Neither -a nor -o is given, so the text comparison and the output path both come from
    // carried(), untouched by the run in between.
    EXPECT_EQ(run({ "diff", at("bin1"), at("bin2") }).result, engine::RESULT_DIFFERENT);
    // The 20 bytes are 4 for the first line, 6 for each text line and 4 for the dashes.
    EXPECT_EQ(read("out"), std::string("1c1\n< a\0b\n---\n> a\0c\n", 20)); // as text
    EXPECT_TRUE(recorder.texts().empty());
}

TEST_F(Entry, ReportsGoToTheCallsOwnSinkWhenItHasOne)
{
    // Given a call with a report sink of its own, every message-box report of the
    // run (the scanner's, the entry's, the output file's, exhausted memory) should
    // reach that sink, in order, and none the error box; the next call without
    // one reports to the error box again.
    write("c.txt", "one\nthree\n");
    struct Row {
        const char* id;
        std::vector<std::string> elements;
        // A negative budget sets no limit, and with 0 the run gives up for lack of memory.
        std::int64_t budget;
        std::vector<std::string> reports;
    };
    // Row 4.2 shows the order: the bad width is reported during the scan, and the refusal follows
    // once the scan has ended with one operand instead of two.
    const std::vector<Row> rows = {
        { "4.1 ambiguous option", { "diff", "--p", at("a.txt"), at("b.txt") }, -1, { AMBIGUOUS, WRONG_USAGE } },
        { "4.2 bad width, then no operands", vector_with({ "-W", "0", "-s" }, { at("a.txt") }), -1,
            { "column width must be a positive integer", WRONG_USAGE } },
        { "4.3 no output file", { "diff", "-o", at("nowhere/out"), at("a.txt"), at("c.txt") }, -1,
            { "Can't open output file" } },
        { "4.4 memory exhausted", vector_with({}, { at("a.txt"), at("c.txt") }), 0, { "virtual memory exhausted" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::vector<std::string> reports;
        hooks().report = [&](std::string_view text, int kind) {
            EXPECT_EQ(kind, ALERT_ERROR);
            // The text arrives as a view, so it is copied into a string that can be compared after
            // the run.
            reports.emplace_back(text);
        };
        hooks().allocation_budget = row.budget;
        RunRecord record = run(row.elements);
        // The sink refers to a vector that lives for one pass of the loop, so it has to be dropped
        // before that vector ends. The run below also needs it gone, since its reports should
        // reach the error box.
        hooks() = {};
        EXPECT_EQ(reports, row.reports);
        EXPECT_TRUE(record.alerts.empty());
        // The row with a budget is not repeated: once the hooks are reset, nothing would make the
        // memory run out.
        if (row.budget < 0) {
            EXPECT_EQ(run(row.elements).alerts, row.reports) << "without a sink of its own";
        }
    }
}

TEST_F(Entry, ThousandsOfRunsInOneProcess)
{
    // Given runs of every kind one after the other, each gives its own result; the
    // sanitizer build shows any block or descriptor that a run leaves behind.
    write("c.txt", "one\nthree\nfour\n");
    write("bin", std::string("a\0b\n", 4));
    write("patterns", "*.obj\n*.tmp\n");
    write("d1/x", "1\n");
    write("d1/y.obj", "2\n");
    write("d2/x", "1\n");
    write("d2/z", "3\n");
    struct Kind {
        std::vector<std::string> elements;
        int result;
    };
    // The carried state builds up while these take turns. Text mode is on from the first kind
    // onwards, and the directory pair adds its patterns again in every round, so each result has
    // to hold under that state. The pair d1 and d2 gives 1 because of z, which d2 alone has; x is
    // equal and y.obj is excluded. The last kind looks for d1/c.txt, which does not exist. Kinds
    // without -o use the path of an earlier kind.
    const std::vector<Kind> kinds = {
        { { "diff", "-s", "-a", "-o", at("out"), at("a.txt"), at("b.txt") }, 0 },
        { { "diff", "-s", "-a", "-w", "-o", at("out"), at("a.txt"), at("c.txt") }, 1 },
        { { "diff", "-biBtT", "-I", "^f", "-I", "[", "-o", at("out"), at("a.txt"), at("c.txt") }, 1 },
        { { "diff", "-o", at("out"), at("bin"), at("a.txt") }, 1 },
        { { "diff", "-X", at("patterns"), "-x", "q*", at("d1"), at("d2") }, 1 },
        { { "diff", "-o", at("out"), "-X", at("no-list"), at("a.txt"), at("missing") }, 2 },
        { { "diff", "-1", "-a", "-2", "-W", "0", at("a.txt"), "--output-file=" + at("out"), at("b.txt") }, 0 },
        { { "diff", "--p", at("a.txt"), at("b.txt") }, -1 },
        { { "diff", "-s", at("a.txt") }, -1 },
        { { "diff", "-o", "/dev/full", at("a.txt"), at("c.txt") }, 1 },
        { { "diff", "-o", at("out"), at("c.txt"), at("d1") }, 2 },
    };
    auto descriptors_before = open_descriptors();
    for (int i = 0; i < 3000; ++i) {
        // With 11 kinds, 3000 runs make 272 full rounds and 8 runs more.
        const Kind& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
        ArgumentVector args(kind.elements);
        AlertRecorder recorder;
        // Some kinds report missing files, which would otherwise fill the test's own error stream
        // over so many runs.
        DescriptorRedirect quiet(2, "/dev/null", O_WRONLY);
        int result = engine::run_engine(args.argc(), args.argv(), carried()).result;
        // The first wrong result ends the loop, since the same kind would fail again in every
        // later round. The run number modulo 11 gives the position of the kind in the table.
        if (result != kind.result) {
            ADD_FAILURE() << "run " << i << " gave " << result;
            break;
        }
    }
    EXPECT_EQ(open_descriptors(), descriptors_before);
}

TEST_F(Entry, ExhaustedMemoryAbandonsTheRunWithTrouble)
{
    // Given every budget from nothing up to enough, a run either completes (1) or is
    // abandoned with one "virtual memory exhausted" and 2; the sanitizer build shows
    // that an abandoned run releases what it had.
    write("c.txt", "one\nthree\nfour\n");
    write("patterns", "*.obj\n*.tmp\n");
    write("d1/a.txt", "one\ntwo\n");
    write("d1/b.obj", "x\n");
    write("d2/a.txt", "one\nthree\nfour\n");
    write("d2/c.tmp", "x\n");
    const std::string hunk = "2c2,3\n< two\n---\n> three\n> four\n";
    // Both vectors lead to the same hunk: d1/a.txt and d2/a.txt hold the texts of a.txt and c.txt,
    // and the pattern file keeps b.obj and c.tmp out of the directory comparison.
    const std::vector<std::vector<std::string>> vectors = {
        { "diff", "-o", at("out"), "-I", "^z", "-x", "*.o", "-X", at("patterns"), at("a.txt"), at("c.txt") },
        { "diff", "-o", at("out"), "-X", at("patterns"), at("d1"), at("d2") },
    };
    auto descriptors_before = open_descriptors();
    for (const auto& elements : vectors) {
        SCOPED_TRACE(elements[elements.size() - 1]);
        bool completed = false;
        // The budget grows by 16 and the loop ends at the first run that completes. The upper
        // bound of 4194304 is a stop for a run that never does; it allows at most 262144 tries.
        for (std::int64_t budget = 0; budget < (1 << 22) && !completed; budget += 16) {
            // Patterns carry over from run to run, and an abandoned run may have added some before
            // it gave up. Clearing them gives each budget the same starting point.
            carried().exclusions.clear();
            hooks().allocation_budget = budget;
            RunRecord record = run(elements);
            // The limit is lifted before anything is checked. An assertion that fails below leaves
            // the test at once and would otherwise leave the budget set.
            hooks().allocation_budget = -1;
            if (record.result == 1) {
                EXPECT_TRUE(record.alerts.empty());
                EXPECT_EQ(read("out"), hunk);
                completed = true;
                break;
            }
            SCOPED_TRACE(budget);
            // Assertions are used because an expectation would report the same fault again for
            // each of the many budgets that follow.
            ASSERT_EQ(record.result, 2);
            ASSERT_EQ(record.alerts, std::vector<std::string> { "virtual memory exhausted" });
        }
        // Fails when even the largest budget was not enough, in which case the loop has ended
        // without checking any output.
        EXPECT_TRUE(completed);
    }
    EXPECT_EQ(open_descriptors(), descriptors_before);
}

TEST_F(Entry, CancelRequestEndsTheRunAtItsNextCheckpoint)
{
    // Given a cancel request set before the run, every run that reaches a long loop
    // (reading a large file, hashing 64K lines, a search step; a pair inside a
    // directory walk) ends with RESULT_CANCELLED, says nothing, writes no output and
    // releases what it had. Without the request, a watched run gives what an
    // unwatched one gives, and its progress reaches the search.
    std::string many;
    // 70000 lines are more than the 65536 after which the hashing looks for a cancel request.
    for (int i = 0; i < 70000; ++i)
        many += "line " + std::to_string(i) + "\n";
    write("many1", many);
    write("many2", many + "one more\n");
    write("c.txt", "one\nthree\nfour\n");
    write("d1/a.txt", "one\ntwo\n");
    write("d2/a.txt", "one\nthree\n");
    // The two files of every pair differ, so the run has to search. The second pair is far too
    // small for the checkpoints in reading and hashing, which leaves the search step as the place
    // where it can stop.
    const std::vector<std::vector<std::string>> vectors = {
        { "diff", "-s", "-a", "-o", at("out"), at("many1"), at("many2") },
        { "diff", "-s", "-a", "-w", "-o", at("out"), at("a.txt"), at("c.txt") },
        { "diff", "-o", at("out"), at("d1"), at("d2") },
    };
    auto descriptors_before = open_descriptors();
    for (const auto& elements : vectors) {
        SCOPED_TRACE(elements.back());
        std::filesystem::remove(at("out"));
        // The run without hooks sets the measure for the watched one. Its output is saved and the
        // file removed, so that the next comparison cannot pass on what this run left behind.
        RunRecord plain = run(elements);
        std::optional<std::string> plain_output = read("out");
        std::filesystem::remove(at("out"));

        engine::RunProgress progress;
        std::atomic<bool> cancel { false };
        hooks().progress = &progress;
        hooks().cancel_request = &cancel;
        RunRecord watched = run(elements);
        EXPECT_EQ(watched.result, plain.result);
        EXPECT_EQ(read("out"), plain_output);
        // The stage keeps its last value after the run has returned, and a run that completes ends
        // with the search.
        EXPECT_EQ(progress.stage.load(), engine::RunProgress::Searching);
        // The file is removed again, so that the check after the cancelled run shows whether that
        // run created one.
        std::filesystem::remove(at("out"));

        // The request is there before the run starts, so it is seen at the first checkpoint and
        // the outcome does not depend on timing.
        cancel = true;
        RunRecord cancelled = run(elements);
        // Both pointers refer to objects that end with this pass of the loop. They are also
        // cleared because the next pass begins with a run that must not be watched.
        hooks().progress = nullptr;
        hooks().cancel_request = nullptr;
        EXPECT_EQ(cancelled.result, engine::RESULT_CANCELLED);
        EXPECT_TRUE(cancelled.alerts.empty());
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
    EXPECT_EQ(open_descriptors(), descriptors_before);
}
