// SPDX-License-Identifier: MIT
// The comparison run: the engine's argument vector, the temporary output file and its
// failures, with a recording engine entry in place of the engine.
#include "view/comparison/diff_table.h"

#include "view/comparison/comparison.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/running/diff_run.h"
#include "view_fixture.h"

#include "argument_vector.h"
#include "engine_run.h"

#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace view;

namespace {

// What the recording entry saw and what it writes: nothing when output is unset.
std::vector<std::string> seen_arguments;
// Unset and empty are different cases. Unset makes the entry return 2 without touching the output
// file, while an empty string still creates a file of zero bytes.
std::optional<std::string> fake_output;

engine::RunReport recording_entry(int argc, char** argv, engine::BetweenRuns&, const engine::RunHooks&)
{
    seen_arguments.assign(argv, argv + argc);
    if (!fake_output)
        return { 2 };
    for (int i = 0; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "-o") {
            std::FILE* file = std::fopen(argv[i + 1], "wb");
            std::fwrite(fake_output->data(), 1, fake_output->size(), file);
            std::fclose(file);
        }
    }
    return { 1 };
}

// The recording entry is a plain function and keeps its state in two variables shared by all the
// tests here. SetUp therefore clears both, so that no test sees the arguments or the output of the
// one before it.
class ComparisonRun : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        seen_arguments.clear();
        fake_output.reset();
        comparison.set_engine_entry(recording_entry);
    }
    /// A fresh comparison that runs the recording engine.
    void reset_view()
    {
        // The entry has to be set again after the reset, because the fresh comparison needs it
        // just as the first one did in SetUp.
        ViewTest::reset_view();
        comparison.set_engine_entry(recording_entry);
    }
    // True only when a run removed its own subdirectory as well as the file in it. The call throws
    // if the directory itself is gone.
    bool tmp_is_empty() const { return std::filesystem::is_empty(tmp_dir.path()); }

    RunTemporaryDirectory tmp_dir;
};

} // namespace

