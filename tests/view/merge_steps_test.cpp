// SPDX-License-Identifier: MIT
// The merge steps on real files through the engine: resolution from the base, the
// conflict walk, Pick Both and the merged text it writes, and the line end every
// load records.
#include "view_fixture.h"

#include "unprivileged_child.h"

#include "engine/engine.h"
#include "view/comparison/history.h"
#include "view/folders/folder_comparison.h"
#include "view/merge/base_runs.h"
#include "view/merge/merge_steps.h"
#include "view/merge/merged_writer.h"
#include "view/running/diff_run.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using view::Pane;

// Where the base is compared with each file.
enum class BaseRunsOn {
    CallingThread, // resolve_differences_from_base runs them after the Diff
    DiffWorker, // the Diff's worker runs them after its own run (run_diff, the window's Diff)
};

class MergeSteps : public ViewTest {
protected:
    // Loads LOCAL and REMOTE, runs Diff, then lets base (nullptr: none given) decide.
    view::BaseOutcome merge(const std::string& local, const std::string& remote, const char* base,
        BaseRunsOn runs_on = BaseRunsOn::CallingThread)
    {
        EXPECT_EQ(view::install_file(comparison, Pane::Left, dir.write("local.txt", local)), view::LoadResult::Loaded);
        EXPECT_EQ(
            view::install_file(comparison, Pane::Right, dir.write("remote.txt", remote)), view::LoadResult::Loaded);
        if (runs_on == BaseRunsOn::DiffWorker) {
            if (base)
                comparison.base_path = dir.write("base.txt", base);
            return merge_on_the_worker();
        }
        view::run_comparison(comparison, file1.path, file2.path);
        if (base)
            comparison.base_path = dir.write("base.txt", base);
        return view::resolve_differences_from_base(comparison);
    }

    // The window's Diff of the loaded files, whose worker compares the comparison's
    // base with both, and the resolution from what it found.
    view::BaseOutcome merge_on_the_worker()
    {
        view::DiffOutcome outcome = view::run_diff(comparison);
        EXPECT_EQ(outcome.result, view::RunResult::Compared);
        return outcome.base;
    }

    // One letter per difference: L picked for LOCAL only, R for REMOTE only, B both,
    // - nothing picked.
    std::string sides() const
    {
        std::string result;
        if (!comparison.has_difference_tables())
            return result;
        for (view::DiffIndex k = 0; k < file1.own_lines->size(); ++k) {
            bool left = (*file1.own_lines)[k].picked || (*file1.fillers)[k].picked;
            bool right = (*file2.own_lines)[k].picked || (*file2.fillers)[k].picked;
            result += left && right ? 'B' : left ? 'L' : right ? 'R' : '-';
        }
        return result;
    }

    std::string merged_text(view::MergedLineEnds end = view::MergedLineEnds::Kept)
    {
        std::string target = dir.at("merged.txt");
        EXPECT_EQ(view::write_merged_file(comparison, target, view::Backup::None, end), view::WriteResult::Written);
        return read_file(target).value_or("<missing>");
    }
};

