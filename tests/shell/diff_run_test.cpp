// SPDX-License-Identifier: MIT
// Diff with its engine on a worker thread: the window answers while the engine
// runs, a second Diff and the commands that would disturb the run do nothing,
// Cancel keeps the previous comparison whole, and a finished run installs the same
// tables a run on the window's thread would.
#include "shell_fixture.h"

#include "engine/between_runs.h"
#include "engine/engine.h"
#include "shell/caption.h"
#include "view/comparison/diff_table.h"
#include "view/merge/merge_steps.h"
#include "view/merge/realign.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace platform;
using platform::testing::FileDialogAnswers;

// An engine entry that holds the run until the test releases it or the run is
// cancelled: a long Diff whose length the test decides.
struct HeldEngine {
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0; // runs that reached the entry
    int passed = 0; // the first runs, which go straight through
    bool released = false;
    std::vector<std::thread::id> threads; // the thread each run came on
    std::vector<std::vector<std::string>> arguments; // each run's argument vector
};
HeldEngine held;

// Long enough for any check; a run held longer gives up, so that a window's thread
// waiting inside the engine fails the test instead of hanging it.
constexpr auto HOLD_LIMIT = std::chrono::seconds(20);

engine::RunReport held_engine(int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    const std::atomic<bool>* cancel = hooks.cancel_request;
    std::unique_lock lock(held.mutex);
    int number = ++held.entered;
    held.threads.push_back(std::this_thread::get_id());
    held.arguments.emplace_back(argv, argv + argc);
    held.changed.notify_all();
    auto limit = std::chrono::steady_clock::now() + HOLD_LIMIT;
    while (number > held.passed && !held.released && std::chrono::steady_clock::now() < limit) {
        if (cancel && cancel->load())
            return { engine::RESULT_CANCELLED };
        held.changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    lock.unlock();
    return engine::run_engine(argc, argv, session, hooks);
}

class DiffRun : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        reset_held(0);
        m_tmp = m_directory / "tmp";
        std::filesystem::create_directory(m_tmp);
        const char* previous = std::getenv("TMP");
        m_previous_tmp = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("TMP", m_tmp.c_str(), 1);
    }
    void TearDown() override
    {
        release();
        if (m_previous_tmp)
            setenv("TMP", m_previous_tmp->c_str(), 1);
        else
            unsetenv("TMP");
        ShellTest::TearDown();
    }

    /// Starts counting runs afresh; the first passed runs go straight through.
    void reset_held(int passed)
    {
        std::lock_guard lock(held.mutex);
        held.entered = 0;
        held.passed = passed;
        held.released = false;
        held.threads.clear();
        held.arguments.clear();
    }
    void release()
    {
        std::lock_guard lock(held.mutex);
        held.released = true;
        held.changed.notify_all();
    }
    int entered()
    {
        std::lock_guard lock(held.mutex);
        return held.entered;
    }

    /// Starts a held Diff and waits until the engine has been entered.
    void start_held_diff()
    {
        comparison().set_engine_entry(held_engine);
        platform::testing::key_click(main(), 'D', KEY_CONTROL);
        pump_until([&] { return entered() == 1; });
        ASSERT_TRUE(shell::diff_running(shell_state()));
    }

    /// Compress spaces from the menu, without waiting for a running Diff.
    void key_compress_spaces()
    {
        PostMessage(main(), WM_COMMAND, shell::CMD_COMPRESS_SPACES, 0);
        pump_once();
    }

    bool temporary_directory_empty() const { return std::filesystem::is_empty(m_tmp); }

    std::filesystem::path m_tmp;
    std::optional<std::string> m_previous_tmp;
};