TEST_F(ComparisonRun, PassesExactArgumentsAndRemovesTheTemporaryFile)
{
    fake_output = "2c2\n< b\n---\n> c\n";
    for (CompressSpaces compress_spaces : { CompressSpaces::Off, CompressSpaces::On }) {
        bool compress = compress_spaces == CompressSpaces::On;
        SCOPED_TRACE(compress);
        comparison.compress_spaces_on = compress_spaces;
        run_comparison(comparison, "/x/one", "/y/two");
        ASSERT_EQ(seen_arguments.size(), compress ? 8u : 7u);
        std::vector<std::string> expected { "diff", "-s", "-a" };
        if (compress)
            expected.push_back("-w");
        expected.insert(expected.end(), { "-o", seen_arguments[compress ? 5 : 4], "/x/one", "/y/two" });
        EXPECT_EQ(seen_arguments, expected);
        auto output = std::filesystem::path(seen_arguments[compress ? 5 : 4]);
        EXPECT_EQ(output.parent_path().parent_path(), std::filesystem::path(tmp_dir.path()));
        EXPECT_TRUE(output.filename().string().starts_with("diff"));
        EXPECT_TRUE(output.parent_path().filename().string().starts_with("diff"));
        EXPECT_TRUE(tmp_is_empty());
        ASSERT_TRUE(file1.own_lines && file2.fillers);
        EXPECT_EQ((*file1.own_lines)[0], (DiffRecord { 2, 2, 0 }));
    }
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(ComparisonRun, TemporaryDirectoryFallsBackToTmpdir)
{
    fake_output = "1d0\n< a\n";
    ::unsetenv("TMP");
    {
        ScopedEnvironment tmpdir("TMPDIR", tmp_dir.path());
        run_comparison(comparison, "a", "b");
    }
    ASSERT_EQ(seen_arguments.size(), 7u);
    EXPECT_EQ(
        std::filesystem::path(seen_arguments[4]).parent_path().parent_path(), std::filesystem::path(tmp_dir.path()));
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(ComparisonRun, RepaintsBothPanesAndKeepsTheTopRow)
{
    fake_output = "1d0\n< a\n";
    // A row other than 0, so that a run which jumped back to the top would be noticed.
    comparison.shared_top_row = comparison.top_row = 3;
    run_comparison(comparison, "a", "b");
    // Comparing the whole list also fixes the order, left before right, and rules out a second
    // repaint of either pane.
    EXPECT_EQ(hooks.calls, (std::vector<std::string> { "repaint left erase", "repaint right erase" }));
    EXPECT_EQ(comparison.shared_top_row, 3);
    EXPECT_EQ(comparison.top_row, 3);
}

TEST_F(ComparisonRun, IdenticalFilesLeaveNoTables)
{
    // Tables from an earlier comparison are put in place first; otherwise their absence at the end
    // would prove nothing.
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    fake_output = "Files a and b are identical\n";
    run_comparison(comparison, "a", "b");
    EXPECT_FALSE(file1.own_lines || file1.fillers || file2.own_lines || file2.fillers);
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(ComparisonRun, EngineWritingNothingKeepsPreviousTables)
{
    // fake_output is still unset from SetUp, so the entry returns without writing. The run has to
    // report that and leave the earlier tables alone.
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    run_comparison(comparison, "a", "b");
    EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Could not open temporary file" });
    ASSERT_TRUE(file1.own_lines);
    EXPECT_EQ((*file1.own_lines)[0], (DiffRecord { 1, 1, 0 }));
    EXPECT_TRUE(tmp_is_empty());
}

// An empty output file is a valid result without hunks. It gives four tables of size 0 and no
// alert, unlike the "identical" message, which leaves no tables, and unlike a missing output,
// which is an error.
TEST_F(ComparisonRun, EmptyOutputGivesTablesWithOnlyTerminators)
{
    fake_output = "";
    run_comparison(comparison, "a", "b");
    ASSERT_TRUE(file1.own_lines && file1.fillers && file2.own_lines && file2.fillers);
    EXPECT_EQ(file2.own_lines->size(), 0);
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(ComparisonRun, UnusableTemporaryDirectoryIsReported)
{
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    fake_output = "2d1\n< x\n";
    // A plain file used as TMP exists but cannot hold other files, which is a different failure
    // from a path that is missing.
    auto not_a_directory = tmp_dir.write("plain", "x");
    for (auto& tmp : { tmp_dir.at("missing"), not_a_directory }) {
        SCOPED_TRACE(tmp);
        alerts.clear();
        seen_arguments.clear();
        ::setenv("TMP", tmp.c_str(), 1);
        run_comparison(comparison, "a", "b");
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { "tempnam: can't create file name " });
        EXPECT_TRUE(seen_arguments.empty());
        EXPECT_EQ((*file1.own_lines)[0], (DiffRecord { 1, 1, 0 }));
    }
    if (::geteuid() != 0) { // permissions do not bind the superuser
        alerts.clear();
        auto read_only = tmp_dir.at("read_only");
        ::mkdir(read_only.c_str(), 0555);
        ::setenv("TMP", read_only.c_str(), 1);
        run_comparison(comparison, "a", "b");
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { "tempnam: can't create file name " });
    }
}

TEST_F(ComparisonRun, CtrlZInHunkTextDoesNotEndTheReading)
{
    // The Ctrl-Z byte sits in the first hunk. A reader that took it for the end of the file would
    // never reach "3d2", and the table would hold one record instead of two.
    fake_output = "1c1\n< a\x1a\n---\n> b\n3d2\n< c\n";
    run_comparison(comparison, "a", "b");
    ASSERT_TRUE(file1.own_lines);
    EXPECT_EQ(file1.own_lines->size(), 2);
}

TEST_F(ComparisonRun, SecondDiffDropsPicks)
{
    set_lines(file1, { "a", "b" });
    set_lines(file2, { "a", "c" });
    fake_output = "2c2\n< b\n---\n> c\n";
    run_comparison(comparison, "a", "b");
    pick_all(comparison, Pane::Left);
    // The four groups are own lines and fillers of the left file, then the same for the right,
    // with one digit per difference. Picking all on the left marks the first two groups.
    EXPECT_EQ(picks(), "1 1 0 0");
    // The engine's output is the same as before, so the picks go because a new run was installed
    // and not because the differences changed.
    run_comparison(comparison, "a", "b");
    EXPECT_EQ(picks(), "0 0 0 0");
}

TEST_F(ComparisonRun, TheDiffRealignsUnderCompressSpacesAndTheRunAloneNever)
{
    // Given File 1 a, blank, b, X and File 2 a, b, Y with the engine's one change
    // 4c3, the Diff under Compress spaces should make the blank line a difference of
    // its own before the change, facing a filler row; without the option, and in the
    // comparison run alone, the tables should stay the engine's.
    set_lines(file1, { "a", "", "b", "X" });
    set_lines(file2, { "a", "b", "Y" });
    fake_output = "4c3\n< X\n---\n> Y\n";
    struct Row {
        const char* id;
        CompressSpaces compress;
        bool whole_diff; // run_diff, else run_comparison
        DiffIndex differences;
    };
    const Row rows[] = {
        { "1.1 the Diff under Compress spaces", CompressSpaces::On, true, 2 },
        { "1.2 the Diff without it", CompressSpaces::Off, true, 1 },
        { "1.3 the run alone under Compress spaces", CompressSpaces::On, false, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        comparison.compress_spaces_on = row.compress;
        RunResult result = row.whole_diff ? run_diff(comparison).result : run_comparison(comparison, "a", "b");
        EXPECT_EQ(result, RunResult::Compared);
        ASSERT_EQ(comparison.difference_count(), row.differences);
        EXPECT_EQ((*file1.own_lines)[row.differences - 1], (DiffRecord { 4, 4, 0 }));
    }
    comparison.compress_spaces_on = CompressSpaces::On;
    DiffOutcome outcome = run_diff(comparison);
    EXPECT_EQ(outcome.result, RunResult::Compared);
    EXPECT_EQ(outcome.search, Search::Exact);
    EXPECT_FALSE(outcome.base.applied);
    EXPECT_EQ((*file1.own_lines)[0], (DiffRecord { 2, 2, 0 }));
    EXPECT_EQ((*file2.fillers)[0], (DiffRecord { 2, 2, 0 }));
    EXPECT_EQ(display_row_count(file1), 4);
    EXPECT_EQ(display_row_count(file2), 4);
    EXPECT_EQ(run_diff(comparison, Search::CostLimited).search, Search::CostLimited);
    EXPECT_EQ(seen_arguments,
        (std::vector<std::string> { "diff", "-s", "-a", "-w", "--fast", "-o", seen_arguments.at(6), "", "" }));
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(ComparisonRun, RandomScriptsAlignBothPanes)
{
    // Given scripts that turn File 1 into File 2, every common row should pair equal
    // lines and both panes should have the same number of rows.
    std::mt19937 random(22);
    // The fixed seed gives the same sequence of random numbers in each run of the test, so a
    // failing round can be repeated by its number.
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        auto random_case = random_comparison(random);
        set_lines(file1, random_case.lines1);
        set_lines(file2, random_case.lines2);
        fake_output = random_case.script;
        run_comparison(comparison, "a", "b");
        auto rows = display_row_count(file1);
        ASSERT_EQ(rows, display_row_count(file2));
        // Rows count from 0, so rows - 1 is the last valid one and the row numbered rows is the
        // first past the end, as checked after the loop.
        for (LineNumber row = 0; row < rows; ++row) {
            auto left = classify_row(file1, row);
            auto right = classify_row(file2, row);
            ASSERT_NE(left.row_class, RowClass::PastEnd);
            ASSERT_EQ(left.row_class == RowClass::CommonLine, right.row_class == RowClass::CommonLine) << row;
            if (left.row_class == RowClass::CommonLine)
                EXPECT_EQ(file1.lines->line(left.line), file2.lines->line(right.line)) << row;
            else
                EXPECT_EQ(left.difference, right.difference) << row;
        }
        EXPECT_EQ(classify_row(file1, rows).row_class, RowClass::PastEnd);
    }
}

namespace {

// An engine that reports twice, then writes its output as the recording entry does.
engine::RunReport reporting_entry(int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    hooks.report("first report", ALERT_ERROR);
    hooks.report("second report", ALERT_WARNING);
    return recording_entry(argc, argv, session, hooks);
}

// Starts a run and waits for its engine without finishing it.
std::unique_ptr<DiffRun> run_to_its_end(const Comparison& comparison)
{
    // The callback captures these locals by reference, so this function must not return before the
    // callback has set done.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    auto run = DiffRun::start(comparison, "a", "b", [&] {
        // Notifying with the lock held keeps the waiting thread from returning, and destroying the
        // condition variable, while notify_all is still at work.
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    std::unique_lock lock(mutex);
    // The predicate covers an engine that ends before the wait begins: done is then already true
    // and the wait returns at once.
    ended.wait(lock, [&] { return done; });
    return run;
}

} // namespace

TEST_F(ComparisonRun, EngineReportsOnTheWorkerReachTheErrorBoxWhenTheRunIsFinished)
{
    fake_output = "2c2\n< b\n---\n> c\n";
    comparison.set_engine_entry(reporting_entry);
    auto run = run_to_its_end(comparison);
    ASSERT_TRUE(run && run->finished());
    EXPECT_TRUE(alerts.alerts().empty()) << "the error box belongs to the window's thread";
    EXPECT_EQ(run->finish(comparison).result, RunResult::Compared);
    ASSERT_EQ(alerts.alerts().size(), 2u);
    EXPECT_EQ(alerts.alerts()[0].text, "first report");
    EXPECT_EQ(alerts.alerts()[0].kind, ALERT_ERROR);
    EXPECT_EQ(alerts.alerts()[1].text, "second report");
    EXPECT_EQ(alerts.alerts()[1].kind, ALERT_WARNING);
    EXPECT_TRUE(file1.own_lines.has_value());
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(ComparisonRun, CancelledRunChangesNothingAndShowsNothing)
{
    // Given a comparison with picks, a run cancelled at any moment (before the engine
    // starts, or after it has written everything) leaves tables and picks as they
    // were, shows none of the engine's reports and leaves no temporary file; the real
    // engine, cancelled, returns at its first checkpoint.
    set_lines(file1, { "a", "b" });
    set_lines(file2, { "a", "c" });
    fake_output = "2c2\n< b\n---\n> c\n";
    run_comparison(comparison, "a", "b");
    pick_all(comparison, Pane::Left);
    const std::string before = picks();
    fake_output = "1,2c1,2\n< a\n< b\n---\n> a\n> c\n";
    comparison.set_engine_entry(reporting_entry);

    auto early = DiffRun::start(comparison, "a", "b");
    ASSERT_TRUE(early);
    early->cancel();
    EXPECT_EQ(early->finish(comparison).result, RunResult::Cancelled);

    auto late = run_to_its_end(comparison);
    late->cancel();
    EXPECT_EQ(late->finish(comparison).result, RunResult::Cancelled);

    comparison.set_engine_entry(nullptr);
    auto path1 = dir.write("one", "a\nb\nc\n"), path2 = dir.write("two", "a\nB\nc\nd\n");
    auto real = DiffRun::start(comparison, path1, path2);
    real->cancel();
    EXPECT_EQ(real->finish(comparison).result, RunResult::Cancelled);

    EXPECT_EQ(picks(), before);
    EXPECT_EQ(file1.own_lines->size(), 1);
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_TRUE(tmp_is_empty());
}

// Held by a test to keep the engine runs of gated_entry waiting.
std::mutex engine_gate;

engine::RunReport gated_entry(int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    std::lock_guard wait(engine_gate);
    return engine::run_engine(argc, argv, session, hooks);
}

TEST_F(ComparisonRun, LoadedOperandsAreComparedAsLoaded)
{
    // Given two loaded files changed on disk afterwards (File 1 rewritten, File 2
    // removed), and File 1's store replaced while the run waits for the engine, a
    // run of the loaded operands should compare the bytes the stores held (the run
    // keeps them alive); a run of the files on disk finds File 2 gone.
    comparison.set_engine_entry(gated_entry);
    auto path1 = dir.write("one", "a\nb\nc\n"), path2 = dir.write("two", "a\nB\nc\n");
    ASSERT_EQ(install_file(comparison, Pane::Left, path1), LoadResult::Loaded);
    ASSERT_EQ(install_file(comparison, Pane::Right, path2), LoadResult::Loaded);
    dir.write("one", "x\n");
    std::filesystem::remove(path2);
    std::unique_ptr<DiffRun> run;
    {
        std::lock_guard<std::mutex> engine_waits(engine_gate);
        run = DiffRun::start(comparison, path1, path2, {}, { Search::Exact, {}, OperandBytes::Loaded });
        ASSERT_TRUE(run);
        ASSERT_EQ(install_file(comparison, Pane::Left, dir.write("other", "q\n")), LoadResult::Loaded);
    }
    EngineReading reading = run->read_output();
    ASSERT_TRUE(reading.read && reading.tables);
    for (const DiffTable* own : { &reading.tables->own1, &reading.tables->own2 }) {
        ASSERT_EQ(own->size(), 1);
        EXPECT_EQ((*own)[0], (DiffRecord { 2, 2 })); // "2c2": b against B
    }
    EXPECT_TRUE(alerts.alerts().empty());

    auto on_disk = DiffRun::start(comparison, path1, path2);
    {
        DescriptorRedirect quiet(2, "/dev/null", O_WRONLY);
        EXPECT_FALSE(on_disk->read_output().read);
    }
    EXPECT_FALSE(alerts.alerts().empty());
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(ComparisonRun, LoadedOperandsGiveTheTablesOfTheFilesOnDisk)
{
    // Given random pairs, some with CR LF ends, a missing final line feed or Compress
    // spaces, a run on the loaded bytes should install what a run reading the same
    // files installs.
    comparison.set_engine_entry(nullptr);
    std::mt19937 random(1515);
    int with_differences = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        RandomComparison pair = random_comparison(random, round % 2 == 0);
        std::string texts[] = { join_lines(pair.lines1), join_lines(pair.lines2) };
        for (std::string& text : texts) {
            if (round % 3 == 1)
                text = std::regex_replace(text, std::regex("\n"), "\r\n");
            if (round % 4 == 2 && !text.empty())
                text.pop_back();
        }
        ASSERT_EQ(install_file(comparison, Pane::Left, dir.write("one", texts[0])), LoadResult::Loaded);
        ASSERT_EQ(install_file(comparison, Pane::Right, dir.write("two", texts[1])), LoadResult::Loaded);
        comparison.compress_spaces_on = round % 5 == 0 ? CompressSpaces::On : CompressSpaces::Off;
        auto loaded
            = DiffRun::start(comparison, file1.path, file2.path, {}, { Search::Exact, {}, OperandBytes::Loaded });
        EngineReading held = loaded->read_output();
        EngineReading read = read_comparison(comparison, file1.path, file2.path);
        ASSERT_TRUE(held.read && read.read);
        ASSERT_EQ(held.tables.has_value(), read.tables.has_value());
        if (!held.tables)
            continue;
        ++with_differences;
        EXPECT_EQ(held.tables->own1.records(), read.tables->own1.records());
        EXPECT_EQ(held.tables->fill1.records(), read.tables->fill1.records());
        EXPECT_EQ(held.tables->own2.records(), read.tables->own2.records());
        EXPECT_EQ(held.tables->fill2.records(), read.tables->fill2.records());
    }
    EXPECT_GT(with_differences, 30);
    EXPECT_TRUE(alerts.alerts().empty());
}