TEST_F(MergeSteps, TheBaseDecidesWhatOnlyOneSideChanged)
{
    struct Row {
        const char* id;
        const char* base;
        std::string local;
        std::string remote;
        std::string sides; // after the base decided
        view::DiffIndex resolved;
        view::DiffIndex conflicts;
    };
    const std::string base = "a\nb\nc\nd\ne\nf\ng\n";
    const std::vector<Row> rows = {
        { "1.1 LOCAL changed the first line, REMOTE the last", base.c_str(), "A\nb\nc\nd\ne\nf\ng\n",
            "a\nb\nc\nd\ne\nf\nG\n", "LR", 2, 0 },
        { "1.2 adjacent changes of both sides form one difference", base.c_str(), "a\nB\nc\nd\ne\nf\ng\n",
            "a\nb\nC\nd\ne\nf\ng\n", "-", 0, 1 },
        { "1.3 a deletion on one side", base.c_str(), "a\nb\nc\ne\nf\ng\n", base, "L", 1, 0 },
        { "1.4 an insertion inside a region the other side changed", base.c_str(), "a\nb\nC\nD\nE\nf\ng\n",
            "a\nb\nc\nd\nnew\ne\nf\ng\n", "-", 0, 1 },
        { "1.5 both sides changed the same lines differently", base.c_str(), "a\nb\nL\nd\ne\nf\ng\n",
            "a\nb\nR\nd\ne\nf\ng\n", "-", 0, 1 },
        { "1.6 the same change on both sides is no difference", base.c_str(), "a\nb\nX\nd\ne\nf\ng\nh\n",
            "a\nb\nX\nd\ne\nf\nG\nh\n", "R", 1, 0 },
        { "1.7 an empty base (added on both sides) decides nothing", "", "a\nb\n", "a\nc\nd\n", "-", 0, 1 },
        { "1.8 an addition at the end on one side", base.c_str(), base + "h\n", base, "L", 1, 0 },
        { "1.9 LOCAL emptied the file", base.c_str(), "", base, "L", 1, 0 },
        { "1.10 REMOTE emptied the file that LOCAL changed", base.c_str(), "a\nb\nC\nd\ne\nf\ng\n", "", "-", 0, 1 },
        { "1.11 an empty base and an empty side decide nothing", "", "", "a\nb\n", "-", 0, 1 },
    };
    RunTemporaryDirectory tmp;
    for (BaseRunsOn runs_on : { BaseRunsOn::CallingThread, BaseRunsOn::DiffWorker }) {
        SCOPED_TRACE(runs_on == BaseRunsOn::CallingThread ? "on the calling thread" : "on the Diff's worker");
        for (const Row& row : rows) {
            SCOPED_TRACE(row.id);
            reset_view();
            view::BaseOutcome outcome = merge(row.local, row.remote, row.base, runs_on);
            EXPECT_TRUE(outcome.applied);
            EXPECT_EQ(sides(), row.sides);
            EXPECT_EQ(outcome.resolved, row.resolved);
            EXPECT_EQ(outcome.conflicts, row.conflicts);
            EXPECT_EQ(view::undecided_difference_count(comparison), row.conflicts);
            EXPECT_TRUE(alerts.texts().empty());
            EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "a temporary file is left";
        }
    }
}

// The base's picks are where the merge starts: a Diff's history holds nothing to
// undo, however many of them the base made, and stands saved.
TEST_F(MergeSteps, TheBasesPicksAreNoStepOfTheHistory)
{
    RunTemporaryDirectory tmp;
    const std::string base = "a\nb\nc\nd\ne\nf\ng\n";
    // A step made before the Diff goes with the tables it was made on.
    merge("A\nb\nc\nd\ne\nf\ng\n", "a\nb\nc\nd\ne\nf\nG\n", nullptr, BaseRunsOn::DiffWorker);
    view::pick_all(comparison, Pane::Left);
    ASSERT_TRUE(comparison.history.can_undo());
    comparison.base_path = dir.write("base.txt", base);
    view::BaseOutcome outcome = merge_on_the_worker();
    EXPECT_EQ(outcome.resolved, 2);
    EXPECT_FALSE(comparison.history.can_undo());
    EXPECT_TRUE(comparison.history.saved());
    EXPECT_EQ(comparison.current_difference, -1);
    EXPECT_FALSE(view::undo_step(comparison));
    EXPECT_EQ(sides(), "LR");
}

// The session of every engine run, and runs that began while another was on.
std::vector<const engine::BetweenRuns*> run_sessions;
std::atomic<int> runs_on = 0;
int overlapping_runs = 0;
int all_runs = 0;

engine::RunReport engine_recording_the_session(
    int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    ++all_runs;
    run_sessions.push_back(&session);
    if (runs_on.fetch_add(1) > 0)
        ++overlapping_runs;
    engine::RunReport report = engine::run_engine(argc, argv, session, hooks);
    runs_on.fetch_sub(1);
    return report;
}

