// SPDX-License-Identifier: MIT
// Whole comparisons of small texts: the change commands and lines written, and the
// result, under the options that shape the output.
#include "engine/normal_output.h"

#include "pair_runner.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::RunState;
using engine_test::EngineFixture;

// One row of the table: both input texts, the flags to set, and the outcome to expect. The texts
// are std::string rather than char pointers because some rows build them at run time with
// braces().
struct OutputCase {
    const char* id;
    std::string text0;
    std::string text1;
    // A row that passes {} holds an empty std::function, which tests false, so the loop skips the
    // call instead of throwing bad_function_call.
    std::function<void(RunState&)> options; // sets run-state flags; empty for none
    int result;
    // nullopt and "" are different expectations: a run that creates the file but writes nothing
    // into it fails a row that expects nullopt.
    std::optional<std::string> output; // none: the output file was not created
};

// Returns count identical "{" lines. Rows 2.2 and 2.3 use seven of them as the second text, so
// that a single brace in the first text has many equal partners.
std::string braces(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "{\n";
    return text;
}

// Adds nothing of its own; it gives the suite its name, while fresh_run, run, compare, dir and
// file come from the base.
class NormalOutput : public EngineFixture { };

TEST_F(NormalOutput, WorkedExamples)
{
    // Shared by the -B rows. It takes the state by reference, so the flag lands in the fixture's
    // run state, which compare uses without being passed it.
    auto blank_lines = [](RunState& s) { s.ignore_blank_lines = true; };
    const OutputCase cases[] = {
        { "1.1 identical files", "a\nb\n", "a\nb\n", {}, 0, std::nullopt },
        { "1.2 two empty files", "", "", {}, 0, std::nullopt },
        { "1.3 first line changed", "a\n", "b\n", {}, 1, "1c1\n< a\n---\n> b\n" },
        { "1.4 insertion before the first line", "b\n", "a\nb\n", {}, 1, "0a1\n> a\n" },
        { "1.5 deletion of the first line", "a\nb\n", "b\n", {}, 1, "1d0\n< a\n" },
        { "1.6 empty against three lines", "", "a\nb\nc\n", {}, 1, "0a1,3\n> a\n> b\n> c\n" },
        { "1.7 three lines against empty", "a\nb\nc\n", "", {}, 1, "1,3d0\n< a\n< b\n< c\n" },
        { "1.8 line added after line 7", "1\n2\n3\n4\n5\n6\n7\n", "1\n2\n3\n4\n5\n6\n7\n8\n", {}, 1, "7a8\n> 8\n" },
        { "1.9 middles with nothing in common", "x\nA\nB\ny\n", "x\nC\nD\ny\n", {}, 1,
            "2,3c2,3\n< A\n< B\n---\n> C\n> D\n" },
        { "1.10 lines 3 to 5 into 3 to 6", "1\n2\na\nb\nc\n6\n", "1\n2\nw\nx\ny\nz\n6\n", {}, 1,
            "3,5c3,6\n< a\n< b\n< c\n---\n> w\n> x\n> y\n> z\n" },
        { "2.1 sliding moves the second deletion down", "b\na\nb\nb\n", "a\nb\n", {}, 1, "1d0\n< b\n4d2\n< b\n" },
        { "2.2 a provisional brace stays and matches", "A\n{\nB\n", braces(7), {}, 1,
            "1d0\n< A\n3c2,7\n< B\n---\n" + std::string("> {\n> {\n> {\n> {\n> {\n> {\n") },
        { "2.3 a brace deep in discarded lines is discarded", "A\nB\nC\nD\n{\nE\nF\nG\n", braces(7), {}, 1,
            "1,8c1,7\n< A\n< B\n< C\n< D\n< {\n< E\n< F\n< G\n---\n"
                + std::string("> {\n> {\n> {\n> {\n> {\n> {\n> {\n") },
        { "2.4 adjacent changes stay two hunks", "a\nb\nc\n", "x\nb\ny\n", {}, 1,
            "1c1\n< a\n---\n> x\n3c3\n< c\n---\n> y\n" },
        { "3.1 changed last line without newline in file 0", "a\nb", "a\nc\n", {}, 1,
            "2c2\n< b\n\\ No newline at end of file\n---\n> c\n" },
        { "3.2 changed last line without newline in file 1", "a\nb\n", "a\nc", {}, 1,
            "2c2\n< b\n---\n> c\n\\ No newline at end of file\n" },
        { "3.3 only the final newline differs", "abc", "abc\n", {}, 1,
            "1c1\n< abc\n\\ No newline at end of file\n---\n> abc\n" },
        { "3.4 under -B a missing final newline is not noticed", "abc", "abc\n", blank_lines, 0, std::nullopt },
        { "4.1 -T puts a tab after the prefix", "a\n", "b\n", [](RunState& s) { s.initial_tab = true; }, 1,
            "1c1\n<\ta\n---\n>\tb\n" },
        { "4.2 -t expands a tab after two characters to six blanks", "ab\tc\n", "x\n",
            [](RunState& s) { s.expand_tabs = true; }, 1, "1c1\n< ab      c\n---\n> x\n" },
        { "4.3 -t repeats the prefix after a carriage return", "a\rb\n", "a\r\n",
            [](RunState& s) { s.expand_tabs = true; }, 1, "1c1\n< a\r< b\n---\n> a\r\n" },
        { "4.4 -t drops a backspace at column 0 and steps back otherwise", "\bab\b\tc\n", "x\n",
            [](RunState& s) { s.expand_tabs = true; }, 1, "1c1\n< ab\b       c\n---\n> x\n" },
        { "4.5 -t with -T", "\tx\n", "y\n", [](RunState& s) { s.expand_tabs = s.initial_tab = true; }, 1,
            "1c1\n<\t        x\n---\n>\ty\n" },
        { "4.6 -t leaves control bytes out of the column", "\x01\tz\n", "y\n",
            [](RunState& s) { s.expand_tabs = true; }, 1, "1c1\n< \x01        z\n---\n> y\n" },
        { "5.1 -B ignores added empty lines", "a\nb\n", "a\n\n\nb\n", blank_lines, 0, std::nullopt },
        { "5.2 -B prints a line of blanks", "a\nb\n", "a\n \nb\n", blank_lines, 1, "1a2\n>  \n" },
        { "5.3 -B prints the changes that are not blank only", "a\nb\nc\n", "a\n\nb\nC\n", blank_lines, 1,
            "3c4\n< c\n---\n> C\n" },
        { "6.1 -I hides a hunk whose lines all match", "a\n#x\nb\n", "a\n#y\n#z\nb\n",
            [](RunState& s) { engine::add_ignore_pattern(s, "^#"); }, 0, std::nullopt },
        { "6.2 -I: one line that does not match brings back the whole hunk", "a\n#x\nb\n", "a\n#y\nz\nb\n",
            [](RunState& s) { engine::add_ignore_pattern(s, "^#"); }, 1, "2c2,3\n< #x\n---\n> #y\n> z\n" },
        { "6.3 -I '^$' does not match every line", "a\n", "b\n",
            [](RunState& s) { engine::add_ignore_pattern(s, "^$"); }, 1, "1c1\n< a\n---\n> b\n" },
        { "6.4 -I '^$' matches empty lines", "a\n", "a\n\n", [](RunState& s) { engine::add_ignore_pattern(s, "^$"); },
            0, std::nullopt },
        { "6.5 -I with two patterns", "a\nfoo\nb\n", "a\nbar\nb\n",
            [](RunState& s) {
                // Patterns add up, and a line is ignorable when either matches. Here the deleted
                // line needs "foo" and the inserted one "bar"; with just one of them in force the
                // hunk would be printed.
                engine::add_ignore_pattern(s, "foo");
                engine::add_ignore_pattern(s, "bar");
            },
            0, std::nullopt },
        { "6.6 -I anchors match beside the newline inside a line", "a\nx\n", "a\ny\n",
            [](RunState& s) { engine::add_ignore_pattern(s, "^[xy]$"); }, 0, std::nullopt },
        { "7.1 -i", "ABC\n", "abc\n", [](RunState& s) { s.ignore_case = true; }, 0, std::nullopt },
        { "7.2 -w ignores carriage returns", "a b\r\n", "ab\n",
            [](RunState& s) { s.ignore_all_space = s.ignore_some_changes = true; }, 0, std::nullopt },
        { "7.3 -b", "a  b \n", "a b\n", [](RunState& s) { s.ignore_space_change = s.ignore_some_changes = true; }, 0,
            std::nullopt },
        { "7.4 -b keeps ab apart from a b", "ab\n", "a b\n",
            [](RunState& s) { s.ignore_space_change = s.ignore_some_changes = true; }, 1, "1c1\n< ab\n---\n> a b\n" },
        { "7.5 -w: an unterminated line equals a terminated one", "x\nabc", "x\nabc\n",
            [](RunState& s) { s.ignore_all_space = s.ignore_some_changes = true; }, 0, std::nullopt },
    };
    for (const OutputCase& row : cases) {
        // The EXPECT checks below carry on after a failure, so the row's id has to be attached to
        // tell which rows failed.
        SCOPED_TRACE(row.id);
        // All rows run on one fixture object, so a new state is taken before the flags are set;
        // otherwise -B or an ignore pattern of one row would carry over into the next. It is held
        // by reference, as flags set on a copy would not reach compare.
        engine::RunState& run_state = fresh_run();
        if (row.options)
            row.options(run_state);
        engine_test::PairOutcome outcome = compare(row.text0, row.text1);
        EXPECT_EQ(outcome.result, row.result);
        // Compares optionals, so one check covers both whether the file exists and what it holds.
        EXPECT_EQ(outcome.output, row.output);
        EXPECT_TRUE(outcome.alerts.empty());
    }
}

