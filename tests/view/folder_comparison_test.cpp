// SPDX-License-Identifier: MIT
// The folder comparison: the rows and states of small trees against the real
// engine, the exclusions, a folder facing a file, unreadable entries (in a child
// without privileges when the tests run as root), and the worker thread's
// incremental delivery, cancel and engine-report routing.
#include "view/folders/folder_comparison.h"
#include "view/folders/folder_scan.h"

#include "engine/between_runs.h"
#include "engine/directory.h"
#include "engine/engine.h"
#include "engine/run_state.h"

#include "alert_recorder.h"
#include "temp_dir.h"
#include "unprivileged_child.h"
#include "view_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

using namespace view;

namespace {

const char* state_word(RowState state)
{
    switch (state) {
    case RowState::OnlyLeft: return "only-left";
    case RowState::OnlyRight: return "only-right";
    case RowState::Identical: return "identical";
    case RowState::Differing: return "differing";
    case RowState::BinaryDiffering: return "binary";
    case RowState::Unreadable: return "unreadable";
    case RowState::FileAndFolder: return "file-and-folder";
    case RowState::Folder: return "folder";
    }
    return "?";
}

/// "DEPTH PATH STATE", and " (SIDE: REASON)" for a row with a reason, " (listed as
/// PATH)" for folders listed before.
std::vector<std::string> describe(const std::vector<FolderRow>& rows)
{
    std::vector<std::string> lines;
    for (const FolderRow& row : rows) {
        std::string line = std::to_string(row.depth) + " " + row.path + " " + state_word(row.state);
        if (!row.reason.empty())
            line += std::string(" (")
                + (row.reason_side == Side::Left         ? "left"
                        : row.reason_side == Side::Right ? "right"
                                                         : "none")
                + ": " + row.reason + ")";
        if (!row.listed_as.empty())
            line += " (listed as " + row.listed_as + ")";
        lines.push_back(line);
    }
    return lines;
}

/// Makes the entries of a case under root: "L/..." and "R/..." name the two
/// folders; a path ending in "/" is a folder, "a -> b" a symbolic link.
void build(const ScopedTempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::filesystem::create_directories(dir.at("L"));
    std::filesystem::create_directories(dir.at("R"));
    for (const auto& [path, content] : entries) {
        if (path.ends_with('/')) {
            std::filesystem::create_directories(dir.at(path));
            continue;
        }
        if (auto arrow = path.find(" -> "); arrow != std::string::npos) {
            std::filesystem::path link = dir.at(path.substr(0, arrow));
            std::filesystem::create_directories(link.parent_path());
            std::filesystem::create_symlink(path.substr(arrow + 4), link);
            continue;
        }
        write_file(dir.at(path), content);
    }
}

// The options come last and have a default, so most cases can leave them out. { { "*.o" } } sets
// the exclusions alone, and { {}, true } leaves these empty and sets the option behind -w.
struct FolderCase {
    const char* id;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> expected;
    FolderOptions options = {};
};

} // namespace

