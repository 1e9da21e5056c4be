// SPDX-License-Identifier: MIT
// Loading with the reading on a worker: the window answers while a file is read,
// the caption tells how much has come, File 1, File 2 and Write do nothing meanwhile
// and a Diff waits for the new file, and Cancel keeps the previous comparison whole,
// also while a FIFO waits for its writer.
#include "shell_fixture.h"

#include "view/comparison/diff_table.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform;
using platform::testing::FileDialogAnswers;

// The writer of a FIFO, on a thread of its own: it opens the FIFO (waiting for the
// reader), writes the first bytes, and the rest once released, then closes it. A
// reader that waits in open() or in a read on the window's thread would hold the
// window for good: the writer then goes on by itself after a while, so that a test
// of such a window fails instead of hanging.
class FifoWriter {
public:
    FifoWriter(std::string path, std::string first, std::string rest)
        : m_thread([this, path = std::move(path), first = std::move(first), rest = std::move(rest)] {
            int out = ::open(path.c_str(), O_WRONLY);
            if (out < 0)
                return;
            write_all(out, first);
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_released; });
            lock.unlock();
            write_all(out, rest);
            ::close(out);
        })
    {
    }
    ~FifoWriter()
    {
        release();
        m_thread.join();
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    static void write_all(int out, const std::string& bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            ssize_t count = ::write(out, bytes.data() + done, bytes.size() - done);
            if (count <= 0)
                return;
            done += static_cast<std::size_t>(count);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::thread m_thread;
};

// Lets a reader that waits for a writer in open() go on after a while, so that a
// window held there fails its test instead of hanging it.
class OpenWatchdog {
public:
    explicit OpenWatchdog(std::string path)
        : m_thread([this, path = std::move(path)] {
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_done; }))
                return;
            int out = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (out >= 0)
                ::close(out);
        })
    {
    }
    ~OpenWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
            m_changed.notify_all();
        }
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};