TEST_F(NormalOutput, LinesBeyondTheOldLimitsCompare)
{
    // 40,000 lines of about 12 bytes: more lines than 32,767 and more bytes than
    // 64 KiB in each file, with changes near the start, in the middle and at the end.
    std::string text0, text1;
    for (int i = 1; i <= 40000; ++i) {
        // The number makes every line unique, so there is just one way to match the two texts and
        // the expected commands are exact.
        std::string line = "line " + std::to_string(i) + "\n";
        // Leaves two lines out of file 0 only, which turns them into insertions. File 0 ends up
        // with 39,998 lines.
        if (i != 3 && i != 33000)
            text0 += line;
        // Replaces the line instead of dropping it, so this place gives a change command with both
        // a "<" and a ">" part.
        if (i == 20000)
            text1 += "changed\n";
        else
            text1 += line;
        if (i == 40000)
            text1 += "extra\n";
    }
    engine_test::PairOutcome outcome = compare(text0, text1);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.output,
        "2a3\n> line 3\n"
        "19999c20000\n< line 20000\n---\n> changed\n"
        "32998a33000\n> line 33000\n"
        "39998a40001\n> extra\n");
}

TEST_F(NormalOutput, UnopenableOutputFileSkipsEveryHunk)
{
    // The parent directory does not exist, so creating the file fails. The path has to be set
    // before compare, which does the writing.
    run().output_path = dir() + "/missing/out";
    engine_test::PairOutcome outcome = compare("a\nb\nc\n", "x\nb\ny\n");
    // The answer comes from the comparison and not from the writing: the texts differ, so it stays
    // 1 although no output could be written.
    EXPECT_EQ(outcome.result, 1);
    // Once for every hunk that tries to open the file.
    EXPECT_EQ(outcome.alerts, (std::vector<std::string> { "Can't open output file", "Can't open output file" }));
    // A failed open must not create the missing directory as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir() + "/missing"));
}