TEST(FolderComparison, StatesOfEveryKindOfName)
{
    const std::string binary_a("a\0b\n", 4);
    const std::string binary_b("a\0c\n", 4);
    const FolderCase cases[] = {
        { "1.1 only left", { { "L/a", "x\n" } }, { "0 a only-left" } },
        { "1.2 only right", { { "R/a", "x\n" } }, { "0 a only-right" } },
        { "1.3 identical", { { "L/a", "x\n" }, { "R/a", "x\n" } }, { "0 a identical" } },
        { "1.4 differing", { { "L/a", "x\n" }, { "R/a", "y\n" } }, { "0 a differing" } },
        { "1.5 binary and differing", { { "L/a", binary_a }, { "R/a", binary_b } }, { "0 a binary" } },
        { "1.6 binary on one side only", { { "L/a", "x\n" }, { "R/a", binary_b } }, { "0 a binary" } },
        { "1.7 binary and identical", { { "L/a", binary_a }, { "R/a", binary_a } }, { "0 a identical" } },
        { "1.8 empty files", { { "L/a", "" }, { "R/a", "" } }, { "0 a identical" } },
        { "1.9 missing final newline differs", { { "L/a", "x" }, { "R/a", "x\n" } }, { "0 a differing" } },
        { "2.1 empty folders", {}, {} },
        { "2.2 empty common subfolder", { { "L/e/", "" }, { "R/e/", "" } }, { "0 e folder" } },
        { "2.3 file facing a folder", { { "L/x", "1\n" }, { "R/x/", "" }, { "R/x/y", "2\n" } },
            { "0 x file-and-folder", "1 x/y only-right" } },
        { "2.4 one-sided folder lists its entries",
            { { "L/d/", "" }, { "L/d/a", "1\n" }, { "L/d/s/", "" }, { "L/d/s/b", "2\n" } },
            { "0 d only-left", "1 d/a only-left", "1 d/s only-left", "2 d/s/b only-left" } },
        { "2.5 nested folders in list order",
            { { "L/d/a", "1\n" }, { "R/d/a", "1\n" }, { "L/d/b", "1\n" }, { "R/d/b", "2\n" }, { "L/e", "1\n" },
                { "R/e", "1\n" }, { "R/d/c/z", "3\n" } },
            { "0 d folder", "1 d/a identical", "1 d/b differing", "1 d/c only-right", "2 d/c/z only-right",
                "0 e identical" } },
        { "3.1 names sort as unsigned bytes",
            { { "L/a", "1\n" }, { "R/B", "1\n" }, { "L/Z", "1\n" }, { "R/\xc3\xa9", "1\n" }, { "L/_", "1\n" },
                { "R/a.b", "1\n" }, { "L/a-b", "1\n" } },
            { "0 B only-right", "0 Z only-left", "0 _ only-left", "0 a only-left", "0 a-b only-left",
                "0 a.b only-right", "0 \xc3\xa9 only-right" } },
        { "4.1 link to a file is the file", { { "L/a", "x\n" }, { "R/t", "x\n" }, { "R/a -> t", "" } },
            { "0 a identical", "0 t only-right" } },
        { "4.2 dangling links on both sides", { { "L/a -> nowhere", "" }, { "R/a -> nowhere", "" } },
            { "0 a unreadable (left: No such file or directory)" } },
        { "4.3 dangling link on one side is never opened", { { "L/a -> nowhere", "" } }, { "0 a only-left" } },
        { "4.4 link to an ancestor folder ends the walk",
            { { "L/s/", "" }, { "R/s/", "" }, { "L/s/up -> ..", "" }, { "R/s/up -> ..", "" } },
            { "0 s folder", "1 s/up unreadable (left: Too many levels of symbolic links)" } },
        { "5.1 -x leaves names out at every level",
            { { "L/a.o", "1\n" }, { "R/a.o", "2\n" }, { "L/b.o", "1\n" }, { "L/d/c.o", "1\n" }, { "R/d/", "" },
                { "L/keep", "1\n" }, { "R/keep", "1\n" } },
            { "0 d folder", "0 keep identical" }, { { "*.o" } } },
        { "5.2 patterns are tried in turn",
            { { "L/x", "1\n" }, { "L/build/", "" }, { "L/build/y", "1\n" }, { "R/z", "1\n" } }, { "0 z only-right" },
            { { "build", "x" } } },
        { "5.3 a pattern matches the whole name", { { "L/ab", "1\n" }, { "R/ab", "2\n" } }, { "0 ab differing" },
            { { "a" } } },
        { "5.4 -w passes to the engine", { { "L/a", "x y\n" }, { "R/a", "x  y \n" } }, { "0 a identical" },
            { {}, true } },
    };
    for (const FolderCase& row : cases) {
        SCOPED_TRACE(row.id);
        ScopedTempDir dir;
        build(dir, row.entries);
        FolderOutcome outcome;
        auto rows = scan_folders(dir.at("L"), dir.at("R"), row.options, &outcome);
        EXPECT_EQ(outcome.kind, FolderOutcome::Kind::Complete);
        EXPECT_EQ(describe(rows), row.expected);
    }
}

