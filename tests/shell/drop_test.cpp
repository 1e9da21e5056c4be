// SPDX-License-Identifier: MIT
// Files and folders from the desktop, dropped through the window system's drag and
// drop on the panes, and File > Compare Folders through the folder dialogs.
#include "shell/drop_command.h"

#include "shell/folder_list.h"
#include "shell/resources.h"
#include "shell_fixture.h"

#include "platform/dialog.h"

#include <filesystem>

using namespace platform;
namespace ptest = platform::testing;

namespace {

// Drives drops and the Compare Folders command through the window's own events, then reads the
// outcome from the shell state, the comparison and the main window's caption. A drop is pumped
// before it returns, so a test can check its effect on the next line. Folder tests build their
// input with folder(), assert that the list is shown, and wait for it to finish before they count
// its rows.
class Drops : public ShellTest {
protected:
    HWND pane1() const { return shell_state().windows.pane1; }
    HWND pane2() const { return shell_state().windows.pane2; }
    void drop(HWND pane, const std::vector<std::string>& entries)
    {
        ptest::drop_files(pane, { 40, 40 }, entries);
        pump();
    }
    // Every folder made here holds the same two file names: same.txt has equal text everywhere,
    // while own.txt holds the folder's name and so differs between "left" and "right". Row counts
    // below rest on these two names.
    std::string folder(const std::string& name)
    {
        std::filesystem::create_directories(path_in_directory(name));
        write_file(name + "/same.txt", "same\n");
        write_file(name + "/own.txt", name + "\n");
        return path_in_directory(name);
    }
    bool list_shown() const { return shell::folder_list_shown(shell_state()); }
    // Reads through folders at once, so callers assert list_shown() first. Running out of the ten
    // seconds fails nothing here; the caller's own expectations then meet an unfinished list.
    void wait_for_list()
    {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!shell_state().folders->progress.finished && std::chrono::steady_clock::now() < give_up) {
            ptest::wait_events(1);
            pump();
        }
    }
};

TEST_F(Drops, FilesLoadWhereTheyAreDropped)
{
    std::string a = write_file("a.txt", "one\ntwo\n");
    std::string b = write_file("b.txt", "one\nthree\n");
    std::string c = write_file("c.txt", "c\n");

    // One file on a pane loads it there, and only there.
    drop(pane2(), { a });
    EXPECT_EQ(comparison().file2.path, a);
    // A line count of -1 marks a side that has no file loaded.
    EXPECT_EQ(comparison().file1.line_count, -1);
    drop(pane1(), { c });
    EXPECT_EQ(comparison().file1.path, c);
    EXPECT_EQ(comparison().file2.path, a);

    // Two files at once are File 1 and File 2 in the order dropped, whichever pane
    // they fall on, and are compared at once (Compare on open is checked).
    drop(pane2(), { a, b });
    // The first entry becomes File 1 although the drop fell on pane 2, and both files loaded
    // before are replaced.
    EXPECT_EQ(comparison().file1.path, a);
    EXPECT_EQ(comparison().file2.path, b);
    EXPECT_TRUE(comparison().pair_compared);
    EXPECT_EQ(comparison().difference_count(), 1);
}

TEST_F(Drops, AFolderOnEachPaneOpensTheFolderList)
{
    std::string left = folder("left"), right = folder("right");
    drop(pane1(), { left });
    EXPECT_FALSE(list_shown()) << "one folder waits for the other";
    // The first folder is kept here until its partner arrives, and the caption names the pane
    // still to be filled.
    EXPECT_EQ(shell_state().dropped_folders.left, left);
    EXPECT_EQ(GetWindowText(main()), "Duoscan v1.2 - left folder " + left + ": drop a folder on the right pane");
    drop(pane2(), { right });
    ASSERT_TRUE(list_shown());
    wait_for_list();
    EXPECT_EQ(shell_state().folders->left, left);
    EXPECT_EQ(shell_state().folders->right, right);
    // Four files give two rows, because files of the same name share a row.
    EXPECT_EQ(shell_state().folders->rows.size(), 2u);
    // Opening the list uses up the waiting folder.
    EXPECT_TRUE(shell_state().dropped_folders.left.empty());
}