class Loading : public ShellTest {
protected:
    /// A FIFO in the test's directory.
    std::string fifo(const std::string& name)
    {
        std::string path = path_in_directory(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    /// Chooses path for File 1 or File 2 and runs the loop without waiting for the load.
    void start_loading(int which, const std::string& path)
    {
        FileDialogAnswers answers;
        answers.choose(path);
        platform::testing::key_click(main(), which == 1 ? VK_F1 : VK_F2, KEY_CONTROL);
        pump_once();
    }

    std::string caption() { return GetWindowText(main()); }
};

TEST_F(Loading, ACancelledLoadKeepsThePreviousComparisonWhileTheWindowAnswers)
{
    // Given a compared pair with a pick, scrolled down, and then a FIFO chosen as
    // File 1 whose writer has not come yet, the window should answer, say how much
    // has come, refuse what would disturb the load, and on Escape keep it all.
    load_and_diff(numbered_lines(200, ""), numbered_lines(200, "changed "));
    click(shell_state().windows.pane1, { 5, 3 * shell_state().panes.pane1.row_height + 2 });
    ASSERT_EQ((*comparison().file1.own_lines)[0].picked, 1);
    key(VK_NEXT);
    auto tables = tables_of(comparison());
    auto top_row = comparison().top_row;
    std::string path1 = comparison().file1.path;
    std::string before = caption();

    std::string pipe = fifo("fifo");
    OpenWatchdog watchdog(pipe);
    start_loading(1, pipe);
    ASSERT_TRUE(shell::load_running(shell_state())) << "the load ran on the window's thread";

    // The window paints and scrolls the comparison it shows meanwhile.
    expect_window_answers();

    // From the busy delay on the caption says how much has come, with the way out.
    pump_until([&] { return caption().find("reading") != std::string::npos; });
    EXPECT_EQ(caption(), before + " - reading File 1: 0 bytes - Esc: cancel");

    // File 1, File 2 and Write do nothing; a Diff waits for the load.
    {
        FileDialogAnswers answers;
        for (int command : { shell::CMD_FILE1, shell::CMD_FILE2, shell::CMD_WRITE, shell::CMD_DIFF })
            PostMessage(main(), WM_COMMAND, static_cast<WPARAM>(command), 0);
        pump_once();
        EXPECT_TRUE(answers.requests().empty());
        EXPECT_FALSE(shell::diff_running(shell_state()));
    }

    platform::testing::key_click(main(), VK_ESCAPE);
    pump(); // until the worker has returned
    EXPECT_FALSE(shell::load_running(shell_state()));
    EXPECT_FALSE(shell::diff_running(shell_state())) << "the waiting Diff went with the load";
    EXPECT_EQ(comparison().file1.path, path1);
    EXPECT_EQ(tables_of(comparison()), tables);
    EXPECT_EQ(comparison().top_row, top_row);
    EXPECT_EQ(caption(), before);
}

TEST_F(Loading, ADiffWaitsForTheNewFileAndTheCaptionFollowsTheBytes)
{
    // Given a compared pair and then a FIFO chosen as File 2 whose writer sends a
    // part and holds the rest back, the caption should follow the bytes, and a Diff
    // given meanwhile should compare the new File 2 once it is in, not the old one.
    load_and_diff("a\nb\nc\n", "a\nB\nc\n");
    ASSERT_EQ(comparison().difference_count(), 1);
    std::string pipe = fifo("fifo");
    std::string first(1500, 'x');
    FifoWriter writer(pipe, first, "\na\nb\nC\nd\n");
    start_loading(2, pipe);
    ASSERT_TRUE(shell::load_running(shell_state())) << "the load ran on the window's thread";
    pump_until([&] { return caption().find("reading File 2: 1.5 kB - Esc: cancel") != std::string::npos; });

    platform::testing::key_click(main(), 'D', KEY_CONTROL);
    pump_once();
    EXPECT_FALSE(shell::diff_running(shell_state()));
    writer.release();
    pump();
    EXPECT_EQ(comparison().file2.path, pipe);
    EXPECT_EQ(comparison().file2.line_count, 5);
    // File 1 "a b c" against "xx..x a b C d": two differences.
    EXPECT_EQ(comparison().difference_count(), 2);
    EXPECT_NE(caption().find("2 differences"), std::string::npos) << caption();
}

TEST_F(Loading, TheCommandLinePairShowsEachFileOnceReadAndACancelKeepsTheOneIn)
{
    // Given a FIFO without a writer as File 1 and a file as File 2 on the command
    // line, File 2 should show while File 1 waits, and Escape should stop File 1's
    // load only.
    std::string pipe = fifo("fifo");
    OpenWatchdog watchdog(pipe);
    std::string two = write_file("two.txt", "a\nb\n");
    shell::load_command_line_files(shell_state(), { pipe, two });
    pump_until([&] { return comparison().file2.line_count == 2; });
    EXPECT_TRUE(shell::load_running(shell_state()));
    EXPECT_EQ(comparison().file1.line_count, -1);
    pump_until([&] { return caption().find("reading") != std::string::npos; });
    EXPECT_EQ(caption(), "Duoscan v1.2 - (no File 1) and two.txt - reading File 1: 0 bytes - Esc: cancel");
    platform::testing::key_click(main(), VK_ESCAPE);
    pump();
    EXPECT_EQ(comparison().file1.line_count, -1);
    EXPECT_EQ(comparison().file2.path, two);
    EXPECT_EQ(caption(), "Duoscan v1.2 - (no File 1) and two.txt");
}

TEST_F(Loading, AFailureOfFile2IsReportedAfterFile1IsIn)
{
    // Given File 1 a FIFO whose writer holds its bytes back and File 2 missing, the
    // report of File 2 should wait until File 1 is in, as a load in file order would.
    ptest::ModalRecorder boxes;
    std::string pipe = fifo("fifo");
    FifoWriter writer(pipe, "a\n", "b\n");
    std::string missing = path_in_directory("missing.txt");
    shell::load_command_line_files(shell_state(), { pipe, missing });
    pump_until([&] { return caption().find("reading File 1: 2 bytes") != std::string::npos; });
    EXPECT_TRUE(boxes.calls().empty());
    writer.release();
    pump();
    EXPECT_EQ(comparison().file1.line_count, 2);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Error opening file\n" + missing + ": No such file or directory");
}

} // namespace