TEST(FolderComparison, EachFolderIsListedOnceHoweverManyLinksReachIt)
{
    // Given folders that each hold two links to the next, we should list each real
    // folder (each pair of them) once, at the first row that reaches it, and give
    // every later row for it the path of that first listing instead of its entries.
    // A pair is the two folders together: the same left folder facing another right
    // folder, or facing nothing, is another pair and is listed again.
    const std::vector<std::pair<std::string, std::string>> chain = { { "L/a/x -> ../b", "" }, { "L/a/y -> ../b", "" },
        { "L/b/x -> ../c", "" }, { "L/b/y -> ../c", "" }, { "L/c/f", "1\n" } };
    auto mirrored = chain;
    for (const auto& [path, content] : chain)
        mirrored.push_back({ "R" + path.substr(1), content });
    const FolderCase cases[] = {
        { "8.1 the same links on both sides", mirrored,
            { "0 a folder", "1 a/x folder", "2 a/x/x folder", "3 a/x/x/f identical", "2 a/x/y folder (listed as a/x/x)",
                "1 a/y folder (listed as a/x)", "0 b folder (listed as a/x)", "0 c folder (listed as a/x/x)" } },
        { "8.2 links on the left only", chain,
            { "0 a only-left", "1 a/x only-left", "2 a/x/x only-left", "3 a/x/x/f only-left",
                "2 a/x/y only-left (listed as a/x/x)", "1 a/y only-left (listed as a/x)",
                "0 b only-left (listed as a/x)", "0 c only-left (listed as a/x/x)" } },
        { "8.3 one left folder against two right folders",
            { { "L/p/f", "1\n" }, { "L/q -> p", "" }, { "R/p/f", "1\n" }, { "R/q/f", "2\n" } },
            { "0 p folder", "1 p/f identical", "0 q folder", "1 q/f differing" } },
        { "8.4 a pair and its left folder alone", { { "L/p/f", "1\n" }, { "L/q -> p", "" }, { "R/p/f", "1\n" } },
            { "0 p folder", "1 p/f identical", "0 q only-left", "1 q/f only-left" } },
        { "8.5 a folder facing a file lists its folder once",
            { { "L/p/f", "1\n" }, { "L/q -> p", "" }, { "R/p", "1\n" }, { "R/q", "1\n" } },
            { "0 p file-and-folder", "1 p/f only-left", "0 q file-and-folder (listed as p)" } },
    };
    for (const FolderCase& row : cases) {
        SCOPED_TRACE(row.id);
        ScopedTempDir dir;
        build(dir, row.entries);
        ASSERT_EQ(describe(scan_folders(dir.at("L"), dir.at("R"), {})), row.expected);
    }

    // 22 such folders on both sides: 2^22 paths, 3 rows a folder.
    constexpr int FOLDERS = 22;
    ScopedTempDir dir;
    std::vector<std::pair<std::string, std::string>> entries;
    auto name = [](int i) { return "n" + std::to_string(100 + i); };
    for (const char* side : { "L/", "R/" }) {
        for (int i = 0; i + 1 < FOLDERS; ++i) {
            for (const char* link : { "/x -> ../", "/y -> ../" })
                entries.push_back({ side + name(i) + link + name(i + 1), "" });
        }
        entries.push_back({ side + name(FOLDERS - 1) + "/", "" });
    }
    build(dir, entries);
    FolderOutcome outcome;
    auto rows = scan_folders(dir.at("L"), dir.at("R"), {}, &outcome);
    EXPECT_EQ(outcome.kind, FolderOutcome::Kind::Complete);
    EXPECT_EQ(rows.size(), std::size_t(3 * FOLDERS - 2));
    auto listed_once = std::count_if(rows.begin(), rows.end(), [](const FolderRow& r) { return r.listed_as.empty(); });
    EXPECT_EQ(listed_once, FOLDERS);
}

TEST(FolderComparison, PipeFacingAFileIsNotOpened)
{
    ScopedTempDir dir;
    build(dir, { { "R/p", "x\n" } });
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here,
    // so a scan that opened it would hang. The pipe is made after build, which creates the folder
    // L.
    ASSERT_EQ(::mkfifo(dir.at("L/p").c_str(), 0644), 0);
    EXPECT_EQ(describe(scan_folders(dir.at("L"), dir.at("R"), {})),
        std::vector<std::string> { "0 p unreadable (left: not a regular file)" });
}