TEST_F(Drops, AFileDroppedAfterAFolderLoadsAndTheFolderWaitsNoMore)
{
    std::string right = folder("right");
    std::string a = write_file("a.txt", "a\n");
    drop(pane2(), { right });
    EXPECT_EQ(GetWindowText(main()), "Duoscan v1.2 - right folder " + right + ": drop a folder on the left pane");
    drop(pane1(), { a });
    EXPECT_EQ(comparison().file1.path, a);
    EXPECT_TRUE(shell_state().dropped_folders.right.empty());
    // Looks for the bare word, so the file loaded here must not have "folder" in the name the
    // caption shows.
    EXPECT_EQ(GetWindowText(main()).find("folder"), std::string::npos);
}

TEST_F(Drops, TwoFoldersAtOnceOpenTheFolderList)
{
    std::string left = folder("left"), right = folder("right");
    // No wait is needed in this test: it checks the two paths, not the rows.
    drop(pane2(), { left, right });
    ASSERT_TRUE(list_shown());
    EXPECT_EQ(shell_state().folders->left, left);
    EXPECT_EQ(shell_state().folders->right, right);
}

TEST_F(Drops, WhatCannotBeOpenedIsSaidAndChangesNothing)
{
    std::string a = write_file("a.txt", "a\n");
    // Gives pane 1 a known file and leaves pane 2 empty, the state that must still hold after each
    // refused drop. The cases share one window, so each also starts from it.
    drop(pane1(), { a });
    std::string left = folder("left");
    struct Case {
        const char* id;
        std::vector<std::string> entries;
        std::string box;
    };
    const Case cases[] = {
        { "1 a URL that is no local file", { "https://example.com/notes.txt" },
            "Error: Error opening file\nhttps://example.com/notes.txt: cannot be opened, it is not a local file" },
        { "2 a local file with a URL", { a, "sftp://host/b.txt" },
            "Error: Error opening file\nsftp://host/b.txt: cannot be opened, it is not a local file" },
        { "3 a file with a folder", { a, left },
            "Error: Error opening file\nA file cannot be compared with a folder: drop two files or two folders" },
        { "4 three files", { a, a, a },
            "Error: Error opening file\nDrop one file on a pane, two files, or a folder on each pane" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh recorder per case, so comparing with a one-element vector also proves that
        // exactly one box came up.
        ptest::ModalRecorder recorder;
        drop(pane2(), c.entries);
        EXPECT_EQ(message_boxes(recorder), std::vector<std::string> { c.box });
        EXPECT_EQ(comparison().file1.path, a);
        EXPECT_EQ(comparison().file2.line_count, -1);
        EXPECT_FALSE(list_shown());
    }
}

TEST_F(Drops, CompareFoldersAsksForTwoFoldersAndOpensTheList)
{
    std::string left = folder("left"), right = folder("right");
    {
        // A cancel of either dialog does nothing.
        ptest::FileDialogAnswers answers;
        // Answers are taken in order: the first dialog gets left, the second is cancelled. Nothing
        // pending afterwards shows that both dialogs were asked.
        answers.choose(left);
        answers.cancel();
        key('F', KEY_CONTROL | KEY_SHIFT);
        EXPECT_EQ(answers.pending(), 0u);
        EXPECT_FALSE(list_shown());
    }
    {
        ptest::FileDialogAnswers answers;
        answers.choose(left);
        answers.choose(right);
        key('F', KEY_CONTROL | KEY_SHIFT);
        // Asserted, not just expected, because the requests are indexed below.
        ASSERT_EQ(answers.requests().size(), 2u);
        for (const auto& request : answers.requests())
            EXPECT_TRUE(request.flags & OFN_PICKFOLDERS);
        EXPECT_EQ(answers.requests()[0].title, "Compare Folders: left folder");
        EXPECT_EQ(answers.requests()[1].title, "Compare Folders: right folder");
        // The right folder is looked for beside the left one first.
        EXPECT_EQ(answers.requests()[1].initial_dir, std::filesystem::path(left).parent_path().string());
        ASSERT_TRUE(list_shown());
        wait_for_list();
        EXPECT_EQ(shell_state().folders->left, left);
        EXPECT_EQ(shell_state().folders->rows.size(), 2u);
    }

    // Again from the list: the new list replaces it.
    std::string other = folder("other");
    ptest::FileDialogAnswers again;
    again.choose(right);
    again.choose(other);
    key('F', KEY_CONTROL | KEY_SHIFT);
    // The earlier list was already shown, so this alone does not prove a replacement; the paths
    // below do, with right now standing on the left side.
    ASSERT_TRUE(list_shown());
    wait_for_list();
    EXPECT_EQ(shell_state().folders->left, right);
    EXPECT_EQ(shell_state().folders->right, other);
}

} // namespace