TEST_F(DiffRun, CancelKeepsThePreviousComparisonWhileTheWindowAnswers)
{
    load_and_diff(numbered_lines(200, ""), numbered_lines(200, "changed "));
    ASSERT_TRUE(comparison().has_difference_tables());
    // Picks File 1's part of the first difference (line 4, row 3).
    click(shell_state().windows.pane1, { 5, 3 * shell_state().panes.pane1.row_height + 2 });
    ASSERT_EQ((*comparison().file1.own_lines)[0].picked, 1);
    key(VK_NEXT);
    auto tables = tables_of(comparison());
    auto top_row = comparison().top_row;
    ASSERT_GT(top_row, 0);
    std::string caption = GetWindowText(main());

    start_held_diff();

    // The window paints and scrolls the previous comparison meanwhile.
    expect_window_answers();

    // From the busy delay on the caption says so, with the way out.
    pump_until([&] { return GetWindowText(main()).find("comparing") != std::string::npos; });
    EXPECT_NE(GetWindowText(main()).find("Esc: cancel"), std::string::npos) << GetWindowText(main());

    // A second Diff, File 1, File 2 and Write do nothing while it runs.
    {
        FileDialogAnswers answers;
        for (int command : { shell::CMD_DIFF, shell::CMD_FILE1, shell::CMD_FILE2, shell::CMD_WRITE })
            PostMessage(main(), WM_COMMAND, static_cast<WPARAM>(command), 0);
        pump_once();
        EXPECT_TRUE(answers.requests().empty());
        EXPECT_EQ(entered(), 1);
    }

    platform::testing::key_click(main(), VK_ESCAPE);
    pump(); // until the engine has returned
    EXPECT_FALSE(shell::diff_running(shell_state()));
    EXPECT_EQ(tables_of(comparison()), tables);
    EXPECT_EQ(comparison().top_row, top_row);
    EXPECT_EQ(GetWindowText(main()), caption);
    EXPECT_TRUE(temporary_directory_empty());

    // Nothing is left over: the next Diff runs whole, and drops the picks as always.
    comparison().set_engine_entry(nullptr);
    key('D', KEY_CONTROL);
    EXPECT_NE(tables_of(comparison()), tables);
    EXPECT_TRUE(comparison().has_difference_tables());
}

TEST_F(DiffRun, FasterDiffIsOfferedLateAndReplacesTheExactRun)
{
    load(1, write_file("left.txt", numbered_lines(200, "")));
    load(2, write_file("right.txt", numbered_lines(200, "changed ")));
    auto caption = [&] { return GetWindowText(main()); };
    const std::string offer = "Ctrl+Shift+D: faster comparison";

    // Before its delay a running exact Diff says it is comparing, without the offer.
    shell_state().diff.faster_delay = std::chrono::hours(1);
    start_held_diff();
    ASSERT_FALSE(shell_state().diff.run->fast());
    pump_until([&] { return caption().find("comparing") != std::string::npos; });
    EXPECT_EQ(caption().find(offer), std::string::npos) << caption();
    // Once the run has taken the delay, the caption offers the faster comparison.
    shell_state().diff.faster_delay = std::chrono::milliseconds(0);
    pump_until([&] { return caption().find(offer) != std::string::npos; });

    // Ctrl+Shift+D cancels the exact run and starts the cost-limited one.
    platform::testing::key_click(main(), 'D', KEY_CONTROL | KEY_SHIFT);
    pump_until([&] { return entered() == 2; });
    ASSERT_TRUE(shell::diff_running(shell_state()));
    const auto& arguments = shell_state().diff.run->arguments();
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--fast"), arguments.end());
    // A faster run is not offered again, and pressing it again does nothing.
    pump_until([&] { return caption().find("comparing") != std::string::npos; });
    EXPECT_EQ(caption().find(offer), std::string::npos) << caption();
    platform::testing::key_click(main(), 'D', KEY_CONTROL | KEY_SHIFT);
    pump_once();
    EXPECT_EQ(entered(), 2);

    release();
    pump();
    EXPECT_FALSE(shell::diff_running(shell_state()));
    EXPECT_TRUE(comparison().has_difference_tables());
    EXPECT_NE(caption().find("differences - faster comparison"), std::string::npos) << caption();
    EXPECT_TRUE(temporary_directory_empty());

    // An exact Diff afterwards drops the mark.
    comparison().set_engine_entry(nullptr);
    key('D', KEY_CONTROL);
    EXPECT_EQ(caption().find("faster"), std::string::npos) << caption();
}

