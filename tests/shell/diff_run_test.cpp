// Diff with its engine on a worker thread: the window answers while the engine
// runs, a second Diff and the commands that would disturb the run do nothing,
// Cancel keeps the previous comparison whole, and a finished run installs the same
// tables a run on the window's thread would.
#include "shell_fixture.h"

#include "engine/between_runs.h"
#include "engine/engine.h"
#include "shell/caption.h"
#include "view/diff_table.h"
#include "view/realign.h"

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
    bool released = false;
};
HeldEngine held;

int held_engine(int argc, char** argv)
{
    const std::atomic<bool>* cancel = engine::between_runs().cancel_request;
    std::unique_lock lock(held.mutex);
    ++held.entered;
    held.changed.notify_all();
    while (!held.released) {
        if (cancel && cancel->load())
            return engine::RESULT_CANCELLED;
        held.changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    lock.unlock();
    return engine::engine_main(argc, argv);
}

class DiffRun : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        {
            std::lock_guard lock(held.mutex);
            held.entered = 0;
            held.released = false;
        }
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

    /// Runs the loop without waiting for the Diff until done() holds.
    template<typename Done>
    void pump_until(Done done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the window never got there";
            pump_once();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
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

// The four tables with their picks, or empty when there are none.
std::vector<std::vector<view::DiffRecord>> tables_of(const view::Comparison& c)
{
    std::vector<std::vector<view::DiffRecord>> tables;
    for (auto* table : { &c.file1.own_lines, &c.file1.fillers, &c.file2.own_lines, &c.file2.fillers })
        tables.push_back(*table ? (*table)->records() : std::vector<view::DiffRecord> {});
    return tables;
}

std::string numbered_lines(int count, const char* change_every)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i % 7 == 3 ? std::string(change_every) : std::string()) + "line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(DiffRun, CancelKeepsThePreviousComparisonWhileTheWindowAnswers)
{
    load_and_diff(numbered_lines(200, ""), numbered_lines(200, "changed "));
    ASSERT_TRUE(comparison().has_difference_tables());
    // Picks File 1's part of the first difference (line 4, row 3).
    click(shell_state().windows.pane1, { 5, 3 * shell_state().pane1.row_height + 2 });
    ASSERT_EQ((*comparison().file1.own_lines)[0].picked, 1);
    key(VK_NEXT);
    auto tables = tables_of(comparison());
    auto top_row = comparison().top_row;
    ASSERT_GT(top_row, 0);
    std::string caption = GetWindowText(main());

    start_held_diff();

    // The window paints and scrolls the previous comparison meanwhile.
    auto paints = shell::pane_paint_counts(view::Pane::Left).paints;
    InvalidateRect(shell_state().windows.pane1, nullptr, true);
    pump_once();
    EXPECT_GT(shell::pane_paint_counts(view::Pane::Left).paints, paints);
    platform::testing::key_click(main(), VK_NEXT);
    pump_once();
    EXPECT_GT(comparison().top_row, top_row);
    platform::testing::key_click(main(), VK_PRIOR);
    pump_once();
    EXPECT_EQ(comparison().top_row, top_row);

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
        if ((comparison().compress_spaces_on != 0) != row.compress)
            key_compress_spaces();
        view::Comparison reference;
        ASSERT_EQ(view::install_file(reference, view::Pane::Left, comparison().file1.path), view::LoadResult::Loaded);
        ASSERT_EQ(view::install_file(reference, view::Pane::Right, comparison().file2.path), view::LoadResult::Loaded);
        reference.compress_spaces_on = comparison().compress_spaces_on;
        view::run_comparison(reference, reference.file1.path, reference.file2.path);
        if (reference.compress_spaces_on)
            view::realign_blank_lines(reference);

        {
            std::lock_guard lock(held.mutex);
            held.entered = 0;
            held.released = false;
        }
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

} // namespace
