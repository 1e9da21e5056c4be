// SPDX-License-Identifier: MIT
// duoscan end to end: the built desktop program on Qt's offscreen platform, driven
// by its test script (menu commands posted as the menu posts them), with its exit
// status, its streams and the merged file it leaves.
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// AddressSanitizer reserves terabytes of address space for its shadow: a program
// built with it cannot start under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

const std::string HINT = "Try 'duoscan --help' for more information.\n";
// The box of a Write refused while count differences are unresolved.
std::string unresolved_box(int count)
{
    return "duoscan: message box: You have unresolved difference(s) !\n"
        + (count == 1 ? std::string("1 difference still needs a pick")
                      : std::to_string(count) + " differences still need a pick")
        + "\n";
}

// In --output mode, where the merged pane shows from the start: the offer of a
// Write while count conflicts are left (the answer a script leaves unsaid goes to
// the first conflict), and the question before unsaved work on MERGED goes.
std::string offer_box(int count)
{
    return unresolved_box(count)
        + "\nYes: go to the first conflict\nNo: write with conflict markers, to finish the merge later\n";
}
std::string question_box(const std::string& merged)
{
    return "duoscan: message box: The picks and edits of this merge have not been written.\n\nYes: Write\nNo: Discard "
           "them"
           "\n\nIf nothing is written, "
        + merged + " stays unresolved.\n";
}

class Duoscan : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return m_dir.at(name); }
    void write(const std::string& name, const std::string& content) { write_file(at(name), content); }
    // An empty optional means there is no such file, which differs from an empty file: row 3.6
    // expects "" and would fail on nullopt.
    std::optional<std::string> read(const std::string& name) const { return read_file(at(name)); }

    /// Runs duoscan with arguments; script, when given, is its DUOSCAN_TEST_SCRIPT.
    /// Unprivileged, it runs without root (see ProcessLaunch), in a directory opened up
    /// for that user; an address_space_limit (bytes) is put on it as `ulimit -v` would.
    ProcessResult run(std::vector<std::string> arguments, std::optional<std::string> script = std::nullopt,
        bool unprivileged = false, const std::vector<std::string>& environment = {},
        unsigned long long address_space_limit = 0)
    {
        std::filesystem::create_directories(at("run"));
        std::filesystem::permissions(at("run"), std::filesystem::perms::owner_all);
        ProcessLaunch launch;
        if (unprivileged) {
            open_up_for_unprivileged(m_dir.path());
            if (::geteuid() == 0) {
                EXPECT_EQ(::chown(at("run").c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID), 0);
            }
            launch.unprivileged = true;
        }
        launch.arguments = { DUOSCAN };
        launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
        // The test's own settings first: the first of two with one name is the one read.
        launch.environment = environment;
        launch.environment.insert(
            launch.environment.end(), { "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + at("run") });
        if (script)
            launch.environment.push_back("DUOSCAN_TEST_SCRIPT=" + *script);
        launch.directory = m_dir.path().string();
        launch.address_space_limit = address_space_limit;
        launch.time_limit_seconds = m_time_limit_seconds;
        return run_cli_process(launch, m_dir.path().string());
    }

    ScopedTempDir m_dir;
    unsigned m_time_limit_seconds = 120; // each run is killed after this (a hang)
};

} // namespace