TEST_F(DiffRun, FinishedRunInstallsWhatARunOnTheWindowThreadWould)
{
    struct Case {
        const char* id;
        std::string left, right;
        bool compress;
    };
    const Case cases[] = {
        { "1.1 changes, adds and deletes", numbered_lines(300, ""), numbered_lines(290, "x ") + "tail\n", false },
        { "1.2 identical", "a\nb\n", "a\nb\n", false },
        { "1.3 Compress spaces realigns", "a\n\nb b\n", "a\nb  b\n\n", true },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        load(1, write_file("left.txt", row.left));
        load(2, write_file("right.txt", row.right));
        if ((comparison().compress_spaces_on == view::CompressSpaces::On) != row.compress)
            key_compress_spaces();
        view::Comparison reference;
        ASSERT_EQ(view::install_file(reference, view::Pane::Left, comparison().file1.path), view::LoadResult::Loaded);
        ASSERT_EQ(view::install_file(reference, view::Pane::Right, comparison().file2.path), view::LoadResult::Loaded);
        reference.compress_spaces_on = comparison().compress_spaces_on;
        view::run_comparison(reference, reference.file1.path, reference.file2.path);
        if (reference.compress_spaces_on == view::CompressSpaces::On)
            view::realign_blank_lines(reference);

        reset_held(0);
        start_held_diff();
        // Compress spaces toggled during the run applies to the next Diff only.
        key_compress_spaces();
        release();
        pump();
        key_compress_spaces();
        EXPECT_EQ(tables_of(comparison()), tables_of(reference));
        EXPECT_EQ(comparison().has_difference_tables(), reference.has_difference_tables());
        EXPECT_TRUE(temporary_directory_empty());
    }
}

TEST_F(DiffRun, DiffComparesTheLoadedBytesNotTheFilesOnDisk)
{
    // Given both files changed on disk after they were loaded (File 1 rewritten,
    // File 2 removed), Diff should compare what the panes show.
    load(1, write_file("left.txt", "a\nb\nc\n"));
    load(2, write_file("right.txt", "a\nB\nc\n"));
    write_file("left.txt", "x\n");
    std::filesystem::remove(path_in_directory("right.txt"));
    key('D', KEY_CONTROL);
    ASSERT_TRUE(comparison().file1.own_lines && comparison().file2.own_lines);
    EXPECT_EQ(comparison().file1.own_lines->records()[0], (view::DiffRecord { 2, 2 }));
    EXPECT_EQ(comparison().file2.own_lines->records()[0], (view::DiffRecord { 2, 2 }));
    EXPECT_EQ(comparison().file1.own_lines->size(), 1);
    EXPECT_TRUE(temporary_directory_empty());
}

// A merge of 200 lines: LOCAL changed every seventh line, REMOTE one line of its
// own and, differently, the first line LOCAL changed (a conflict).
struct MergeTexts {
    std::string base, local, remote;
};
MergeTexts merge_texts()
{
    MergeTexts texts;
    for (int i = 0; i < 200; ++i) {
        std::string line = "line " + std::to_string(i) + "\n";
        texts.base += line;
        texts.local += (i % 7 == 3 ? "changed " : "") + line;
        texts.remote += (i == 3 ? "other " : i == 105 ? "remote " : "") + line;
    }
    return texts;
}

class BaseRun : public DiffRun {
protected:
    /// Loads LOCAL and REMOTE as File 1 and File 2, with base as the comparison's base.
    void load_merge(const std::string& local, const std::string& remote, const std::string& base_path)
    {
        load(1, write_file("local.txt", local));
        load(2, write_file("remote.txt", remote));
        comparison().base_path = base_path;
    }

    /// Whether every engine run so far came on another thread than the window's.
    bool no_run_on_the_window_thread()
    {
        std::lock_guard lock(held.mutex);
        return std::none_of(
            held.threads.begin(), held.threads.end(), [&](std::thread::id id) { return id == m_window_thread; });
    }

    std::thread::id m_window_thread = std::this_thread::get_id(); // the window's messages are handled here
};

