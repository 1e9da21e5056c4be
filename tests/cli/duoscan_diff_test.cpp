// SPDX-License-Identifier: MIT
// duoscan-diff end to end: the built program run as a user would run it, with its
// standard streams in files, its exit status, and patch as a consumer of its output.
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Usage errors end with this line on standard error. The tests compare that stream whole, so a
// change to the program's wording must be matched here.
const std::string HINT = "Try 'duoscan-diff --help' for more information.\n";

using Outcome = ProcessResult;

/// The streams and rights of one run; the program and its arguments are run()'s.
struct Launch {
    // With nothing to read there, a run that turns to standard input meets the end at once instead
    // of waiting for a terminal.
    std::string standard_input = "/dev/null";
    std::string standard_output; // empty: a fresh file in the test's directory
    // These flags empty a file that already exists. A test that names its own standard output sets
    // others when the content must survive or the target is a device.
    int output_flags = O_WRONLY | O_CREAT | O_TRUNC;
    std::vector<std::string> environment; // NAME=VALUE added for the child
    bool unprivileged = false; // give up root before starting
};

// Each test gets a fresh object of this class and so a directory of its own. Tests name files by
// short names, which at() turns into full paths. The program's messages quote those paths, so
// expected texts are built with at() as well.
class DuoscanDiff : public ::testing::Test {
public:
    std::string at(const std::string& name) const { return m_dir.at(name); }
    void write(const std::string& name, const std::string& content) { write_file(at(name), content); }
    // An empty optional equals no string, so a comparison with expected text fails when nothing
    // was read. Two empty ones do equal each other, so comparing two read() results proves
    // something only if the files exist.
    std::optional<std::string> read(const std::string& name) const { return read_file(at(name)); }

    /// Runs duoscan-diff with arguments and returns its exit status and streams.
    Outcome run(std::vector<std::string> arguments, const Launch& launch = {})
    {
        // Only the program's name and the order of the arguments are settled here; the streams,
        // flags and rights pass through from launch unchanged.
        ProcessLaunch process;
        process.arguments = { DUOSCAN_DIFF };
        process.arguments.insert(process.arguments.end(), arguments.begin(), arguments.end());
        process.environment = launch.environment;
        process.standard_input = launch.standard_input;
        process.standard_output = launch.standard_output;
        process.output_flags = launch.output_flags;
        process.unprivileged = launch.unprivileged;
        return run_process(process, m_dir.path().string());
    }

    ScopedTempDir m_dir;
};

} // namespace

TEST_F(DuoscanDiff, ExitStatusAndStreamsAsTable)
{
    write("a", "one\ntwo\nthree\n");
    write("same", "one\ntwo\nthree\n");
    write("b", "one\n2\nthree\nfour\n");
    struct Row {
        const char* id;
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    // The status is 0 for no differences, 1 for differences and 2 for trouble. Rows 1.9 and 1.10
    // pin that a message on standard error does not by itself make the status 2: the comparison
    // still decides it. In row 1.11 the directory stands for its entry named like the other
    // operand, so a is compared with itself and both names in the output are the same.
    const std::vector<Row> rows = {
        { "1.1 identical", { at("a"), at("same") }, 0, "", "" },
        { "1.2 identical with -s", { "-s", at("a"), at("same") }, 0,
            "Files " + at("a") + " and " + at("same") + " are identical\n", "" },
        { "1.3 different", { at("a"), at("b") }, 1, "2c2\n< two\n---\n> 2\n3a4\n> four\n", "" },
        { "1.4 options after operands", { at("a"), at("same"), "-s" }, 0,
            "Files " + at("a") + " and " + at("same") + " are identical\n", "" },
        { "1.5 missing file", { at("a"), at("missing") }, 2, "", at("missing") + ": No such file or directory\n" },
        { "1.6 refused option", { "-u", at("a"), at("b") }, 2, "",
            "duoscan-diff: Wrong usage\nduoscan-diff: option '-u' is not supported\n" + HINT },
        { "1.7 one operand", { at("a") }, 2, "",
            "duoscan-diff: Wrong usage\nduoscan-diff: missing operand after '" + at("a") + "'\n" + HINT },
        { "1.8 ambiguous option", { "--p", at("a"), at("b") }, 2, "",
            "duoscan-diff: option  is ambiguous\nduoscan-diff: Wrong usage\n"
            "duoscan-diff: option '--p' is ambiguous: --paginate, --print\n"
                + HINT },
        { "1.9 message and the run goes on", { "-W", "0", at("a"), at("b") }, 1, "2c2\n< two\n---\n> 2\n3a4\n> four\n",
            "duoscan-diff: column width must be a positive integer\n" },
        { "1.10 missing -X file", { "-X", at("no-list"), "-s", at("a"), at("same") }, 0,
            "Files " + at("a") + " and " + at("same") + " are identical\n",
            at("no-list") + ": No such file or directory\n" },
        { "1.11 file against directory entry", { "-s", at("a"), m_dir.path().string() }, 0,
            "Files " + at("a") + " and " + at("a") + " are identical\n", "" },
    };
    // The checks are EXPECT, not ASSERT, so one failing row does not hide the rows after it; the
    // trace puts the row's id into the failure message.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Outcome outcome = run(row.arguments);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.out, row.out);
        EXPECT_EQ(outcome.err, row.err);
    }
}