TEST_F(MergeSteps, EveryEngineRunOfAMergeIsTheComparisonsOwn)
{
    // Given a merge with a base, the Diff's run and the base's two runs should be
    // made one after the other in the comparison's session, on the calling thread
    // and on the Diff's worker alike.
    for (BaseRunsOn where : { BaseRunsOn::CallingThread, BaseRunsOn::DiffWorker }) {
        SCOPED_TRACE(where == BaseRunsOn::CallingThread ? "calling thread" : "worker");
        reset_view();
        comparison.set_engine_entry(&engine_recording_the_session);
        run_sessions.clear();
        all_runs = overlapping_runs = 0;
        merge("A\nb\nc\n", "a\nb\nC\n", "a\nb\nc\n", where);
        EXPECT_EQ(all_runs, 3) << "the Diff and the base against each side";
        EXPECT_EQ(overlapping_runs, 0);
        ASSERT_EQ(run_sessions.size(), 3u);
        EXPECT_EQ(run_sessions[1], run_sessions[0]);
        EXPECT_EQ(run_sessions[2], run_sessions[0]);
        EXPECT_EQ(sides(), "LR");
    }
}

TEST_F(MergeSteps, OnTheWorkerABaseThatDecidesNothingIsNeverCompared)
{
    // Given a base that is missing, a folder or empty, or two identical files, the
    // worker should make the Diff's own run only, and the outcome be the one the
    // calling thread gives, with nothing said and no temporary file left.
    RunTemporaryDirectory tmp;
    struct Row {
        const char* id;
        std::string remote;
        std::string base; // a path
        bool applied;
    };
    const Row rows[] = {
        { "2.1 a missing base", "a\nB\n", dir.at("no such base"), true },
        { "2.2 a folder", "a\nB\n", dir.path().string(), true },
        { "2.3 an empty base", "a\nB\n", dir.write("empty", ""), true },
        { "2.4 identical files", "a\nb\n", dir.write("base", "a\nc\n"), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        reset_view();
        view::install_file(comparison, Pane::Left, dir.write("local.txt", "a\nb\n"));
        view::install_file(comparison, Pane::Right, dir.write("remote.txt", row.remote));
        comparison.base_path = row.base;
        comparison.set_engine_entry(&engine_recording_the_session);
        all_runs = 0;
        view::BaseOutcome outcome = merge_on_the_worker();
        EXPECT_EQ(all_runs, 1);
        EXPECT_EQ(outcome.applied, row.applied);
        EXPECT_EQ(outcome.resolved, 0);
        EXPECT_EQ(outcome.conflicts, row.applied ? 1 : 0);
        EXPECT_EQ(sides(), row.applied ? "-" : "");
        EXPECT_TRUE(alerts.texts().empty());
        EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "a temporary file is left";
    }
}

TEST_F(MergeSteps, AnUnreadableBaseShowsTheLoadsBoxOnlyAfterTheWorkersRun)
{
    // Run without root, who may read everything.
    RunTemporaryDirectory tmp;
    std::string base = dir.write("base.txt", "a\nb\n");
    ::chmod(base.c_str(), 0);
    for (const std::filesystem::path& folder : { dir.path(), tmp.path() })
        std::filesystem::permissions(folder, std::filesystem::perms::all);
    view::install_file(comparison, Pane::Left, dir.write("local.txt", "a\nb\n"));
    view::install_file(comparison, Pane::Right, dir.write("remote.txt", "a\nB\n"));
    std::string report = report_of_unprivileged_child([&] {
        AlertRecorder recorder;
        comparison.base_path = base;
        auto run = view::DiffRun::start(comparison, view::Search::Exact, {});
        if (!run)
            return std::string("no run");
        while (!run->finished())
            std::this_thread::yield();
        std::string report = recorder.texts().empty() ? "quiet" : "said something";
        view::DiffOutcome diff = run->finish(comparison);
        if (diff.result != view::RunResult::Compared)
            return std::string("not compared");
        view::BaseOutcome outcome = diff.base;
        report += outcome.applied ? " applied" : " not applied";
        report += ", " + std::to_string(outcome.resolved) + " resolved";
        for (auto& text : recorder.texts())
            report += "|" + text;
        return report;
    });
    EXPECT_EQ(report, "quiet applied, 0 resolved|Error opening file\n" + base + ": Permission denied");
}

TEST_F(MergeSteps, ExaminingTheBaseCountsTheLinesALoadHolds)
{
    std::string long_text;
    for (int i = 0; i < 30000; ++i)
        long_text += i % 3 ? "line\n" : "\r\n";
    const std::string texts[] = { "a", "a\n", "a\nb", "\n\n", "\r", "a\n\r", "a\r\nb\r", std::string("a\0b\n\0", 6),
        "\x1a", "x\x1a\n", long_text, long_text + "tail" };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 12));
        std::string path = dir.write("base.txt", text);
        view::BaseFile file = view::examine_base(path);
        auto store = view::load_text_file(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(file.state, view::BaseFile::State::Readable);
        EXPECT_EQ(file.lines, store->line_count());
    }
    for (const std::string& absent : { dir.write("empty", ""), dir.path().string(), dir.at("missing") })
        EXPECT_EQ(view::examine_base(absent).state, view::BaseFile::State::Absent) << absent;
}