TEST_F(BaseRun, TheBaseRunsArePartOfTheDiffAndACancelKeepsEverything)
{
    // Given a merge already resolved from its base, a new Diff whose worker is held in
    // the base's run against File 1 or File 2 should leave the window answering,
    // say so in the caption, and when cancelled keep everything as it was.
    MergeTexts texts = merge_texts();
    load_merge(texts.local, texts.remote, write_file("base.txt", texts.base));
    key('D', KEY_CONTROL);
    ASSERT_EQ(view::base_outcome(comparison()).resolved, 29);
    key(VK_NEXT);
    auto tables = tables_of(comparison());
    auto top_row = comparison().top_row;
    std::string caption = GetWindowText(main());
    ASSERT_NE(caption.find("29 resolved from the base, 1 conflict left"), std::string::npos) << caption;

    for (int held_run : { 2, 3 }) {
        SCOPED_TRACE(held_run == 2 ? "held against File 1" : "held against File 2");
        reset_held(held_run - 1);
        comparison().set_engine_entry(held_engine);
        platform::testing::key_click(main(), 'D', KEY_CONTROL);
        pump_until([&] { return entered() == held_run; });
        ASSERT_TRUE(shell::diff_running(shell_state()));
        {
            std::lock_guard lock(held.mutex);
            const auto& arguments = held.arguments.back();
            EXPECT_EQ(arguments[arguments.size() - 2], comparison().base_path);
            EXPECT_EQ(arguments.back(), held_run == 2 ? comparison().file1.path : comparison().file2.path);
        }
        EXPECT_TRUE(no_run_on_the_window_thread());

        auto paints = shell::pane_paint_counts(shell_state(), view::Pane::Left).paints;
        InvalidateRect(shell_state().windows.pane1, nullptr, true);
        pump_once();
        EXPECT_GT(shell::pane_paint_counts(shell_state(), view::Pane::Left).paints, paints);
        pump_until([&] { return GetWindowText(main()).find("comparing with the base") != std::string::npos; });
        EXPECT_NE(GetWindowText(main()).find("Esc: cancel"), std::string::npos) << GetWindowText(main());

        platform::testing::key_click(main(), VK_ESCAPE);
        pump();
        EXPECT_FALSE(shell::diff_running(shell_state()));
        EXPECT_EQ(entered(), held_run) << "no run after the cancel";
        EXPECT_EQ(tables_of(comparison()), tables);
        EXPECT_EQ(comparison().top_row, top_row);
        EXPECT_EQ(view::base_outcome(comparison()).resolved, 29);
        EXPECT_EQ(view::base_outcome(comparison()).conflicts, 1);
        EXPECT_EQ(GetWindowText(main()), caption);
        EXPECT_TRUE(temporary_directory_empty());
    }
}

TEST_F(BaseRun, AFinishedRunResolvesWhatTheWindowThreadResolvedBefore)
{
    // Given merges whose base decides some, all or none of the differences, a Diff
    // (exact or faster) should make every engine run off the window's thread and
    // leave the picks and counts that resolving on the window's thread gives.
    MergeTexts texts = merge_texts();
    struct Case {
        const char* id;
        std::string local, remote;
        const char* base; // nullptr: a base path that names no file
        bool fast;
        int runs;
    };
    const Case cases[] = {
        { "1.1 one-sided changes and a conflict", texts.local, texts.remote, texts.base.c_str(), false, 3 },
        { "1.2 the same, faster", texts.local, texts.remote, texts.base.c_str(), true, 3 },
        { "1.3 LOCAL changed the first line, REMOTE the last", "A\nb\nc\n", "a\nb\nC\n", "a\nb\nc\n", false, 3 },
        { "1.4 an empty base decides nothing", "a\nb\n", "a\nc\nd\n", "", false, 1 },
        { "1.5 a missing base decides nothing", "a\nb\n", "a\nc\n", nullptr, false, 1 },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        std::string base = row.base ? write_file("base.txt", row.base) : path_in_directory("no base");
        load_merge(row.local, row.remote, base);
        view::Comparison reference;
        ASSERT_EQ(view::install_file(reference, view::Pane::Left, comparison().file1.path), view::LoadResult::Loaded);
        ASSERT_EQ(view::install_file(reference, view::Pane::Right, comparison().file2.path), view::LoadResult::Loaded);
        view::run_comparison(reference, reference.file1.path, reference.file2.path);
        reference.base_path = base;
        view::BaseOutcome expected = view::resolve_differences_from_base(reference);

        reset_held(1000);
        comparison().set_engine_entry(held_engine);
        key('D', row.fast ? KEY_CONTROL | KEY_SHIFT : KEY_CONTROL);
        EXPECT_EQ(entered(), row.runs);
        EXPECT_TRUE(no_run_on_the_window_thread());
        for (const auto& arguments : held.arguments)
            EXPECT_EQ(std::find(arguments.begin(), arguments.end(), "--fast") != arguments.end(), row.fast);
        EXPECT_EQ(tables_of(comparison()), tables_of(reference));
        EXPECT_TRUE(view::base_outcome(comparison()).applied);
        EXPECT_EQ(view::base_outcome(comparison()).resolved, expected.resolved);
        EXPECT_EQ(view::base_outcome(comparison()).conflicts, expected.conflicts);
        std::string counts = std::to_string(expected.resolved) + " resolved from the base, "
            + std::to_string(expected.conflicts) + (expected.conflicts == 1 ? " conflict" : " conflicts") + " left";
        EXPECT_NE(GetWindowText(main()).find(counts), std::string::npos) << GetWindowText(main());
        EXPECT_TRUE(temporary_directory_empty());
    }
}