TEST_F(Duoscan, HelpAndWrongUsage)
{
    ProcessResult help = run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: duoscan [FILE1 [FILE2]]\n       duoscan [-x PATTERN]... [-X FILE]... DIR1 DIR2\n"
                             "       duoscan --output MERGED FILE1 FILE2\n",
                  0),
        0u);
    EXPECT_EQ(help.err, "");

    write("a", "x\n");
    struct Row {
        const char* id;
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Row> rows = {
        { "1.1 unknown option", { "-q", "a" }, "unknown option '-q'" },
        { "1.2 Qt's own options are not ours", { "-platform", "offscreen", "a" }, "unknown option '-platform'" },
        { "1.3 -o without its file", { "a", "a", "-o" }, "option '-o' needs a file name" },
        { "1.4 empty --output", { "--output=", "a", "a" }, "option '--output' needs a file name" },
        { "1.5 --output twice", { "-o", "m", "--output", "n", "a", "a" }, "option '--output' given twice" },
        { "1.6 --output with one file", { "-o", "m", "a" }, "missing operand after 'a'" },
        { "1.7 --output with no file", { "-o", "m" }, "missing operands FILE1 and FILE2" },
        { "1.8 three files", { "a", "a", "a" }, "extra operand 'a'" },
        { "1.9 -x without its pattern", { "a", "a", "-x" }, "option '-x' needs an argument" },
        { "1.10 -X of a missing file", { "-X", "missing", "a", "a" }, "missing: No such file or directory" },
        { "1.11 --base without --output", { "--base", "a", "a", "a" }, "option '--base' needs '--output'" },
        { "1.12 empty --base", { "--base=", "-o", "m", "a", "a" }, "option '--base' needs a file name" },
        { "1.13 --base twice", { "--base", "a", "--base=a", "-o", "m", "a", "a" }, "option '--base' given twice" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ProcessResult outcome = run(row.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "duoscan: " + row.message + "\n" + HINT);
        EXPECT_FALSE(read("m"));
    }
    // --version answers like --help, beside anything else; it is not abbreviated.
    for (const std::vector<std::string>& arguments :
        { std::vector<std::string> { "--version" }, { "-q", "--version" } }) {
        ProcessResult version = run(arguments);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "duoscan " DUOSCAN_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
    ProcessResult abbreviated = run({ "--vers" });
    EXPECT_EQ(abbreviated.status, 2);
    EXPECT_EQ(abbreviated.err, "duoscan: unknown option '--vers'\n" + HINT);

    ProcessResult bad_script = run({ "a", "a" }, "diff, jump");
    EXPECT_EQ(bad_script.status, 2);
    EXPECT_EQ(bad_script.err, "duoscan: unknown command 'jump' in DUOSCAN_TEST_SCRIPT\n");
}

TEST_F(Duoscan, ScriptWordsForReloadMovingAndTheIgnoreOptions)
{
    write("a", "Same\nx\n");
    write("b", "SAME\nx\n");
    ProcessResult outcome = run({ "a", "b" },
        "caption ignore-case ignore-space-amount ignore-blank-lines caption ignore-space-amount ignore-blank-lines "
        "diff reload caption last-line first-line scroll-together quit");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err,
        "duoscan: caption: Duoscan v1.2 - a and b - 1 difference\n"
        "duoscan: caption: Duoscan v1.2 - a and b - 1 difference - ignoring case, white space amount, blank lines\n"
        "duoscan: caption: Duoscan v1.2 - a and b - identical - ignoring case\n");
}

TEST_F(Duoscan, OutputModeWritesTheMergedFileAndSaysSo)
{
    // File 1 and File 2 differ in two changes and an addition; Diff runs at start.
    write("one", "same\nleft 1\nsame\nleft 2\nsame\n");
    write("two", "same\nright 1\nsame\nright 2\nsame\nadded\n");
    // MERGED keeps File 1's LF line ends.
    const std::string left = "same\nleft 1\nsame\nleft 2\nsame\n";
    const std::string right = "same\nright 1\nsame\nright 2\nsame\nadded\n";
    const std::string conflict = "<<<<<<< ours\nleft\n=======\nright\n>>>>>>> theirs\n";
    struct Row {
        const char* id;
        std::string script;
        int status;
        std::optional<std::string> merged; // MERGED afterwards; nullopt: as before
        std::string err;
    };
    const std::vector<Row> rows = {
        { "2.1 pick left, write", "pick-left write quit", 0, left, "" },
        { "2.2 pick right, write", "pick-right, write, quit", 0, right, "" },
        { "2.3 quit without writing", "quit", 1, std::nullopt, "" },
        { "2.4 picks without Write", "pick-left quit", 1, std::nullopt, question_box(at("MERGED")) },
        { "2.5 unresolved Write is refused", "write quit", 1, std::nullopt, offer_box(2) },
        { "2.6 refused after resolving", "write pick-right write quit", 0, right, offer_box(2) },
        // The last Write decides: the file holds an earlier merge, not the last picks.
        { "2.7 last Write refused", "pick-left write unsel-all write quit", 1, left,
            offer_box(2) + question_box(at("MERGED")) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        write("MERGED", conflict);
        ProcessResult outcome = run({ "--output", "MERGED", "one", "two" }, row.script);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(read("MERGED"), row.merged.value_or(conflict));
        EXPECT_EQ(outcome.err, row.err);
        EXPECT_FALSE(read("MERGED.bak")) << "no backup in this mode";
    }
}

TEST_F(Duoscan, OutputModeMergedPaneWritesMarkersTypedTextAndAsksBeforeQuitting)
{
    // Given two conflicts, we should write them between git's markers on request,
    // with status 1 (the merge is unfinished), take typed text as a conflict's
    // answer, and ask before picks are dropped on the way out.
    write("one", "same\nleft 1\nsame\nleft 2\nsame\n");
    write("two", "same\nright 1\nsame\nright 2\nsame\n");
    const std::string marked = "same\n<<<<<<< one\nleft 1\n=======\nright 1\n>>>>>>> two\nsame\n"
                               "<<<<<<< one\nleft 2\n=======\nright 2\n>>>>>>> two\nsame\n";
    struct Row {
        const char* id;
        std::string script;
        int status;
        std::optional<std::string> merged; // nullopt: as before
        std::string err;
    };
    const std::vector<Row> rows = {
        { "5.1 written with markers", "answer-no write quit", 1, marked, offer_box(2) },
        { "5.2 the offer cancelled", "answer-cancel write quit", 1, std::nullopt, offer_box(2) },
        { "5.3 markers, then resolved", "answer-no write pick-left write quit", 0, "same\nleft 1\nsame\nleft 2\nsame\n",
            offer_box(2) },
        { "5.4 typed over both conflicts", "next type=mine%0Aand%20more%0A next type=theirs%0A write quit", 0,
            "same\nmine\nand more\nsame\ntheirs\nsame\n", "" },
        { "5.8 a pick replaces typed text", "next type=mine%0A pick-right write quit", 0,
            "same\nright 1\nsame\nright 2\nsame\n", "" },
        { "5.5 typed text alone is unsaved work", "next type=mine%0A quit", 1, std::nullopt,
            question_box(at("MERGED")) },
        { "5.6 quitting cancelled, then written", "pick-right answer-cancel quit answer-yes quit", 0,
            "same\nright 1\nsame\nright 2\nsame\n", question_box(at("MERGED")) + question_box(at("MERGED")) },
        { "5.7 the question after a Write that wrote nothing", "next type=mine%0A answer-yes answer-cancel quit quit",
            1, std::nullopt, question_box(at("MERGED")) + offer_box(1) + question_box(at("MERGED")) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        write("MERGED", "<<<<<<<\n");
        ProcessResult outcome = run({ "--output", "MERGED", "one", "two" }, row.script);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(read("MERGED"), row.merged.value_or("<<<<<<<\n"));
        EXPECT_EQ(outcome.err, row.err);
    }

    // Leaving a pair opened from a folder list asks too; Cancel keeps the pair.
    std::filesystem::create_directories(at("left"));
    std::filesystem::create_directories(at("right"));
    write("left/x.txt", "a\nb\n");
    write("right/x.txt", "a\nB\n");
    ProcessResult folders = run({ "left", "right" },
        "next open-pair merged-result pick-left answer-cancel folder-list caption answer-no folder-list caption quit");
    const std::string plain_question = "duoscan: message box: The picks and edits of this merge have not been "
                                       "written.\n\nYes: Write\nNo: Discard them\n";
    EXPECT_EQ(folders.err.substr(0, folders.err.find("duoscan: folder row")),
        plain_question + plain_question + "duoscan: caption: Duoscan v1.2 - left/x.txt and right/x.txt - 1 difference\n"
            + "duoscan: caption: Duoscan v1.2 - left and right - 1 names, 1 differing\n");

    // Without --output the pane is there on request, and the question says nothing
    // of a file left unresolved.
    ProcessResult plain = run({ "one", "two" }, "diff merged-result pick-left quit");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err,
        "duoscan: message box: The picks and edits of this merge have not been written.\n\nYes: Write\nNo: Discard "
        "them\n");
}

TEST_F(Duoscan, OutputModeTargets)
{
    write("one", "a\nb\n");
    write("two", "a\nc\n");
    write("copy", "a\nb\n");

    // A MERGED that does not exist yet is created; the -oMERGED form is the same.
    ProcessResult created = run({ "-onew", "one", "two" }, "pick-right write quit");
    EXPECT_EQ(created.status, 0);
    EXPECT_EQ(read("new"), "a\nc\n");

    // Identical files leave no differences: Write copies File 1 byte for byte.
    write("MERGED", "old\n");
    ProcessResult identical = run({ "-o", "MERGED", "one", "copy" }, "write quit");
    EXPECT_EQ(identical.status, 0);
    EXPECT_EQ(read("MERGED"), "a\nb\n");

    // A MERGED that cannot be written is reported and is not taken for written.
    std::filesystem::create_directories(at("folder"));
    ProcessResult folder = run({ "-o", "folder", "one", "two" }, "pick-left write quit");
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err,
        "duoscan: message box: Error opening file\n" + at("folder") + ": Is a directory\n"
            + question_box(at("folder")));

    // A file name that looks like an option, after "--".
    write("-w", "a\nz\n");
    ProcessResult dashed = run({ "-o", "MERGED", "--", "-w", "two" }, "pick-left write quit");
    EXPECT_EQ(dashed.status, 0);
    EXPECT_EQ(read("MERGED"), "a\nz\n");
}

TEST_F(Duoscan, OutputModeKeepsEveryLineAsItStands)
{
    // Every line is written with the line end it has in its file; a break added
    // after File 1's unended last line follows File 1's line end.
    struct Row {
        const char* id;
        std::string one;
        std::string two;
        const char* script;
        std::string merged;
    };
    const std::vector<Row> rows = {
        { "3.1 LF File 1, CR LF File 2", "a\nb\n", "a\r\nB\r\n", "pick-right write quit", "a\r\nB\r\n" },
        { "3.2 CR LF File 1, LF File 2", "a\r\nb\r\n", "a\nB\n", "pick-right write quit", "a\nB\n" },
        { "3.3 mixed: the common line keeps its LF", "a\r\nb\nc\r\n", "a\nb\nC\n", "pick-right write quit",
            "a\nb\nC\n" },
        { "3.4 a CR inside a common line", "a\rx\nb\n", "a\rx\nB\n", "pick-right write quit", "a\rx\nB\n" },
        { "3.5 File 2's unended last line gets no line feed", "a\nb\n", "a\nB", "pick-right write quit", "a\nB" },
        { "3.6 Pick Both after File 1's unended last line", "a\r\nb", "a\r\nc\n", "pick-both write quit",
            "a\r\nb\r\nc\n" },
        // An empty file compares too: File 2's lines as they stand, or nothing.
        { "3.7 empty File 1", "", "a\r\nB\r\n", "pick-right write quit", "a\r\nB\r\n" },
        { "3.8 empty File 2", "a\nb\n", "", "pick-right write quit", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        write("one", row.one);
        write("two", row.two);
        write("MERGED", "<<<<<<<\n");
        ProcessResult outcome = run({ "--output", "MERGED", "one", "two" }, row.script);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(read("MERGED"), row.merged);
        EXPECT_EQ(read("one"), row.one);
        EXPECT_EQ(read("two"), row.two);
    }
}

TEST_F(Duoscan, OutputModeWithTheBasePicksOneSidedChanges)
{
    write("base", "a\nb\nc\nd\ne\nf\ng\n");
    write("one", "a\nOURS\nc\nd\ne\nf\nX\n");
    write("two", "a\nb\nc\nTHEIRS\ne\nf\nY\n");
    struct Row {
        const char* id;
        std::vector<std::string> arguments;
        std::string script;
        int status;
        std::optional<std::string> merged; // nullopt: as before
        std::string err;
    };
    const std::vector<Row> rows = {
        { "4.1 the conflict blocks Write", { "--base", "base" }, "write quit", 1, std::nullopt, offer_box(1) },
        { "4.2 Pick Both settles it", { "--base=base" }, "pick-both write quit", 0, "a\nOURS\nc\nTHEIRS\ne\nf\nX\nY\n",
            "" },
        { "4.3 Pick Right takes only what is undecided", { "--base", "base" },
            "next-conflict prev-conflict pick-right write quit", 0, "a\nOURS\nc\nTHEIRS\ne\nf\nY\n", "" },
        { "4.4 Unsel All drops the base's picks too", { "--base", "base" }, "unsel-all pick-right write quit", 0,
            "a\nb\nc\nTHEIRS\ne\nf\nY\n", "" },
        { "4.5 a missing base decides nothing", { "--base", "nowhere" }, "pick-right write quit", 0,
            "a\nb\nc\nTHEIRS\ne\nf\nY\n", "" },
        { "4.6 written with markers, the conflict shows the base's version", { "--base", "base" },
            "answer-no write quit", 1,
            "a\nOURS\nc\nTHEIRS\ne\nf\n<<<<<<< one\nX\n||||||| base\ng\n=======\nY\n>>>>>>> two\n", offer_box(1) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        write("MERGED", "<<<<<<<\n");
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.end(), { "--output", "MERGED", "one", "two" });
        ProcessResult outcome = run(arguments, row.script);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(read("MERGED"), row.merged.value_or("<<<<<<<\n"));
        EXPECT_EQ(outcome.err, row.err);
    }
    EXPECT_EQ(read("base"), "a\nb\nc\nd\ne\nf\ng\n");

    // Base Lines: the base's version of the difference at the top beside both
    // sides; without a base it says there is none.
    ProcessResult lines = run({ "--base", "base", "-o", "MERGED", "one", "two" }, "next-conflict base-lines quit");
    EXPECT_EQ(lines.err,
        "duoscan: message box: Difference 3 of 3\n\n<<<<<<< one\nX\n||||||| base\ng\n=======\nY\n>>>>>>> two\n\n");
    ProcessResult none = run({ "-o", "MERGED", "one", "two" }, "base-lines quit");
    EXPECT_EQ(none.err, "duoscan: message box: No base: the pair was not given one (--base)\n");

    // The caption tells what the base decided, and the conflicts left as picks change.
    ProcessResult told = run({ "--base", "base", "-o", "MERGED", "one", "two" }, "caption pick-both caption quit");
    const std::string names
        = "duoscan: caption: Duoscan v1.2 - one and two - 3 differences - 2 resolved from the base, ";
    EXPECT_EQ(told.err, question_box(at("MERGED")) + names + "1 conflict left\n" + names + "0 conflicts left\n");
    // A conflict answered by typing in the merged pane is no longer counted.
    ProcessResult typed
        = run({ "--base", "base", "-o", "MERGED", "one", "two" }, "next-conflict type=Z%0A caption quit");
    EXPECT_NE(typed.err.find("2 resolved from the base, 0 conflicts left\n"), std::string::npos) << typed.err;
}

TEST_F(Duoscan, OutputModeWritesNothingWithoutAFinishedComparison)
{
    // Given a Diff that could not run or failed, Write should leave MERGED as it
    // was, say why, and the status be 1: git must not take File 1's copy for the merge.
    write("one", "a\nb\n");
    write("two", "a\nc\n");
    write("secret", "a\nc\n");
    ::chmod(at("secret").c_str(), 0);
    const std::string refusal
        = "duoscan: message box: Nothing was written\n" + at("MERGED") + ": File 1 and File 2 have not been compared\n";
    struct Row {
        const char* id;
        std::string file2;
        std::vector<std::string> environment;
        std::string first_box;
        bool unprivileged = false;
    };
    const std::vector<Row> rows = {
        { "6.1 FILE2 missing", "missing", {},
            "duoscan: message box: Error opening file\n" + at("missing") + ": No such file or directory\n" },
        { "6.2 no temporary directory for the Diff", "two", { "TMP=" + at("nowhere") },
            "duoscan: message box: tempnam: can't create file name \n" },
        { "6.3 FILE2 unreadable", "secret", {},
            "duoscan: message box: Error opening file\n" + at("secret") + ": Permission denied\n", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        if (row.unprivileged && !unprivileged_can_run(DUOSCAN))
            continue;
        write("MERGED", "<<<<<<<\n");
        ProcessResult outcome
            = run({ "-o", "MERGED", "one", row.file2 }, "write quit", row.unprivileged, row.environment);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(read("MERGED"), "<<<<<<<\n");
        EXPECT_EQ(outcome.err, row.first_box + refusal);
    }
}

TEST_F(Duoscan, OutputModeWithTheBaseWaitsForAChangeTheOtherSideDeleted)
{
    // LOCAL changed the line that REMOTE deleted: unpicked, the deletion would win.
    write("base", "a\nb\nc\n");
    write("one", "a\nB\nc\n");
    write("two", "a\nc\n");
    struct Row {
        const char* id;
        std::string script;
        int status;
        std::optional<std::string> merged; // nullopt: as before
        std::string err;
    };
    const std::vector<Row> rows = {
        { "7.1 Write waits for a pick", "write quit", 1, std::nullopt, offer_box(1) },
        { "7.2 the change picked", "pick-left write quit", 0, "a\nB\nc\n", "" },
        { "7.3 the deletion picked", "pick-right write quit", 0, "a\nc\n", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        write("MERGED", "<<<<<<<\n");
        ProcessResult outcome = run({ "--base", "base", "-o", "MERGED", "one", "two" }, row.script);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(read("MERGED"), row.merged.value_or("<<<<<<<\n"));
        EXPECT_EQ(outcome.err, row.err);
    }
}

TEST_F(Duoscan, TheBasesCaptionCountsThePicksAsTheyAreNow)
{
    // Five differences: LOCAL alone changed the first and the fourth, REMOTE alone
    // the third, both the second and the fifth.
    write("base", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n");
    write("one", "a\nB\nc\nD1\ne\nf\ng\nh\ni\nJ\nk\nL1\nm\n");
    write("two", "a\nb\nc\nD2\ne\nF\ng\nh\ni\nj\nk\nL2\nm\n");
    ProcessResult outcome = run({ "--base", "base", "-o", "MERGED", "one", "two" },
        "caption unsel-all caption write caption pick-right caption quit");
    const std::string names = "duoscan: caption: Duoscan v1.2 - one and two - ";
    EXPECT_EQ(outcome.err,
        offer_box(5) + question_box(at("MERGED")) + names
            + "5 differences - 3 resolved from the base, 2 conflicts left\n" + names
            + "5 differences - 0 resolved from the base, 2 conflicts and 3 undone base picks left\n" + names
            + "conflict 1 of 5 - 0 resolved from the base, 2 conflicts and 3 undone base picks left\n" + names
            + "difference 1 of 5 - 1 resolved from the base, 0 conflicts left\n");
}

TEST_F(Duoscan, WithoutOutputTheStatusIsZero)
{
    write("one", "a\n");
    write("two", "b\n");
    // Write asks for the target; the script's dialogs cancel, and nothing is written.
    for (const char* script : { "quit", "diff pick-left write quit" }) {
        SCOPED_TRACE(script);
        ProcessResult outcome = run({ "one", "two" }, std::string(script));
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(read("one"), "a\n");
    EXPECT_EQ(read("two"), "b\n");
}

// A merge starts on its first conflict with "Go to the next conflict after a pick"
// on: each take moves on, Undo and Redo come back with the caption of their state.
TEST_F(Duoscan, TakesUndoAndRedoFromTheScriptWords)
{
    write("old.txt", "a\nb\nc\nd\ne\n");
    write("new.txt", "a\nB\nc\nD\ne\n");
    ProcessResult outcome = run({ "-o", "MERGED", "old.txt", "new.txt" },
        "take-left caption undo caption redo caption take-right caption write quit");
    EXPECT_EQ(outcome.status, 0);
    const std::string names = "duoscan: caption: Duoscan v1.2 - old.txt and new.txt - ";
    EXPECT_EQ(outcome.err,
        names + "conflict 1 of 1\n" + names + "2 differences\n" + names + "conflict 1 of 1\n" + names
            + "difference 2 of 2\n");
    EXPECT_EQ(read("MERGED"), "a\nb\nc\nD\ne\n");
    // Without --output the option is off: a take stays; take-neither unpicks it.
    write("one", "a\nb\n");
    write("two", "A\nB\n");
    ProcessResult plain = run({ "one", "two" }, "next-conflict take-right caption take-neither undo caption quit");
    EXPECT_EQ(plain.status, 0);
    const std::string plain_names = "duoscan: caption: Duoscan v1.2 - one and two - ";
    EXPECT_EQ(plain.err, plain_names + "difference 1 of 1\n" + plain_names + "difference 1 of 1\n");
}

TEST_F(Duoscan, CaptionTellsWhatTheCommandsDid)
{
    // "caption" in the script notes the window's caption at that point.
    write("old.txt", "a\nb\nc\n");
    write("new.txt", "a\nB\nc\nd\n");
    ProcessResult outcome
        = run({ "-o", "MERGED", "old.txt", "new.txt" }, "caption next caption pick-right write caption quit");
    EXPECT_EQ(outcome.status, 0);
    const std::string names = "duoscan: caption: Duoscan v1.2 - old.txt and new.txt";
    // In a merge, a difference Write waits for is named among those.
    EXPECT_EQ(
        outcome.err, names + " - 2 differences\n" + names + " - conflict 1 of 1\n" + names + " - written to MERGED\n");

    write("unix.txt", "one\ntwo\n");
    write("dos.txt", "one\r\ntwo\r\n");
    // A pair given on the command line is compared at once (Compare on open).
    ProcessResult line_ends = run({ "unix.txt", "dos.txt" }, "caption quit");
    EXPECT_EQ(line_ends.status, 0);
    EXPECT_EQ(line_ends.err,
        "duoscan: caption: Duoscan v1.2 - unix.txt and dos.txt - 1 difference - only line ends differ: File 2 uses "
        "CR LF\n");
}

TEST_F(Duoscan, ScriptCopiesTheCurrentDifferenceAndTheWholeFile)
{
    // Difference 0 is 2,3c2. Copy Difference takes the left side before any click;
    // Select All the whole left file; Copy without a selection changes nothing.
    write("left.txt", "a\nb\r\n\xff\\c\r\nd\n");
    write("right.txt", "a\nB\nd\n");
    ProcessResult outcome = run({ "left.txt", "right.txt" },
        "clipboard copy clipboard copy-difference clipboard next copy-difference clipboard select-all copy clipboard "
        "quit");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err,
        "duoscan: clipboard holds no text\n"
        "duoscan: clipboard holds no text\n"
        "duoscan: clipboard holds no text\n"
        "duoscan: clipboard: b\\r\\n\\xFF\\\\c\\r\\n\n"
        "duoscan: clipboard: a\\nb\\r\\n\\xFF\\\\c\\r\\nd\\n\n");
}

TEST_F(Duoscan, ScriptWordsFindAndStepThroughTheMatches)
{
    // "find [-c] [-w] [-r] TEXT" steps to the next match of TEXT; find-next and
    // find-prev step on; each waits for the step before it.
    write("old.txt", "Node\nnodes\nx\n");
    write("new.txt", "node\nx\n");
    const std::string names = "duoscan: caption: Duoscan v1.2 - old.txt and new.txt - ";
    struct Row {
        const char* script;
        std::vector<std::string> notes;
    };
    const Row rows[] = {
        // Rows: "Node" | filler, "nodes" | "node", "x" | "x".
        { "find node caption find-next caption find-prev caption",
            { "found in File 1, line 1", "found in File 1, line 2", "found in File 1, line 1" } },
        { "find -c node caption find-next caption", { "found in File 1, line 2", "found in File 2, line 1" } },
        { "find -w -c node caption find-next caption",
            { "found in File 2, line 1", "found in File 2, line 1 - search wrapped" } },
        { "find -r ^n.*s$ caption find-prev caption",
            { "found in File 1, line 2", "found in File 1, line 2 - search wrapped" } },
        { "find zzz caption", { "not found: zzz" } },
        // The box opens with the text of the last find; its Find Next is F3's.
        { "find -c nodes find-box find-next caption", { "found in File 1, line 2 - search wrapped" } },
    };
    for (const Row& row : rows) {
        ProcessResult outcome = run({ "old.txt", "new.txt" }, std::string(row.script) + " quit");
        EXPECT_EQ(outcome.status, 0) << row.script;
        std::string expected;
        for (const std::string& note : row.notes)
            expected += names + note + "\n";
        // Qt's offscreen platform says so when a box shows; it is not the program's.
        const std::string offscreen_note = "This plugin does not support propagateSizeHints()\n";
        if (auto at = outcome.err.find(offscreen_note); at != std::string::npos)
            outcome.err.erase(at, offscreen_note.size());
        EXPECT_EQ(outcome.err, expected) << row.script;
    }
    // An expression that does not compile is told once, with the library's reason.
    ProcessResult invalid = run({ "old.txt", "new.txt" }, "find -r no(de caption find-next quit");
    EXPECT_EQ(invalid.err,
        "duoscan: message box: Not a valid regular expression: Unmatched ( or \\(\n" + names
            + "not a valid regular expression: no(de\n");
    ProcessResult textless = run({ "old.txt", "new.txt" }, "diff find -c");
    EXPECT_EQ(textless.status, 2);
    EXPECT_EQ(textless.err, "duoscan: find without a text in DUOSCAN_TEST_SCRIPT\n");
}

TEST_F(Duoscan, TheCaptionSaysWhichFileLooksBinary)
{
    // A zero byte in the first 8192 bytes is the engine's sign of a binary file.
    write("bin", std::string("a\0b\n", 4) + "c\n");
    write("late", std::string(8192, 'x') + std::string("\0\n", 2));
    write("two", "a\n");
    ProcessResult outcome = run({ "bin" }, "caption quit");
    EXPECT_EQ(outcome.err, "duoscan: caption: Duoscan v1.2 - bin and (no File 2) - File 1 looks binary\n");
    outcome = run({ "bin", "two" }, "caption quit");
    EXPECT_EQ(outcome.err, "duoscan: caption: Duoscan v1.2 - bin and two - File 1 looks binary - 1 difference\n");
    EXPECT_EQ(
        run({ "two", "late" }, "caption quit").err, "duoscan: caption: Duoscan v1.2 - two and late - 1 difference\n");
}

TEST_F(Duoscan, ALoadThatFailsNamesThePathAndTheReason)
{
    if (!unprivileged_can_run(DUOSCAN))
        GTEST_SKIP() << DUOSCAN << " is closed to users without privileges (a checkout in a private folder)";
    write("one", "a\n");
    write("secret", "b\n");
    ::chmod(at("secret").c_str(), 0);
    struct Row {
        const char* id;
        std::string path;
        std::string reason;
    };
    const Row rows[] = {
        { "9.1 a missing file", at("missing.txt"), "No such file or directory" },
        { "9.3 an unreadable file", at("secret"), "Permission denied" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ProcessResult outcome = run({ "one", row.path }, "caption quit", true);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err,
            "duoscan: message box: Error opening file\n" + row.path + ": " + row.reason + "\n"
                + "duoscan: caption: Duoscan v1.2 - one and (no File 2)\n");
    }
    // A folder is no failed load: the file is compared with the folder's entry of
    // its name, which may be missing too.
    std::filesystem::create_directories(at("folder"));
    write("folder/one", "b\n");
    for (auto [folder, row] : { std::pair { "folder", "differing" },
             std::pair { "run", "could not be read (right: No such file or directory)" } }) {
        SCOPED_TRACE(folder);
        ProcessResult outcome = run({ "one", folder }, "caption quit", true);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err,
            "duoscan: caption: Duoscan v1.2 - one and " + std::string(folder) + " - 1 names, "
                + (row[0] == 'd' ? "1" : "0") + " differing\nduoscan: folder row: one: " + row + "\n");
    }
}

TEST_F(Duoscan, AnEndlessFileStopsWhereMemoryEnds)
{
    if (ADDRESS_SANITIZER)
        GTEST_SKIP() << "a build with AddressSanitizer cannot run under an address-space limit";
    // Given /dev/zero as File 1 under a 1 GB address-space limit, the load should
    // stop at what the limit leaves and say so, and the program go on with File 2.
    write("two", "a\n");
    ProcessResult outcome = run({ "/dev/zero", "two" }, "caption quit", false, {}, 1ull << 30);
    EXPECT_EQ(outcome.status, 0);
    const std::string box = "duoscan: message box: Not enough memory to load the file\n/dev/zero: needs more than the ";
    EXPECT_EQ(outcome.err.rfind(box, 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(" of memory that can be had\nduoscan: caption: Duoscan v1.2 - (no File 1) and two\n"),
        std::string::npos)
        << outcome.err;
}

TEST_F(Duoscan, PipesAndFifosLoadAsFiles)
{
    // Process substitution and a pipe on standard input hand the program a pipe's
    // name (/dev/fd/N, /dev/stdin), whose writer may have ended before it is read.
    write("two", "a\nb\n");
    for (std::string command :
        { "exec \"$0\" <(printf 'a\\nc\\n') two", "printf 'a\\nc\\n' | \"$0\" /dev/stdin two" }) {
        SCOPED_TRACE(command);
        ProcessLaunch launch;
        launch.arguments = { "bash", "-c", command, DUOSCAN };
        launch.environment
            = { "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + at("run"), "DUOSCAN_TEST_SCRIPT=diff caption quit" };
        launch.directory = m_dir.path().string();
        std::filesystem::create_directories(at("run"));
        std::filesystem::permissions(at("run"), std::filesystem::perms::owner_all);
        ProcessResult outcome = run_cli_process(launch, m_dir.path().string());
        EXPECT_EQ(outcome.status, 0);
        EXPECT_NE(outcome.err.find(" and two - 1 difference\n"), std::string::npos) << outcome.err;
    }
    // A FIFO whose writer comes late: --output's Diff waits for it, and so does the script.
    std::string fifo = at("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int out = ::open(fifo.c_str(), O_WRONLY);
        if (out < 0)
            return;
        EXPECT_EQ(::write(out, "a\nc\n", 4), 4);
        ::close(out);
    });
    ProcessResult merged = run({ "-o", "MERGED", "fifo", "two" }, "caption pick-right write quit");
    writer.join();
    EXPECT_EQ(merged.status, 0);
    EXPECT_EQ(merged.err, "duoscan: caption: Duoscan v1.2 - fifo and two - 1 difference\n");
    EXPECT_EQ(read("MERGED"), "a\nb\n");
}

// Given a pair of 200,000 lines and address-space limits from just above what the
// window needs to start to well above what the pair needs, each run should end by
// itself: with the comparison, or with a message that says memory ran short. (With
// many cores, Qt's painting once waited forever for a pool thread that could not be
// made.)
TEST_F(Duoscan, UnderAMemoryLimitItWorksOrSaysSo)
{
    if (ADDRESS_SANITIZER)
        GTEST_SKIP() << "a build with AddressSanitizer cannot run under an address-space limit";
    std::string one, two;
    for (int i = 0; i < 200000; ++i) {
        std::string line = "line " + std::to_string(i) + " of the text with some words\n";
        one += line;
        two += (i % 97 == 3 ? "changed " : "") + line;
    }
    write("one", one);
    write("two", two);
    const std::string compared = "duoscan: caption: Duoscan v1.2 - one and two - 2062 differences\n";
    m_time_limit_seconds = 30; // a run takes well under a second
    const std::string short_of_memory[] = {
        "duoscan: message box: Not enough memory to load the file",
        "duoscan: message box: virtual memory exhausted",
        "duoscan: not enough memory",
    };
    for (unsigned long long megabytes = 150; megabytes <= 450; megabytes += 25) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        ProcessResult outcome = run({ "one", "two" }, "diff caption quit", false, {}, megabytes << 20);
        ASSERT_NE(outcome.status, -1) << "it hung: " << outcome.err;
        if (outcome.status == 0 && outcome.err == compared)
            continue;
        bool said_so = std::any_of(std::begin(short_of_memory), std::end(short_of_memory),
            [&](const std::string& text) { return outcome.err.find(text) != std::string::npos; });
        EXPECT_TRUE(said_so) << outcome.status << ": " << outcome.err;
    }
}

// Given -x and -X patterns, we should see the names they match left out of the
// folder list at every level and on both sides, and nothing else.
TEST_F(Duoscan, ExclusionsLeaveNamesOutOfTheFolderList)
{
    for (const char* side : { "left", "right" }) {
        std::filesystem::create_directories(at(std::string(side) + "/sub/build"));
        // Only keep.txt gets a different text on each side, so it alone is listed as differing.
        // The other files are equal and would show up as "identical" rows if they were not
        // excluded.
        write(std::string(side) + "/keep.txt", side + std::string("\n"));
        write(std::string(side) + "/notes.bak", "x\n");
        write(std::string(side) + "/sub/build/out.o", "o\n");
        write(std::string(side) + "/sub/main.c", "m\n");
    }
    // One pattern a line, the last without a newline. "build" matches a folder inside sub, and
    // what that folder holds goes with it.
    write("patterns", "build\n*.o");
    ProcessResult outcome = run({ "-x", "*.bak", "-X", "patterns", "left", "right" }, "quit");
    EXPECT_EQ(outcome.status, 0);
    // The whole stream is compared, so a row for notes.bak or sub/build would fail the test.
    // Nested entries appear with their path from the compared folder, as in sub/main.c.
    EXPECT_EQ(outcome.err,
        "duoscan: folder row: keep.txt: differing\n"
        "duoscan: folder row: sub: folder\n"
        "duoscan: folder row: sub/main.c: identical\n");
}

// The remembered settings, through DUOSCAN_SETTINGS (a test script run without it
// keeps none).
class DuoscanSettings : public Duoscan {
protected:
    std::string settings_path() const { return at("config/duoscan/settings"); }
    std::vector<std::string> named_settings(std::vector<std::string> more = {}) const
    {
        more.push_back("DUOSCAN_SETTINGS=" + settings_path());
        return more;
    }
    // The value of key in the settings file, or "(none)".
    std::string setting(const std::string& key) const
    {
        std::string text = read_file(settings_path()).value_or("");
        std::string start = key + " = ";
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            if (line.rfind(start, 0) == 0)
                return line.substr(start.size());
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return "(none)";
    }
};

// Given a missing, a damaged and a valid settings file, we should start every time:
// with the defaults and no word, with the defaults and one line that names the
// file and its first fault, or with what it says; and leave a whole file behind.
TEST_F(DuoscanSettings, AMissingDamagedOrValidFileStarts)
{
    write("one.txt", "a\n");
    write("two.txt", "b\n");
    const std::string named = "duoscan: caption: Duoscan v1.2 - one.txt and two.txt";
    struct Case {
        const char* id;
        std::optional<std::string> file; // none: missing
        std::string err; // before the caption
        std::string caption; // after the names
    };
    const Case cases[] = {
        { "1 missing", std::nullopt, "", " - 1 difference" },
        { "2 damaged", std::string("options.compare_on_open = maybe\nwindow.x = 5\n\x01\n"),
            "duoscan: settings file " + settings_path()
                + ": line 1: options.compare_on_open is \"maybe\", not on or "
                  "off (and 2 more faults); the defaults are used for what could not be read\n",
            " - 1 difference" },
        { "3 binary",
            std::string("\x7f"
                        "ELF\x02\x01\x01\0\0\0",
                10),
            "duoscan: settings file " + settings_path()
                + ": line 1: holds a control character; the defaults are "
                  "used for what could not be read\n",
            " - 1 difference" },
        { "4 valid", std::string("# mine\noptions.compare_on_open = off\n"), "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::filesystem::remove_all(at("config"));
        if (c.file) {
            std::filesystem::create_directories(at("config/duoscan"));
            write_file(settings_path(), *c.file);
        }
        ProcessResult outcome = run({ "one.txt", "two.txt" }, "caption quit", false, named_settings());
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, c.err + named + c.caption + "\n");
        EXPECT_EQ(setting("options.compare_on_open"), c.caption.empty() ? "off" : "on");
        EXPECT_EQ(setting("recent.1.left"), at("one.txt"));
    }
    // A folder in the file's place cannot be written: one line, and the same start.
    std::filesystem::remove_all(at("config"));
    std::filesystem::create_directories(settings_path());
    ProcessResult folder = run({}, "quit", false, named_settings());
    EXPECT_EQ(folder.status, 0);
    EXPECT_EQ(folder.err.substr(0, 23 + settings_path().size()), "duoscan: settings file " + settings_path());
    EXPECT_EQ(std::count(folder.err.begin(), folder.err.end(), '\n'), 2)
        << folder.err << "one when read, one when written";
}

// Given options toggled and the program ended, the next run should start with them
// and with the same frame; a recent pair should reopen from its item.
TEST_F(DuoscanSettings, OptionsFrameAndPairsAreRememberedAcrossRuns)
{
    write("one.txt", "a\n");
    write("two.txt", "b\n");
    ProcessResult first = run(
        { "one.txt", "two.txt" }, "compare-on-open keep-line-ends changes-in-lines quit", false, named_settings());
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    for (const char* key : { "options.compare_on_open", "options.keep_line_ends", "options.line_changes" })
        EXPECT_EQ(setting(key), "off") << key;
    std::string width = setting("window.width");
    std::string x = setting("window.x");
    EXPECT_NE(width, "(none)");

    // Compare on open is off now: the pair reopened from Recent Pairs waits for Diff.
    ProcessResult second = run({}, "recent-1 caption diff caption quit", false, named_settings());
    EXPECT_EQ(second.status, 0);
    const std::string named = "duoscan: caption: Duoscan v1.2 - one.txt and two.txt";
    EXPECT_EQ(second.err, named + "\n" + named + " - 1 difference\n");
    EXPECT_EQ(setting("options.compare_on_open"), "off");
    EXPECT_EQ(setting("window.width"), width);
    EXPECT_EQ(setting("window.x"), x);

    // --output's pair is compared whatever Compare on open says, and is not recent.
    ProcessResult merge = run({ "-o", "MERGED", "two.txt", "one.txt" }, "caption quit", false, named_settings());
    EXPECT_EQ(merge.err, "duoscan: caption: Duoscan v1.2 - two.txt and one.txt - 1 difference\n");
    EXPECT_EQ(setting("recent.1.left"), at("one.txt"));
    EXPECT_EQ(setting("recent.2.left"), "(none)");
}

// Given no settings and a screen of 1280 by 900 pixels at twice the scale (640 by
// 450 for windows), the first window should fit it, not take 800 by 600.
TEST_F(DuoscanSettings, TheFirstWindowFitsASmallScreen)
{
    // The offscreen platform's own "dpr" leaves the geometry in device pixels; Qt's
    // scale factor halves it as a screen at twice the scale does.
    write("screen.json", R"({ "screens": [ { "name": "small", "x": 0, "y": 0, "width": 1280, "height": 900,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
    ProcessResult outcome = run({}, "quit", false,
        named_settings({ "QT_QPA_PLATFORM=offscreen:configfile=" + at("screen.json"), "QT_SCALE_FACTOR=2" }));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(setting("window.x") + "," + setting("window.y"), "0,0");
    EXPECT_EQ(setting("window.width") + "x" + setting("window.height"), "640x450");
}

// Given a test script and no DUOSCAN_SETTINGS, nothing should be read or written in
// the configuration folder.
TEST_F(DuoscanSettings, AScriptRunKeepsNoSettings)
{
    write("one.txt", "a\n");
    write("two.txt", "b\n");
    std::filesystem::create_directories(at("config/duoscan"));
    write_file(at("config/duoscan/settings"), "options.compare_on_open = off\n");
    ProcessResult outcome = run({ "one.txt", "two.txt" }, "caption quit");
    EXPECT_EQ(outcome.err, "duoscan: caption: Duoscan v1.2 - one.txt and two.txt - 1 difference\n");
    EXPECT_EQ(read_file(at("config/duoscan/settings")), "options.compare_on_open = off\n");
}

// Given the script words of the desktop's drops and of Compare Folders, we should see
// a script drop files and folders as a file manager would, say that a URL cannot be
// opened, open the folder list of two folders, and name a word that lacks operands.
TEST_F(Duoscan, ScriptsDropFilesAndCompareFolders)
{
    for (const char* side : { "left", "right" }) {
        std::filesystem::create_directories(at(side));
        write(std::string(side) + "/same.txt", "same\n");
        write(std::string(side) + "/own.txt", side + std::string("\n"));
    }
    struct Case {
        const char* id;
        const char* script;
        std::string err;
    };
    const Case cases[] = {
        { "1 two files dropped at once", "drop both left/own.txt right/own.txt caption quit",
            "duoscan: caption: Duoscan v1.2 - left/own.txt and right/own.txt - 1 difference\n" },
        { "2 a URL", "drop right https://example.com/a.txt quit",
            "duoscan: message box: Error opening file\nhttps://example.com/a.txt: cannot be opened, it is not a "
            "local file\n" },
        { "3 a folder on each pane", "drop left left drop right right quit",
            "duoscan: folder row: own.txt: differing\nduoscan: folder row: same.txt: identical\n" },
        { "4 Compare Folders", "compare-folders left right quit",
            "duoscan: folder row: own.txt: differing\nduoscan: folder row: same.txt: identical\n" },
        { "5 a drop without its side", "drop left",
            "duoscan: 'drop' in DUOSCAN_TEST_SCRIPT needs left PATH, right PATH or both PATH1 PATH2\n" },
        { "6 Compare Folders with one folder", "compare-folders left",
            "duoscan: 'compare-folders' in DUOSCAN_TEST_SCRIPT needs two folders\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProcessResult outcome = run({}, c.script);
        EXPECT_EQ(outcome.err, c.err);
    }
}