TEST_F(MergeSteps, AMissingBaseOrNoneDecidesNothingAndSaysNothing)
{
    merge("a\nb\n", "a\nB\n", nullptr);
    EXPECT_FALSE(view::base_outcome(comparison).applied);
    EXPECT_EQ(sides(), "-");

    comparison.base_path = dir.at("no such base");
    view::BaseOutcome outcome = view::resolve_differences_from_base(comparison);
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(outcome.conflicts, 1);
    EXPECT_EQ(sides(), "-");
    EXPECT_TRUE(alerts.texts().empty());

    // Loading another file drops the base: it belonged to the pair before.
    view::install_file(comparison, Pane::Right, dir.write("other.txt", "x\n"));
    EXPECT_TRUE(comparison.base_path.empty());
    EXPECT_FALSE(view::base_outcome(comparison).applied);
}

TEST_F(MergeSteps, TheBaseWritesBothSidesChanges)
{
    // Each side's own change comes through; the conflict blocks Write until picked.
    merge("a\nOURS\nc\nd\ne\nf\nX\n", "a\nb\nc\nTHEIRS\ne\nf\nY\n", "a\nb\nc\nd\ne\nf\ng\n");
    EXPECT_EQ(sides(), "LR-");
    std::string target = dir.write("merged.txt", "before\n");
    EXPECT_EQ(view::write_merged_file(comparison, target, view::Backup::None), view::WriteResult::NotWritten);
    EXPECT_EQ(alerts.texts(),
        (std::vector<std::string> { "You have unresolved difference(s) !\n1 difference still needs a pick" }));
    view::pick_both(comparison, 2);
    EXPECT_EQ(merged_text(), "a\nOURS\nc\nTHEIRS\ne\nf\nX\nY\n");
}

