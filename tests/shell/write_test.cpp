// SPDX-License-Identifier: MIT
// Write (command 2, Ctrl+W): the save dialog that asks before overwriting gives the
// target, and the merged writer writes it.
#include "shell_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace platform;
using platform::testing::FileDialogAnswers;
using platform::testing::ModalKind;
using platform::testing::ModalRecorder;

class Write : public ShellTest {
protected:
    // Ctrl+W with target chosen in the save dialog.
    void write_to(const std::string& target)
    {
        FileDialogAnswers answers;
        answers.choose(target);
        key('W', KEY_CONTROL);
        ASSERT_EQ(answers.requests().size(), 1u);
        EXPECT_TRUE(answers.requests()[0].save);
        EXPECT_EQ(answers.requests()[0].flags & OFN_OVERWRITEPROMPT, OFN_OVERWRITEPROMPT);
    }

    static std::vector<std::string> message_texts(const ModalRecorder& recorder)
    {
        std::vector<std::string> texts;
        for (auto& call : recorder.calls())
            if (call.kind == ModalKind::MessageBox)
                texts.push_back(call.text);
        return texts;
    }
};

TEST_F(Write, BeforeAnyDiffCopiesFile1)
{
    std::string left = "one\r\ntwo\nno newline";
    load(1, write_file("left.txt", left));
    load(2, write_file("right.txt", "other\n"));
    ModalRecorder recorder;
    write_to(path_in_directory("out.txt"));
    EXPECT_EQ(read_file(path_in_directory("out.txt")), left);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(Write, OntoFile2BeforeAnyDiffDoesNothing)
{
    load(1, write_file("left.txt", "one\n"));
    load(2, write_file("right.txt", "two\n"));
    ModalRecorder recorder;
    write_to(path_in_directory("right.txt"));
    EXPECT_EQ(read_file(path_in_directory("right.txt")), "two\n");
    EXPECT_TRUE(message_texts(recorder).empty());
}

TEST_F(Write, UnresolvedChangeBlocksUntilPicked)
{
    load_and_diff("a\nb\nc\n", "a\nB\nc\nd\n");
    auto target = path_in_directory("merged.txt");
    {
        ModalRecorder recorder;
        write_to(target);
        EXPECT_EQ(message_texts(recorder), (std::vector<std::string> { "You have unresolved difference(s) !" }));
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0); // Select > Pick Left
    pump();
    ModalRecorder recorder;
    write_to(target);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(read_file(target), "a\nb\nc\n");

    // Picking the right side everywhere writes File 2's lines; the old target is
    // kept as the backup.
    SendMessage(main(), WM_COMMAND, shell::CMD_UNSELECT_ALL, 0);
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0);
    pump();
    write_to(target);
    EXPECT_EQ(read_file(target), "a\nB\nc\nd\n");
    EXPECT_EQ(read_file(path_in_directory("merged.txt.bak")), "a\nb\nc\n");
}

TEST_F(Write, CancelledDialogWritesNothing)
{
    load_and_diff("a\n", "b\n");
    FileDialogAnswers answers;
    answers.cancel();
    ModalRecorder recorder;
    key('W', KEY_CONTROL);
    EXPECT_EQ(answers.requests().size(), 1u);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(Write, TheDialogOpensWhereTheLastTargetWas)
{
    load(1, write_file("left.txt", "x\n"));
    load(2, write_file("right.txt", "y\n"));
    write_to(path_in_directory("first.txt"));
    FileDialogAnswers answers;
    answers.cancel();
    key('W', KEY_CONTROL);
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].initial_dir, m_directory.string());
}

TEST_F(Write, FixedTargetIsWrittenWithoutDialogOrBackup)
{
    // Given the target fixed on the command line, we should never ask for a path,
    // keep no backup, remember whether the last Write wrote the file whole, and
    // keep File 1's LF line ends.
    load_and_diff("a\nb\n", "a\nB\n");
    auto target = write_file("MERGED", "<<<<<<< conflict\n");
    shell_state().write_target.path = target;
    shell_state().write_target.keeps_line_ends = true;
    FileDialogAnswers answers;
    {
        ModalRecorder recorder;
        key('W', KEY_CONTROL);
        EXPECT_EQ(message_texts(recorder), (std::vector<std::string> { "You have unresolved difference(s) !" }));
    }
    EXPECT_FALSE(shell_state().write_target.written);
    EXPECT_EQ(read_file(target), "<<<<<<< conflict\n");

    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0);
    pump();
    ModalRecorder recorder;
    key('W', KEY_CONTROL);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_TRUE(shell_state().write_target.written);
    EXPECT_EQ(read_file(target), "a\nB\n");
    EXPECT_FALSE(std::filesystem::exists(path_in_directory("MERGED.bak")));

    // A later Write that is refused leaves the file, but the outcome is its own.
    SendMessage(main(), WM_COMMAND, shell::CMD_UNSELECT_ALL, 0);
    pump();
    key('W', KEY_CONTROL);
    EXPECT_FALSE(shell_state().write_target.written);
    EXPECT_EQ(read_file(target), "a\nB\n");
    EXPECT_TRUE(answers.requests().empty());
    EXPECT_EQ(answers.unexpected(), 0u);
}

} // namespace
