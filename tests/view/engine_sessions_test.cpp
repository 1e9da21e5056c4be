// SPDX-License-Identifier: MIT
// Engine sessions: the callers of the engine (two comparisons, a folder scan) run it
// at the same time, each in a session of its own, and get what each gets alone. The
// sanitizer build for threads (scripts/test --thread) runs these tests too.
#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/folders/folder_scan.h"
#include "view/running/diff_run.h"
#include "view_fixture.h"

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

using namespace view;

namespace {

// Lines of each compared file: enough for the three callers' runs to overlap, few
// enough for the thread sanitizer's build.
constexpr int LINES = 4000;

std::string numbered_text(int lines, int changed_every, const std::string& word)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += (changed_every > 0 && i % changed_every == 0 ? word : std::string("line")) + " " + std::to_string(i);
        text += '\n';
    }
    return text;
}

// Holds the first run of each of the three callers until all three are inside the
// engine entry at once; a run left waiting gives up after a while, so that callers
// that take turns fail the test instead of hanging it.
struct Meeting {
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0; // runs inside the entry and waiting now
    bool met = false; // CALLERS runs were waiting at once
};
Meeting meeting;
constexpr int CALLERS = 3;

engine::RunReport meeting_entry(int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    {
        std::unique_lock lock(meeting.mutex);
        if (!meeting.met && ++meeting.waiting == CALLERS) {
            meeting.met = true;
            meeting.changed.notify_all();
        }
        meeting.changed.wait_for(lock, std::chrono::seconds(10), [] { return meeting.met; });
        if (!meeting.met)
            --meeting.waiting; // gave up: the others never came while this one waited
    }
    return engine::run_engine(argc, argv, session, hooks);
}

class EngineSessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        meeting.waiting = 0;
        meeting.met = false;
        for (int i = 0; i < 2; ++i) {
            std::string left = dir.write("pair" + std::to_string(i) + "/left", numbered_text(LINES, 0, ""));
            std::string right
                = dir.write("pair" + std::to_string(i) + "/right", numbered_text(LINES, 37 + 20 * i, "changed"));
            ASSERT_EQ(install_file(comparisons[i], Pane::Left, left), LoadResult::Loaded);
            ASSERT_EQ(install_file(comparisons[i], Pane::Right, right), LoadResult::Loaded);
        }
        comparisons[1].compress_spaces_on = CompressSpaces::On;
        for (int i = 0; i < 6; ++i) {
            std::string name = "f" + std::to_string(i);
            dir.write("L/" + name, numbered_text(LINES / 4, 0, ""));
            dir.write("R/" + name, numbered_text(LINES / 4, i % 2 == 0 ? 0 : 11, "other"));
        }
        dir.write("L/bin", std::string("a\0 b\n", 5));
        dir.write("R/bin", std::string("a\0b\n", 4));
        options.ignore_all_space = true;
    }

    /// The tables a Diff of comparison i installs, run alone.
    std::optional<DiffTableSet> tables_alone(int i)
    {
        EngineReading reading = read_comparison(comparisons[i], comparisons[i].file1.path, comparisons[i].file2.path);
        EXPECT_TRUE(reading.read);
        return reading.tables;
    }

    ScopedTempDir dir; // made before TMP names tmp
    RunTemporaryDirectory tmp;
    AlertRecorder alerts;
    Comparison comparisons[2];
    FolderOptions options;
};

} // namespace

TEST_F(EngineSessions, TwoComparisonsAndAFolderScanRunTheEngineAtOnce)
{
    // Given two comparisons' Diffs and a folder scan started together, all three
    // should be inside the engine at the same time (no caller waits for another's
    // run), and each should get what it gets alone: the Diffs their tables, the
    // scan its rows, its binary pair judged by the engine's own rule although the
    // Diffs ran with -a meanwhile.
    std::optional<DiffTableSet> expected[2] = { tables_alone(0), tables_alone(1) };
    ASSERT_TRUE(expected[0] && expected[1]);
    std::vector<FolderRow> expected_rows = scan_folders(dir.at("L"), dir.at("R"), options);

    for (Comparison& comparison : comparisons)
        comparison.set_engine_entry(meeting_entry);
    FolderOptions meeting_options = options;
    meeting_options.engine_entry = meeting_entry;
    std::unique_ptr<DiffRun> runs[2] = {
        DiffRun::start(comparisons[0], comparisons[0].file1.path, comparisons[0].file2.path, {},
            { Search::Exact, {}, OperandBytes::Loaded }),
        DiffRun::start(comparisons[1], comparisons[1].file1.path, comparisons[1].file2.path, {},
            { Search::Exact, {}, OperandBytes::OnDisk }),
    };
    ASSERT_TRUE(runs[0] && runs[1]);
    FolderScan scan(dir.at("L"), dir.at("R"), meeting_options);

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EngineReading reading = runs[i]->read_output();
        ASSERT_TRUE(reading.read && reading.tables);
        EXPECT_EQ(reading.tables->own1.records(), expected[i]->own1.records());
        EXPECT_EQ(reading.tables->fill1.records(), expected[i]->fill1.records());
        EXPECT_EQ(reading.tables->own2.records(), expected[i]->own2.records());
        EXPECT_EQ(reading.tables->fill2.records(), expected[i]->fill2.records());
    }
    scan.wait();
    std::vector<FolderRow> rows;
    ScanProgress progress = scan.take_rows(rows);
    EXPECT_EQ(progress.outcome.kind, FolderOutcome::Kind::Complete);
    EXPECT_EQ(rows, expected_rows);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().path, "bin");
    EXPECT_EQ(rows.front().state, RowState::BinaryDiffering);
    {
        std::lock_guard lock(meeting.mutex);
        EXPECT_TRUE(meeting.met) << "the callers' runs took turns";
    }
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST_F(EngineSessions, RunsOfOneComparisonCarryOverToEachOtherOnly)
{
    // Given a comparison whose runs name an exclusion and an output path (as a test
    // engine entry may), its next run should still see them, and a run of another
    // comparison should see neither.
    static std::vector<std::string> seen_exclusions[2];
    static std::string seen_output[2];
    struct Probe {
        static engine::RunReport entry(
            int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
        {
            int side = std::string(argv[argc - 1]).find("pair1") != std::string::npos ? 1 : 0;
            seen_exclusions[side] = session.exclusions;
            seen_output[side] = session.output_path;
            std::vector<char*> with_exclusion(argv, argv + argc);
            std::string option = "-x*.skip";
            with_exclusion.insert(with_exclusion.begin() + 1, option.data());
            with_exclusion.push_back(nullptr);
            return engine::run_engine(argc + 1, with_exclusion.data(), session, hooks);
        }
    };
    for (Comparison& comparison : comparisons)
        comparison.set_engine_entry(&Probe::entry);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(read_comparison(comparisons[0], comparisons[0].file1.path, comparisons[0].file2.path).read);
        EXPECT_EQ(seen_exclusions[0].size(), std::size_t(round)) << "each run of the comparison adds one";
        EXPECT_EQ(seen_output[0].empty(), round == 0);
    }
    EXPECT_TRUE(read_comparison(comparisons[1], comparisons[1].file1.path, comparisons[1].file2.path).read);
    EXPECT_TRUE(seen_exclusions[1].empty());
    EXPECT_TRUE(seen_output[1].empty());
}