TEST_F(DuoscanDiff, HelpGoesToStandardOutput)
{
    // --help wins wherever it stands among the options, even beside a refused one;
    // after "--" it is an operand like any other.
    write("a", "x\n");
    // The first list spells out its type because nested braces alone have none, and the loop could
    // not deduce what it iterates over.
    for (const std::vector<std::string>& arguments :
        { std::vector<std::string> { "--help" }, { "-b", at("a"), "--help" }, { "-u", "--help" } }) {
        SCOPED_TRACE(arguments.front());
        Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0);
        // rfind with position 0 can match only at the very start, so 0 means that the output
        // begins with the usage line; a match further down would give npos.
        EXPECT_EQ(outcome.out.rfind("Usage: duoscan-diff [OPTION]... FILE1 FILE2\n", 0), 0u);
        EXPECT_NE(outcome.out.find("--ignore-space-change"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
    // No file of that name exists where the program runs, so the complaint about a missing file
    // shows that the word was taken as an operand. It is quoted bare, as given, without the test's
    // directory.
    Outcome operand = run({ "-s", at("a"), "--", "--help" });
    EXPECT_EQ(operand.status, 2);
    EXPECT_EQ(operand.out, "");
    EXPECT_EQ(operand.err, "--help: No such file or directory\n");
}

TEST_F(DuoscanDiff, VersionGoesToStandardOutput)
{
    // Given --version or any abbreviation of it ("--v" is one already), wherever it
    // stands among the options, we should print the build's version and exit 0. The
    // letter -v stays refused, and after "--" the name is an operand.
    write("a", "x\n");
    const std::string version = "version";
    std::vector<std::vector<std::string>> answered = { { "-b", at("a"), "--version" }, { "-u", "--version" } };
    // Adds the seven spellings "--v", "--ve" and so on up to "--version". The length starts at 1
    // because "--" alone ends the options.
    for (std::size_t length = 1; length <= version.size(); ++length)
        answered.push_back({ "--" + version.substr(0, length) });
    for (const std::vector<std::string>& arguments : answered) {
        // The last argument is the spelling of --version in each list, whereas the first may be
        // another option.
        SCOPED_TRACE(arguments.back());
        Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0);
        // The macro is joined to the literals around it at compile time, so the build must define
        // it as a quoted string.
        EXPECT_EQ(outcome.out, "duoscan-diff " DUOSCAN_VERSION "\n");
        EXPECT_EQ(outcome.err, "");
    }
    Outcome letter = run({ "-v", at("a"), at("a") });
    EXPECT_EQ(letter.status, 2);
    EXPECT_EQ(letter.err, "duoscan-diff: Wrong usage\nduoscan-diff: option '-v' is not supported\n" + HINT);
    Outcome operand = run({ "-s", at("a"), "--", "--version" });
    EXPECT_EQ(operand.status, 2);
    EXPECT_EQ(operand.out, "");
    EXPECT_EQ(operand.err, "--version: No such file or directory\n");
}

TEST_F(DuoscanDiff, WrongUsageNamesWhatIsWrong)
{
    // The engine's own "Wrong usage" stays first; the line after it names the fault.
    write("a", "x\n");
    // named holds only the part of the message that varies; the loop below puts the fixed lines
    // around it.
    struct Row {
        const char* id;
        std::vector<std::string> arguments;
        std::string named;
    };
    // Some rows pin which name is quoted: 2.2 names the letter q and not the cluster "-bqs", 2.4
    // drops the "=3", and 2.5 gives the full name for "--bri". Row 2.11 has two unknown options
    // and lacks an operand, yet only "-z" may be reported.
    const std::vector<Row> rows = {
        { "2.1 letter outside the vocabulary", { "-z", at("a"), at("a") }, "unknown option '-z'" },
        { "2.2 refused letter inside a cluster", { "-bqs", at("a"), at("a") }, "option '-q' is not supported" },
        { "2.3 long name matching nothing", { "--colour", at("a"), at("a") }, "unknown option '--colour'" },
        { "2.4 refused long option", { "--unified=3", at("a"), at("a") }, "option '--unified' is not supported" },
        { "2.5 abbreviation names the option", { "--bri", at("a"), at("a") }, "option '--brief' is not supported" },
        { "2.6 argument to a flag", { "--text=yes", at("a"), at("a") }, "option '--text' takes no argument" },
        { "2.7 short option without its argument", { at("a"), at("a"), "-o" }, "option '-o' needs an argument" },
        { "2.8 long option without its argument", { at("a"), at("a"), "--exclude" },
            "option '--exclude' needs an argument" },
        { "2.9 no operand", { "-s" }, "missing operands FILE1 and FILE2" },
        { "2.10 three operands", { at("a"), at("a"), "third" }, "extra operand 'third'" },
        { "2.11 the first fault is named", { "-z", "--colour", at("a") }, "unknown option '-z'" },
        { "2.12 bad cost limit", { "--fast=0", at("a"), at("a") },
            "option '--fast' takes a positive number of at most 9 digits, not '0'" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Outcome outcome = run(row.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        // The whole stream is compared, so a second fault reported after the first would fail the
        // row too.
        EXPECT_EQ(outcome.err, "duoscan-diff: Wrong usage\nduoscan-diff: " + row.named + "\n" + HINT);
    }
}

TEST_F(DuoscanDiff, PosixlyCorrectStopsAtTheFirstOperand)
{
    write("a", "x\n");
    // Row 1.4 of the first table gives its arguments in this same order and succeeds. With the
    // variable set, options end at the first operand, so "-s" counts as a third one.
    Launch launch;
    launch.environment = { "POSIXLY_CORRECT=1" };
    Outcome outcome = run({ at("a"), at("a"), "-s" }, launch);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "duoscan-diff: Wrong usage\nduoscan-diff: extra operand '-s'\n" + HINT);
}

TEST_F(DuoscanDiff, OutputFileInsteadOfStandardOutput)
{
    write("a", "one\n");
    write("b", "two\n");
    // The status still tells that the files differ, although the changes go to the file and
    // standard output stays empty.
    Outcome outcome = run({ "-o", at("result"), at("a"), at("b") });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(read("result"), "1c1\n< one\n---\n> two\n");
}

TEST_F(DuoscanDiff, StandardOutputIsAppendedToNotTruncated)
{
    write("a", "one\n");
    write("b", "two\n");
    write("log", "kept\n");
    // Without O_CREAT the log must exist before the run, and without O_TRUNC its first line
    // survives the opening. That line would be lost if the program itself truncated its standard
    // output.
    Launch launch;
    launch.standard_output = at("log");
    launch.output_flags = O_WRONLY | O_APPEND;
    EXPECT_EQ(run({ at("a"), at("b") }, launch).status, 1);
    EXPECT_EQ(read("log"), "kept\n1c1\n< one\n---\n> two\n");
}

TEST_F(DuoscanDiff, StandardInputAsAnOperand)
{
    write("a", "one\ntwo\n");
    write("b", "one\n");
    Launch launch;
    launch.standard_input = at("a");
    Outcome outcome = run({ "-", at("b") }, launch);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "2d1\n< two\n");
    // A directory operand is searched for an entry with the other operand's name, as in row 1.11.
    // Standard input has no name to look up, so this pair is refused.
    Outcome to_directory = run({ "-", m_dir.path().string() }, launch);
    EXPECT_EQ(to_directory.status, 2);
    EXPECT_EQ(to_directory.err, "duoscan-diff: can't compare - to a directory\n");
}

TEST_F(DuoscanDiff, LostOutputExitsWithTrouble)
{
    write("a", "one\n");
    write("b", "two\n");
    // The folder "nowhere" is never made, so the output file cannot be created.
    Outcome unwritable = run({ "-o", at("nowhere/out"), at("a"), at("b") });
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err, "duoscan-diff: Can't open output file\n");

    // An empty -o (an unset variable in a script) names no file; it is not the
    // absence of -o, so the changes must not turn up on standard output instead.
    for (const std::vector<std::string>& empty :
        { std::vector<std::string> { "-o", "" }, std::vector<std::string> { "--output-file=" } }) {
        SCOPED_TRACE(empty[0]);
        std::vector<std::string> arguments = empty;
        arguments.insert(arguments.end(), { at("a"), at("b") });
        Outcome nameless = run(arguments);
        EXPECT_EQ(nameless.status, 2);
        EXPECT_EQ(nameless.out, "");
        EXPECT_EQ(nameless.err, "duoscan-diff: Can't open output file\n");
    }

    // Opening /dev/full succeeds and each write to it fails for lack of space. The loss therefore
    // shows only when output is written, and it must turn the status from 1 into 2.
    Launch full;
    full.standard_output = "/dev/full";
    full.output_flags = O_WRONLY;
    Outcome outcome = run({ at("a"), at("b") }, full);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "duoscan-diff: write error\n");
}

