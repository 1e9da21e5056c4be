// SPDX-License-Identifier: MIT
// Reload and the watches behind its notice, on real files rewritten the way editors
// save them (a new file renamed over the old one), removed and made anew.
#include "shell_fixture.h"

#include "shell/file_watches.h"
#include "shell/load_command.h"
#include "shell/reload_command.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

using namespace platform;
using platform::testing::ModalRecorder;

constexpr const char* NOTICE_1 = "File 1 changed on disk - Ctrl+R: reload";
constexpr const char* NOTICE_2 = "File 2 changed on disk - Ctrl+R: reload";

class Reload : public ShellTest {
protected:
    std::string caption() { return GetWindowText(main()); }
    bool caption_says(const std::string& text) { return caption().find(text) != std::string::npos; }

    /// Replaces the file at path as an editor saves: a new file beside it, renamed over it.
    void rewrite_by_rename(const std::string& path, const std::string& content)
    {
        std::string fresh = path + ".new";
        write_file(std::filesystem::path(fresh).filename().string(), content);
        std::filesystem::rename(fresh, path);
    }

    /// Runs the loop until the caption says text (the watch's notice comes through
    /// the loop, from the system's file notices).
    void wait_for_caption(const std::string& text)
    {
        pump_until([&] { return caption_says(text); });
    }

    /// Lines "line N" for N in 1..count, with line changed_line as changed.
    static std::string lines(int count, int changed_line = 0, const std::string& changed = "CHANGED")
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += (i == changed_line ? changed : "line " + std::to_string(i)) + "\n";
        return text;
    }

    /// Loads left.txt and right.txt, compares them and scrolls to top.
    void load_pair(const std::string& left, const std::string& right, int top)
    {
        load_and_diff(left, right);
        SendMessage(main(), WM_VSCROLL, make_scroll_wparam(SB_THUMBPOSITION, top), 0);
        pump();
        ASSERT_EQ(comparison().top_row, top);
    }
};

TEST_F(Reload, RewriteByRenameIsNoticedAndReloadComparesAgainKeepingTheTopRow)
{
    load_pair(lines(200, 150), lines(200), 40);
    ASSERT_EQ(comparison().difference_count(), 1);
    std::string right = path_in_directory("right.txt");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // A second rewrite must be seen as well: the watch follows the new file.
        rewrite_by_rename(right, lines(200, 150 + 10 * round, "RIGHT " + std::to_string(round)));
        wait_for_caption(NOTICE_2);
        EXPECT_FALSE(caption_says(NOTICE_1));
        key('R', KEY_CONTROL);
        EXPECT_FALSE(caption_says("changed on disk"));
        // Compared again: the left change and the right one are apart.
        EXPECT_EQ(comparison().difference_count(), 2);
        EXPECT_EQ(comparison().file2.lines->line(150 + 10 * round - 1), "RIGHT " + std::to_string(round));
        EXPECT_EQ(comparison().top_row, 40);
        EXPECT_EQ(comparison().shared_top_row, 40);
        EXPECT_EQ(GetScrollPos(shell_state().windows.shared_bar, SB_CTL), 40);
    }
    // A top row past the new end shows the last rows there are, as Ctrl+End does.
    SendMessage(main(), WM_VSCROLL, make_scroll_wparam(SB_THUMBPOSITION, 190), 0);
    pump();
    rewrite_by_rename(path_in_directory("left.txt"), lines(100, 7));
    rewrite_by_rename(right, lines(100));
    wait_for_caption("File 1 and File 2 changed on disk - Ctrl+R: reload");
    key('R', KEY_CONTROL);
    EXPECT_EQ(comparison().difference_count(), 1);
    auto top = comparison().top_row;
    key(VK_END, KEY_CONTROL);
    EXPECT_EQ(comparison().top_row, top);
    EXPECT_GT(top, 0);
}

TEST_F(Reload, AFileThatCannotBeReadKeepsTheComparisonWithTheError)
{
    load_pair(lines(100, 10), lines(100), 5);
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0); // difference 1 picked
    pump();
    auto generation = comparison().tables_generation;
    auto picked = (*comparison().file2.own_lines)[0].picked;
    ASSERT_NE(picked, 0);
    std::string left = path_in_directory("left.txt");
    std::filesystem::remove(left);
    wait_for_caption(NOTICE_1);
    {
        ModalRecorder recorder;
        key('R', KEY_CONTROL);
        EXPECT_EQ(message_boxes(recorder),
            (std::vector<std::string> { "Error: Error opening file\n" + left + ": No such file or directory" }));
    }
    // The comparison as it was, its pick, its top row, and the notice still there.
    EXPECT_EQ(comparison().tables_generation, generation);
    EXPECT_EQ((*comparison().file2.own_lines)[0].picked, picked);
    EXPECT_EQ(comparison().file1.line_count, 100);
    EXPECT_EQ(comparison().top_row, 5);
    EXPECT_TRUE(comparison().pair_compared);
    EXPECT_TRUE(caption_says(NOTICE_1));
    // A folder under the name cannot be read either.
    std::filesystem::create_directory(left);
    pump();
    {
        ModalRecorder recorder;
        key('R', KEY_CONTROL);
        EXPECT_EQ(message_boxes(recorder).size(), 1u);
    }
    EXPECT_EQ(comparison().tables_generation, generation);
    // Made anew under its name, it is followed and reloads.
    std::filesystem::remove(left);
    write_file("left.txt", lines(100, 20));
    wait_for_caption(NOTICE_1);
    key('R', KEY_CONTROL);
    EXPECT_FALSE(caption_says("changed on disk"));
    EXPECT_EQ(comparison().file1.lines->line(19), "CHANGED");
    EXPECT_EQ(comparison().difference_count(), 1);
}

TEST_F(Reload, OwnWriteAndOtherFilesOfTheFolderAreNoChange)
{
    load_pair(lines(30, 3), lines(30), 0);
    // Write over File 1 through the save dialog: what the pane shows is what was written.
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    {
        ModalRecorder recorder;
        platform::testing::FileDialogAnswers answers;
        answers.choose(path_in_directory("left.txt"));
        key('W', KEY_CONTROL);
    }
    ASSERT_TRUE(caption_says("written to left.txt")) << caption();
    // A change of another file in the folder is no change of either.
    write_file("other.txt", "x\n");
    rewrite_by_rename(path_in_directory("right.txt"), lines(30, 4));
    wait_for_caption(NOTICE_2);
    EXPECT_FALSE(caption_says(NOTICE_1));
    EXPECT_FALSE(caption_says("File 1 and File 2"));
}

TEST_F(Reload, ANoticeWaitsForARunningLoadToEnd)
{
    load_pair(lines(10, 3), lines(10), 0);
    // File 2 from a FIFO without a writer: its load runs until cancelled.
    std::string fifo = path_in_directory("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        platform::testing::FileDialogAnswers answers;
        answers.choose(fifo);
        platform::testing::key_click(main(), VK_F2, KEY_CONTROL);
        pump_until([&] { return shell::load_running(shell_state()); });
    }
    rewrite_by_rename(path_in_directory("left.txt"), lines(10, 4));
    pump_until([&] { return shell_state().reload.changed[0]; });
    EXPECT_FALSE(caption_says(NOTICE_1));
    key(0x1B); // Escape: the load goes, the notice comes
    EXPECT_FALSE(shell::load_running(shell_state()));
    EXPECT_TRUE(caption_says(NOTICE_1));
}

} // namespace