TEST(FolderComparison, ExclusionFileHoldsOnePatternPerLine)
{
    ScopedTempDir dir;
    build(dir, { { "L/a.o", "1\n" }, { "L/b.tmp", "1\n" }, { "L/c", "1\n" }, { "R/c", "1\n" }, { "R/core", "1\n" } });
    // A last line without a newline counts; an empty line matches no name.
    write_file(dir.at("patterns"), "*.o\n\n*.tmp\ncore");
    FolderOptions options;
    ASSERT_EQ(engine::read_exclusion_file(dir.at("patterns").c_str(), options.exclusions).error, 0);
    EXPECT_EQ(options.exclusions, (std::vector<std::string> { "*.o", "", "*.tmp", "core" }));
    EXPECT_EQ(describe(scan_folders(dir.at("L"), dir.at("R"), options)), std::vector<std::string> { "0 c identical" });

    std::vector<std::string> untouched { "kept" };
    EXPECT_EQ(engine::read_exclusion_file(dir.at("missing").c_str(), untouched).error, ENOENT);
    EXPECT_EQ(untouched, std::vector<std::string> { "kept" });
}

TEST(FolderComparison, FolderAndFileCompareTheEntryOfTheSameName)
{
    // Given a folder and a file, we should compare the file with the folder's entry
    // of its base name, on either side, as the engine does.
    ScopedTempDir dir;
    build(dir,
        { { "L/f.txt", "1\n" }, { "L/same", "s\n" }, { "L/sub/", "" }, { "other/f.txt", "2\n" },
            { "other/same", "s\n" }, { "other/sub", "x\n" }, { "other/gone", "x\n" } });
    struct {
        const char* id;
        std::string left, right;
        std::vector<std::string> expected;
    } cases[] = {
        { "folder left", dir.at("L"), dir.at("other/f.txt"), { "0 f.txt differing" } },
        { "folder right", dir.at("other/same"), dir.at("L"), { "0 same identical" } },
        { "folder ending in a slash", dir.at("L") + "/", dir.at("other/same"), { "0 same identical" } },
        { "entry is a folder", dir.at("L"), dir.at("other/sub"), { "0 sub file-and-folder" } },
        { "no such entry", dir.at("L"), dir.at("other/gone"),
            { "0 gone unreadable (left: No such file or directory)" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(describe(scan_folders(row.left, row.right, {})), row.expected);
    }
}

TEST(FolderComparison, MissingTopOperandFailsTheWholeComparison)
{
    ScopedTempDir dir;
    build(dir, { { "L/a", "1\n" } });
    FolderOutcome outcome;
    auto rows = scan_folders(dir.at("L"), dir.at("nothing"), {}, &outcome);
    // A missing operand gives no rows; the path and reason are in the outcome instead. This
    // differs from a missing entry inside an existing folder, which gets a row of its own.
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(outcome.kind, FolderOutcome::Kind::Failed);
    EXPECT_EQ(outcome.path, dir.at("nothing"));
    EXPECT_EQ(outcome.reason, "No such file or directory");
}

TEST(FolderComparison, UnreadableEntriesGiveTheirReasonAndTheWalkGoesOn)
{
    ScopedTempDir dir;
    open_up_for_unprivileged(dir.path());
    build(dir,
        { { "L/a", "1\n" }, { "R/a", "1\n" }, { "L/locked", "1\n" }, { "R/locked", "1\n" }, { "L/sealed/", "" },
            { "R/sealed/", "" }, { "R/sealed/in", "1\n" }, { "L/z", "1\n" }, { "R/z", "2\n" }, { "L/lone/", "" },
            { "L/lone/in", "1\n" } });
    ::chmod(dir.at("R/locked").c_str(), 0);
    ::chmod(dir.at("R/sealed").c_str(), 0);
    ::chmod(dir.at("L/lone").c_str(), 0);
    std::string report = report_of_unprivileged_child([&] {
        std::string lines;
        for (const std::string& line : describe(scan_folders(dir.at("L"), dir.at("R"), {})))
            lines += line + "\n";
        return lines;
    });
    EXPECT_EQ(report,
        "0 a identical\n"
        "0 locked unreadable (right: Permission denied)\n"
        "0 lone unreadable (left: Permission denied)\n"
        "0 sealed unreadable (right: Permission denied)\n"
        "0 z differing\n");
}

namespace {

/// A flat tree pair of count files, every seventh one differing.
void build_flat(const ScopedTempDir& dir, int count)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < count; ++i) {
        // Starting at 1000 gives all names the same length, so their byte order is also their
        // number order. With 200 files, 0, 7 and so on up to 196 differ, which makes 29 pairs.
        std::string name = "f" + std::to_string(1000 + i);
        entries.push_back({ "L/" + name, "line\n" });
        entries.push_back({ "R/" + name, i % 7 == 0 ? "other\n" : "line\n" });
    }
    build(dir, entries);
}

/// Holds the scan's worker in its first notification until released.
struct Gate {
    // Guards the two fields below. The same condition variable serves both directions: the worker
    // signals that it has arrived, the test that it may go on.
    std::mutex mutex;
    std::condition_variable changed;
    int notifications = 0;
    bool open = false;

    // Runs on the worker's thread as the scan's notification. The wait gives up the mutex while it
    // blocks, so the test can look at the count and open the gate. Once open, the gate stays open
    // and later calls return without waiting.
    void notified()
    {
        std::unique_lock lock(mutex);
        ++notifications;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    // Checks the count instead of relying on the signal, so it also returns when the worker got
    // there before the test began to wait.
    void wait_for_first()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return notifications > 0; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

} // namespace

TEST(FolderScan, RowsArriveWhileTheWalkGoesOnAndAddUpToTheFullList)
{
    ScopedTempDir dir;
    build_flat(dir, 200);
    auto full = scan_folders(dir.at("L"), dir.at("R"), {});
    ASSERT_EQ(full.size(), 200u);

    // Declared before the scan, and so destroyed after it, because the scan's notification refers
    // to it.
    Gate gate;
    FolderScan scan(dir.at("L"), dir.at("R"), {}, [&] { gate.notified(); });
    gate.wait_for_first();
    std::vector<FolderRow> taken;
    auto progress = scan.take_rows(taken);
    EXPECT_FALSE(progress.finished);
    // The worker is held in its first notification, so exactly one row has been queued and the
    // walk can't have finished.
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(progress.rows_found, 1u);
    gate.release();
    // take_rows appends, so the rows gather in taken over the calls. The call that reports
    // finished has to hand over the last rows as well, or taken would fall short of the full list.
    while (!progress.finished)
        progress = scan.take_rows(taken);
    EXPECT_EQ(progress.outcome.kind, FolderOutcome::Kind::Complete);
    EXPECT_EQ(progress.rows_found, 200u);
    // Every name is a file on both sides, so there are as many compared files as rows.
    EXPECT_EQ(progress.files_compared, 200u);
    EXPECT_EQ(taken, full);
}

TEST(FolderScan, CancelStopsAtOnceWithAPrefixOfTheList)
{
    ScopedTempDir dir;
    build_flat(dir, 200);
    auto full = scan_folders(dir.at("L"), dir.at("R"), {});

    // The first pass fixes the moment of the cancel and so the number of rows. The second lets the
    // worker run, so the cancel may come at any point, even after the last row.
    for (bool hold : { true, false }) {
        SCOPED_TRACE(hold ? "cancelled while the worker is held" : "cancelled while it runs");
        Gate gate;
        // With the gate already open, the notification never holds the worker.
        if (!hold)
            gate.release();
        FolderScan scan(dir.at("L"), dir.at("R"), {}, [&] { gate.notified(); });
        std::size_t queued;
        if (hold) {
            gate.wait_for_first();
            // cancel returns how many rows are queued at that moment, and these are all the rows
            // that will be delivered. The gate is opened only afterwards, so the worker finds the
            // cancel when it goes on; it has to be opened before wait, which would otherwise block
            // for good.
            queued = scan.cancel();
            EXPECT_EQ(queued, 1u);
            gate.release();
        } else {
            queued = scan.cancel();
        }
        scan.wait();
        std::vector<FolderRow> taken;
        auto progress = scan.take_rows(taken);
        EXPECT_TRUE(progress.finished);
        ASSERT_EQ(taken.size(), queued);
        EXPECT_TRUE(std::equal(taken.begin(), taken.end(), full.begin()));
        // If every row was already queued, the walk may have ended before the cancel, so the
        // outcome is checked only for a shorter list.
        if (queued < full.size()) {
            EXPECT_EQ(progress.outcome.kind, FolderOutcome::Kind::Cancelled);
        }
    }
}

namespace {

// An engine that holds every pair whose right file is named "long" until its run is
// cancelled (a large pair, as long as the test decides), and compares the rest.
struct LongPair {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false; // the long pair's run has begun
    bool saw_cancel = false; // it ended because its run was cancelled
};
// The engine entry takes nothing but argc and argv, so the test and the engine on the worker's
// thread share their state through this object.
LongPair long_pair;

engine::RunReport long_pair_engine(int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    if (!std::string_view(argv[argc - 1]).ends_with("/long"))
        return engine::run_engine(argc, argv, session, hooks);
    const std::atomic<bool>* cancel = hooks.cancel_request;
    std::unique_lock lock(long_pair.mutex);
    long_pair.entered = true;
    long_pair.changed.notify_all();
    // Gives up in the end, so that a run nobody can cancel fails the test instead of hanging it.
    for (int waited = 0; waited < 20000; ++waited) {
        if (cancel && cancel->load()) {
            long_pair.saw_cancel = true;
            return { engine::RESULT_CANCELLED };
        }
        long_pair.changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    return { engine::RESULT_DIFFERENT };
}

} // namespace

TEST(FolderScan, CancelStopsTheEngineInTheMiddleOfAPair)
{
    // Given a scan whose engine is busy with a long pair, a cancel should stop that
    // run and end the scan, leaving the pair's row out as every row after a cancel.
    ScopedTempDir dir;
    build(dir,
        { { "L/a", "1\n" }, { "R/a", "1\n" }, { "L/long", "1\n" }, { "R/long", "2\n" }, { "L/z", "1\n" },
            { "R/z", "2\n" } });
    FolderOptions options;
    options.engine_entry = long_pair_engine;
    long_pair.entered = long_pair.saw_cancel = false;
    FolderScan scan(dir.at("L"), dir.at("R"), options);
    {
        std::unique_lock lock(long_pair.mutex);
        long_pair.changed.wait(lock, [] { return long_pair.entered; });
    }
    EXPECT_EQ(scan.cancel(), 1u);
    scan.wait();
    EXPECT_TRUE(long_pair.saw_cancel) << "the pair's run never saw the cancel";
    std::vector<FolderRow> taken;
    auto progress = scan.take_rows(taken);
    EXPECT_TRUE(progress.finished);
    EXPECT_EQ(progress.outcome.kind, FolderOutcome::Kind::Cancelled);
    EXPECT_EQ(describe(taken), std::vector<std::string> { "0 a identical" });

    // The real engine, left alone, gives the pair its verdict.
    options.engine_entry = nullptr;
    EXPECT_EQ(describe(scan_folders(dir.at("L"), dir.at("R"), options)),
        (std::vector<std::string> { "0 a identical", "0 long differing", "0 z differing" }));
}

TEST(FolderScan, ScansAtOnceTakeTurnsAtTheEngine)
{
    ScopedTempDir dir;
    build_flat(dir, 150);
    auto full = scan_folders(dir.at("L"), dir.at("R"), {});
    std::vector<FolderRow> taken[3];
    {
        FolderScan first(dir.at("L"), dir.at("R"), {});
        // This one has its sides swapped. Every name is on both sides, so each row should have the
        // same state as in the full list; mixed-up engine runs would show as a wrong state.
        FolderScan second(dir.at("R"), dir.at("L"), {});
        FolderScan third(dir.at("L"), dir.at("R"), {});
        // Each scan is waited for before its rows are taken, so one call to take_rows is enough to
        // get the whole list.
        first.wait();
        second.wait();
        third.wait();
        first.take_rows(taken[0]);
        second.take_rows(taken[1]);
        third.take_rows(taken[2]);
    }
    EXPECT_EQ(taken[0], full);
    EXPECT_EQ(taken[2], full);
    ASSERT_EQ(taken[1].size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i)
        EXPECT_EQ(taken[1][i].state, full[i].state) << full[i].path;
}

TEST(FolderScan, EngineReportOnTheWorkerBecomesTheRowsReason)
{
    // Given an engine that runs out of memory, we should see its report as the
    // row's reason, never in the error box (which the worker must not touch), and
    // the window thread's own reports should still reach the box.
    ScopedTempDir dir;
    build(dir, { { "L/a", "1\n" }, { "R/a", "2\n" }, { "L/b", "1\n" } });
    AlertRecorder alerts;
    FolderOptions options;
    options.engine_entry = [](int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks) {
        engine::RunHooks starved = hooks;
        starved.allocation_budget = 0;
        return engine::run_engine(argc, argv, session, starved);
    };
    auto rows = scan_folders(dir.at("L"), dir.at("R"), options);
    EXPECT_EQ(describe(rows),
        (std::vector<std::string> { "0 a unreadable (none: virtual memory exhausted)", "0 b only-left" }));
    EXPECT_TRUE(alerts.texts().empty());
    show_alert("after", ALERT_ERROR);
    EXPECT_EQ(alerts.texts(), std::vector<std::string> { "after" });
}

TEST(FolderComparison, ADiffsTextFlagNeverReachesTheScan)
{
    // Given a binary pair that differs only in a blank, compared with -w, a scan
    // should call it binary and differing by the engine's own rule, before and
    // after a Diff (which passes -a) has run in the process: the Diff's text flag
    // stays in its comparison's session.
    ScopedTempDir dir;
    build(dir, { { "L/bin", std::string("a\0 b\n", 5) }, { "R/bin", std::string("a\0b\n", 4) } });
    FolderOptions options;
    options.ignore_all_space = true;
    const std::vector<std::string> binary { "0 bin binary" };
    EXPECT_EQ(describe(scan_folders(dir.at("L"), dir.at("R"), options)), binary);

    RunTemporaryDirectory tmp;
    Comparison comparison;
    ASSERT_EQ(install_file(comparison, Pane::Left, dir.at("L/bin")), LoadResult::Loaded);
    ASSERT_EQ(install_file(comparison, Pane::Right, dir.at("R/bin")), LoadResult::Loaded);
    ASSERT_EQ(run_comparison(comparison, dir.at("L/bin"), dir.at("R/bin")), RunResult::Compared);
    EXPECT_EQ(describe(scan_folders(dir.at("L"), dir.at("R"), options)), binary);
}

TEST(FolderComparison, VerdictOfFlatTreesAgreesWithTheEnginesDirectoryComparison)
{
    // Given two flat folders, the engine's own directory comparison gives 0 when
    // every name is identical, 2 when one cannot be read, else 1; the rows' states
    // must tell the same, on generated trees with every kind of name.
    std::mt19937 random(16);
    const std::string contents[] = { "a\n", "b\n", std::string("\0x\n", 3), "" };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ScopedTempDir dir;
        std::vector<std::pair<std::string, std::string>> entries;
        int names = int(random() % 5);
        for (int i = 0; i < names; ++i) {
            std::string name = std::string(1, "aBz_\xe9"[random() % 5]) + std::to_string(i);
            for (const char* side : { "L/", "R/" }) {
                switch (random() % 6) {
                case 0: break; // absent on this side
                case 1: entries.push_back({ side + name + "/", "" }); break;
                default: entries.push_back({ side + name, contents[random() % 4] });
                }
            }
        }
        build(dir, entries);
        int worst = 0;
        for (const FolderRow& row : scan_folders(dir.at("L"), dir.at("R"), {})) {
            if (row.depth > 0)
                continue; // the engine does not descend
            bool same = row.state == RowState::Identical || row.state == RowState::Folder;
            worst = std::max(worst, row.state == RowState::Unreadable ? 2 : same ? 0 : 1);
        }
        std::vector<std::string> arguments { "diff", "-o", "/dev/null", dir.at("L"), dir.at("R") };
        std::vector<char*> vector;
        for (auto& argument : arguments)
            vector.push_back(argument.data());
        vector.push_back(nullptr);
        engine::BetweenRuns session;
        EXPECT_EQ(engine::run_engine(int(arguments.size()), vector.data(), session).result, worst);
    }
}