TEST_F(DuoscanDiff, UnreadableDirectory)
{
    if (!unprivileged_can_run(DUOSCAN_DIFF))
        GTEST_SKIP() << DUOSCAN_DIFF << " is closed to users without privileges (a checkout in a private folder)";
    write("d1/x", "1\n");
    write("d2/x", "1\n");
    // The tree is opened up first and d1 closed after it; in the other order the opening could
    // give d1 its rights back.
    open_up_for_unprivileged(m_dir.path());
    std::filesystem::permissions(at("d1"), std::filesystem::perms::none);
    Launch launch;
    // Root passes over permission bits, so the refusal can be seen only by a child that has given
    // up root.
    launch.unprivileged = true;
    Outcome outcome = run({ at("d1"), at("d2") }, launch);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, at("d1") + ": Permission denied\n");
}

TEST_F(DuoscanDiff, PatchTurnsTheFirstFileIntoTheSecond)
{
    // patch reads normal-format commands; applying ours must rebuild the second file.
    if (::access("/usr/bin/patch", X_OK) != 0)
        GTEST_SKIP() << "patch is not installed";
    // The edits call for all three kinds of command: b becomes B (2c2), d goes (4d3), and g and h
    // are added at the end (6a6,7).
    write("old", "a\nb\nc\nd\ne\nf\n");
    write("new", "a\nB\nc\ne\nf\ng\nh\n");
    Outcome outcome = run({ "-o", at("changes"), at("old"), at("new") });
    // A fatal check, since patch has nothing useful to apply unless the run found differences and
    // wrote them.
    ASSERT_EQ(outcome.status, 1);
    ProcessLaunch patch;
    // patch rewrites old in place, so old is read for the comparison only after it has run.
    patch.arguments = { "/usr/bin/patch", "--quiet", "--normal", at("old"), at("changes") };
    ASSERT_EQ(run_process(patch, m_dir.path().string()).status, 0);
    EXPECT_EQ(read("old"), read("new"));
}

TEST_F(DuoscanDiff, FastChangesRebuildAShuffledFile)
{
    // Given 2,000 distinct lines against a shuffle of them, --fast with a small cost
    // settles many searches early; patch must still rebuild the shuffle exactly.
    if (::access("/usr/bin/patch", X_OK) != 0)
        GTEST_SKIP() << "patch is not installed";
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i)
        lines.push_back("line " + std::to_string(i) + "\n");
    // ordered has to be joined before the shuffle, which reorders lines in place.
    std::string ordered, shuffled;
    for (const std::string& line : lines)
        ordered += line;
    // The fixed seed repeats the same shuffle on every run with a given standard library. Another
    // library may order the lines differently, which does no harm because the result is checked
    // against new and not against a recorded output.
    std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
    for (const std::string& line : lines)
        shuffled += line;
    write("old", ordered);
    write("new", shuffled);
    // The changes found under a cost limit need not be the fewest possible, so the test checks
    // what they rebuild and not their text.
    Outcome outcome = run({ "--fast=8", "-o", at("changes"), at("old"), at("new") });
    ASSERT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    std::string command = "/usr/bin/patch --quiet --normal " + at("old") + " " + at("changes") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read("old"), read("new"));
}