TEST_F(MergeSteps, AOneSidedDifferenceBothSidesMadeWaitsForAPick)
{
    // Given one side's deletion of base lines that the other side changed, or that
    // it inserted lines beside, we should count a conflict and refuse Write until
    // either side's lines or filler rows are picked: unpicked, the two-file default
    // would silently drop one side's edit.
    struct Row {
        const char* id;
        std::string base;
        std::string local;
        std::string remote;
    };
    const Row rows[] = {
        { "3.1 REMOTE deleted the line LOCAL changed", "a\nb\nc\n", "a\nB\nc\n", "a\nc\n" },
        { "3.2 REMOTE deleted the line LOCAL inserted beside", "a\nb\nc\n", "a\nb\nn\nc\n", "a\nc\n" },
        { "3.3 LOCAL deleted the line REMOTE inserted beside", "a\nb\nc\n", "a\nc\n", "a\nn\nb\nc\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        reset_view();
        alerts.clear();
        view::BaseOutcome outcome = merge(row.local, row.remote, row.base.c_str());
        ASSERT_EQ(comparison.difference_count(), 1);
        EXPECT_EQ(outcome.resolved, 0);
        EXPECT_EQ(outcome.conflicts, 1);
        EXPECT_EQ(view::unresolved_difference_count(comparison), 1);
        std::string target = dir.write("merged.txt", "before\n");
        EXPECT_EQ(view::write_merged_file(comparison, target, view::Backup::None), view::WriteResult::NotWritten);
        EXPECT_EQ(read_file(target), "before\n");
        EXPECT_EQ(alerts.texts(), (std::vector<std::string> { view::unresolved_message(1) }));
        for (Pane pane : { Pane::Left, Pane::Right }) {
            const view::FileRecord& side = comparison.record_of(pane);
            bool has_lines = !(*side.own_lines)[0].is_none();
            view::pick_part(comparison, pane, 0, has_lines ? view::PartKind::OwnLines : view::PartKind::Fillers);
            EXPECT_EQ(merged_text(), pane == Pane::Left ? row.local : row.remote);
        }
    }
}

TEST_F(MergeSteps, TheOutcomeIsCountedFromThePicksAsTheyAreNow)
{
    // Five differences: LOCAL alone changed the first and the fourth, REMOTE alone
    // the third, both the second and the fifth.
    merge("a\nB\nc\nD1\ne\nf\ng\nh\ni\nJ\nk\nL1\nm\n", "a\nb\nc\nD2\ne\nF\ng\nh\ni\nj\nk\nL2\nm\n",
        "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n");
    ASSERT_EQ(sides(), "L-RL-");
    struct Step {
        const char* id;
        void (*step)(view::Comparison&);
        const char* sides;
        view::DiffIndex resolved, conflicts, undone;
    };
    const Step steps[] = {
        { "4.1 as the base left it", [](view::Comparison&) {}, "L-RL-", 3, 2, 0 },
        { "4.2 Unsel All", [](view::Comparison& c) { view::unselect_all(c); }, "-----", 0, 2, 3 },
        { "4.3 the first picked as the base did",
            [](view::Comparison& c) { view::pick_part(c, Pane::Left, 0, view::PartKind::OwnLines); }, "L----", 1, 2,
            2 },
        { "4.4 the fourth too",
            [](view::Comparison& c) { view::pick_part(c, Pane::Left, 3, view::PartKind::OwnLines); }, "L--L-", 2, 2,
            1 },
        { "4.5 Pick Right", [](view::Comparison& c) { view::pick_all(c, Pane::Right); }, "LRRLR", 3, 0, 0 },
        { "4.6 the first the other way",
            [](view::Comparison& c) { view::pick_part(c, Pane::Right, 0, view::PartKind::OwnLines); }, "RRRLR", 2, 0,
            0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        step.step(comparison);
        EXPECT_EQ(sides(), step.sides);
        view::BaseOutcome outcome = view::base_outcome(comparison);
        EXPECT_TRUE(outcome.applied);
        EXPECT_EQ(outcome.resolved, step.resolved);
        EXPECT_EQ(outcome.conflicts, step.conflicts);
        EXPECT_EQ(outcome.undone, step.undone);
        EXPECT_EQ(view::unresolved_difference_count(comparison), step.conflicts + step.undone);
    }
    // A new Diff drops the verdicts with the tables: the base has not decided it,
    // and Write waits for the changes, as in any two-file merge.
    view::run_comparison(comparison, file1.path, file2.path);
    EXPECT_FALSE(view::base_outcome(comparison).applied);
    EXPECT_EQ(view::unresolved_difference_count(comparison), 5);
}

TEST_F(MergeSteps, ConflictWalkVisitsOnlyUndecidedDifferences)
{
    // Differences start on rows 1, 3 (two filler rows on the left), 8 and 10.
    merge("a\nB\nc\nd\ne\nf\nG\nh\nI\n", "a\nb\nc\nn1\nn2\nd\ne\nf\ng\nh\ni\n", nullptr);
    ASSERT_EQ(file1.own_lines->size(), 4);
    view::pick_part(comparison, Pane::Left, 1, view::PartKind::Fillers);
    view::pick_part(comparison, Pane::Right, 2, view::PartKind::OwnLines);
    struct Step {
        view::Direction direction;
        view::LineNumber top_row; // afterwards
    };
    const Step steps[] = {
        { view::Direction::Next, 1 },
        { view::Direction::Next, 10 },
        { view::Direction::Next, 10 },
        { view::Direction::Prev, 1 },
        { view::Direction::Prev, 1 },
    };
    for (const Step& step : steps) {
        view::go_to_conflict(comparison, step.direction);
        EXPECT_EQ(comparison.top_row, step.top_row);
        EXPECT_EQ(comparison.shared_top_row, step.top_row);
    }
    // Next still visits every difference.
    view::go_to_difference(comparison, view::Direction::Next);
    EXPECT_EQ(comparison.top_row, 3);
}

TEST_F(MergeSteps, ConflictWalkStopsAtAChangeWhoseOnlyPickIsAFillerRow)
{
    // One change, 2c2,3: File 1's side has a filler row, and picking it writes
    // nothing of the change, so Write waits for it and the walk must stop there.
    merge("a\nB\nc\n", "a\nb1\nb2\nc\n", nullptr);
    ASSERT_EQ(file1.own_lines->size(), 1);
    view::pick_part(comparison, Pane::Left, 0, view::PartKind::Fillers);
    ASSERT_TRUE(view::difference_decided(comparison, 0));
    ASSERT_EQ(view::unresolved_difference_count(comparison), 1);
    view::go_to_conflict(comparison, view::Direction::Next);
    EXPECT_EQ(comparison.top_row, 1);
}

TEST_F(MergeSteps, PickBothKeepsLeftThenRightAndLeavesDecidedDifferences)
{
    // A change (2c2,3), an addition on the right (4a6) and a change (6c8).
    merge("a\nb\nc\nd\ne\nf\n", "a\nX\nY\nc\nd\nadded\ne\nF\n", nullptr);
    ASSERT_EQ(sides(), "---");
    view::pick_part(comparison, Pane::Left, 2, view::PartKind::OwnLines);
    view::pick_both_all(comparison);
    EXPECT_EQ(sides(), "BBL");
    EXPECT_EQ(picks(), "101 110 110 000") << "only parts that exist are picked";
    EXPECT_EQ(merged_text(view::MergedLineEnds::CrLf), "a\r\nb\r\nX\r\nY\r\nc\r\nd\r\nadded\r\ne\r\nf\r\n");
    view::unselect_all(comparison);
    EXPECT_EQ(sides(), "---");

    // A Shift+click's pick: that difference alone, from either pane's rows.
    view::pick_both_at_row(comparison, Pane::Right, 2); // Y
    EXPECT_EQ(sides(), "B--");
    view::pick_both_at_row(comparison, Pane::Left, 5); // the filler row facing "added"
    EXPECT_EQ(sides(), "BB-");
    view::pick_both_at_row(comparison, Pane::Left, 0); // a common line
    EXPECT_EQ(sides(), "BB-");
}

TEST_F(MergeSteps, EveryLoadRecordsTheLineEndOfItsBytes)
{
    struct Row {
        const char* id;
        const char* bytes;
        std::optional<view::LineEnd> end;
    };
    const Row rows[] = {
        { "2.1 LF", "a\nb\n", view::LineEnd::Lf },
        { "2.2 CR LF", "a\r\nb\r\n", view::LineEnd::CrLf },
        { "2.3 mixed, CR LF the most", "a\r\nb\r\nc\n", view::LineEnd::CrLf },
        { "2.4 empty", "", std::nullopt },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        view::install_file(comparison, Pane::Left, dir.write("file.txt", row.bytes));
        ASSERT_TRUE(file1.lines);
        EXPECT_EQ(file1.lines->line_end(), row.end);
    }
}

} // namespace