TEST_F(BaseRun, TheBaseIsComparedWithTheLoadedBytes)
{
    // Given both files changed on disk after they were loaded (File 1 rewritten,
    // File 2 removed), the base's runs should compare it with what the panes show,
    // as the Diff does: the same resolution as with the files untouched.
    MergeTexts texts = merge_texts();
    load_merge(texts.local, texts.remote, write_file("base.txt", texts.base));
    write_file("local.txt", "x\n");
    std::filesystem::remove(path_in_directory("remote.txt"));
    key('D', KEY_CONTROL);
    EXPECT_TRUE(view::base_outcome(comparison()).applied);
    EXPECT_EQ(view::base_outcome(comparison()).resolved, 29);
    EXPECT_EQ(view::base_outcome(comparison()).conflicts, 1);
    EXPECT_TRUE(temporary_directory_empty());
}

TEST_F(BaseRun, TheBaseIsReadOnceForItsLinesAndBothRuns)
{
    // Given the base rewritten on disk while the worker is held in its run against
    // File 1 (after the base was examined), both runs should still compare the base
    // that was examined: the same resolution as with the base untouched.
    MergeTexts texts = merge_texts();
    load_merge(texts.local, texts.remote, write_file("base.txt", texts.base));
    reset_held(1);
    comparison().set_engine_entry(held_engine);
    platform::testing::key_click(main(), 'D', KEY_CONTROL);
    pump_until([&] { return entered() == 2; });
    write_file("base.txt", "x\n");
    release();
    pump_until([&] { return !shell::diff_running(shell_state()); });
    EXPECT_TRUE(view::base_outcome(comparison()).applied);
    EXPECT_EQ(view::base_outcome(comparison()).resolved, 29);
    EXPECT_EQ(view::base_outcome(comparison()).conflicts, 1);
    EXPECT_TRUE(temporary_directory_empty());
}

} // namespace

namespace {

// An engine whose next run writes no output, as when an input became unreadable;
// the runs after it (the base's) compare as the engine does.
std::atomic<int> runs_before_output = 0;

engine::RunReport first_run_writes_nothing(
    int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    if (runs_before_output.fetch_sub(1) > 0)
        return { engine::RESULT_TROUBLE };
    return engine::run_engine(argc, argv, session, hooks);
}

TEST_F(BaseRun, AFailedDiffLeavesThePicksTheUserMade)
{
    // Given a merge resolved from its base whose picks the user took back (Unsel
    // All), a Diff whose own run leaves no output should say so and keep the tables
    // and the picks as they were: the base decides only the tables a Diff installed.
    MergeTexts texts = merge_texts();
    load_merge(texts.local, texts.remote, write_file("base.txt", texts.base));
    key('D', KEY_CONTROL);
    ASSERT_EQ(view::base_outcome(comparison()).resolved, 29);
    PostMessage(main(), WM_COMMAND, shell::CMD_UNSELECT_ALL, 0);
    pump();
    ASSERT_EQ(view::base_outcome(comparison()).undone, 29);
    auto tables = tables_of(comparison());

    platform::testing::ModalRecorder recorder;
    runs_before_output = 1;
    comparison().set_engine_entry(first_run_writes_nothing);
    key('D', KEY_CONTROL);
    EXPECT_EQ(message_boxes(recorder), std::vector<std::string> { "Error: Could not open temporary file" });
    EXPECT_EQ(tables_of(comparison()), tables);
    EXPECT_EQ(view::base_outcome(comparison()).resolved, 0);
    EXPECT_EQ(view::base_outcome(comparison()).undone, 29);
    EXPECT_TRUE(temporary_directory_empty());
}

} // namespace