TEST_F(NormalOutput, IgnorableChangesDecideTheResultWithoutAnOutputFile)
{
    // Given -B and an output file that cannot be opened, we should still answer 1
    // when some change counts and 0 when every change is blank lines only, trying to
    // open the file once for every hunk that counts.
    struct Row {
        const char* id;
        const char* text0;
        const char* text1;
        int result;
        // How many times the alert is expected; the check below turns this number into a list of
        // equal messages.
        std::size_t open_attempts;
    };
    // In row 2 the matching "b" separates two hunks: the deleted blank line, which -B ignores, and
    // "c" into "d", which counts. Hence the result 1 with one attempt, not two. Row 1 has just the
    // ignored hunk, so the file is never tried.
    const Row rows[] = {
        { "1 only a blank line deleted", "a\n\nb\n", "a\nb\n", 0, 0 },
        { "2 a blank line deleted, a line changed", "a\n\nb\nc\n", "a\nb\nd\n", 1, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Both settings below belong to this new state, so they are made again for each row and
        // before compare.
        engine::RunState& run_state = fresh_run();
        run_state.ignore_blank_lines = true;
        run_state.output_path = dir() + "/missing/out";
        engine_test::PairOutcome outcome = compare(row.text0, row.text1);
        EXPECT_EQ(outcome.result, row.result);
        // The count-and-value constructor: 0 gives an empty list, so row 1 also proves that no
        // alert was raised.
        EXPECT_EQ(outcome.alerts, std::vector<std::string>(row.open_attempts, "Can't open output file"));
    }
}

TEST_F(NormalOutput, ExistingOutputFileIsTruncated)
{
    // The old text is 22 bytes and the new output 16. Writing over it without truncating would
    // leave a tail of 6 bytes, and appending would leave the old text in front; the whole
    // comparison below catches both.
    file("out", "old text that must go\n");
    engine_test::PairOutcome outcome = compare("a\n", "b\n");
    EXPECT_EQ(outcome.output, "1c1\n< a\n---\n> b\n");
}

} // namespace
