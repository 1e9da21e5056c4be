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
    // Given two changes left unpicked, with the panes scrolled past both, Write
    // should ask for no name, bring the first unresolved one to the top as Next
    // would, and say how many there are; then the next one, until all are picked.
    load_and_diff("a\nb\nc\nd\ne\nf\ng\n", "a\nB\nc\nd\nE\nf\ng\nh\n");
    auto target = path_in_directory("merged.txt");
    key(VK_NEXT);
    ASSERT_GT(comparison().top_row, 4);
    struct Step {
        int clicked_row; // client row clicked before the Write (a pick), or -1
        view::LineNumber top_row; // where the Write puts the panes
        std::string caption_end;
        std::string second_line;
    };
    const Step steps[] = {
        { -1, 1, " - difference 1 of 3", "2 differences still need a pick" },
        { 0, 4, " - difference 2 of 3", "1 difference still needs a pick" },
    };
    int rh = shell_state().panes.pane1.row_height;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.top_row);
        if (step.clicked_row >= 0)
            click(shell_state().windows.pane2, { 20, step.clicked_row * rh + rh / 2 });
        FileDialogAnswers answers;
        ModalRecorder recorder;
        key('W', KEY_CONTROL);
        EXPECT_TRUE(answers.requests().empty()) << "no name is asked for a Write that is refused";
        EXPECT_EQ(message_texts(recorder),
            (std::vector<std::string> { "You have unresolved difference(s) !\n" + step.second_line }));
        EXPECT_EQ(comparison().top_row, step.top_row);
        EXPECT_EQ(comparison().shared_top_row, step.top_row);
        EXPECT_TRUE(GetWindowText(main()).ends_with(step.caption_end)) << GetWindowText(main());
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0); // Select > Pick Left
    pump();
    ModalRecorder recorder;
    write_to(target);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(read_file(target), "a\nB\nc\nd\ne\nf\ng\n");

    // Picking the right side everywhere writes File 2's lines; the old target is
    // kept as the backup.
    SendMessage(main(), WM_COMMAND, shell::CMD_UNSELECT_ALL, 0);
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0);
    pump();
    write_to(target);
    EXPECT_EQ(read_file(target), "a\nB\nc\nd\nE\nf\ng\nh\n");
    EXPECT_EQ(read_file(path_in_directory("merged.txt.bak")), "a\nB\nc\nd\ne\nf\ng\n");
}

TEST_F(Write, CancelledDialogWritesNothing)
{
    load_and_diff("a\n", "b\n");
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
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
    shell_state().write_target.line_ends = shell::TargetLineEnds::Kept;
    FileDialogAnswers answers;
    {
        ModalRecorder recorder;
        key('W', KEY_CONTROL);
        EXPECT_EQ(message_texts(recorder),
            (std::vector<std::string> { "You have unresolved difference(s) !\n1 difference still needs a pick" }));
    }
    EXPECT_EQ(shell_state().write_target.last_write, view::WriteResult::NotWritten);
    EXPECT_EQ(read_file(target), "<<<<<<< conflict\n");

    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0);
    pump();
    ModalRecorder recorder;
    key('W', KEY_CONTROL);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(shell_state().write_target.last_write, view::WriteResult::Written);
    EXPECT_EQ(read_file(target), "a\nB\n");
    EXPECT_FALSE(std::filesystem::exists(path_in_directory("MERGED.bak")));

    // A later Write that is refused leaves the file, but the outcome is its own.
    SendMessage(main(), WM_COMMAND, shell::CMD_UNSELECT_ALL, 0);
    pump();
    key('W', KEY_CONTROL);
    EXPECT_EQ(shell_state().write_target.last_write, view::WriteResult::NotWritten);
    EXPECT_EQ(read_file(target), "a\nB\n");
    EXPECT_TRUE(answers.requests().empty());
    EXPECT_EQ(answers.unexpected(), 0u);
}

// An engine that writes nothing: the Diff fails with "Could not open temporary file".
engine::RunReport engine_writing_nothing(int, char**, engine::BetweenRuns&, const engine::RunHooks&)
{
    return { engine::RESULT_TROUBLE };
}

TEST_F(Write, AMergeTargetWaitsForAFinishedComparison)
{
    // Given the target of a merge handed to us, we should write nothing there, and
    // say why, until a Diff of the files loaded now has finished: not before any
    // Diff, not after one that failed, not after a file was loaded again; a Diff
    // that found the files identical has finished.
    load(1, write_file("left.txt", "a\nb\n"));
    load(2, write_file("right.txt", "a\nb\n"));
    auto target = write_file("MERGED", "<<<<<<< conflict\n");
    shell::WriteTarget fixed;
    fixed.path = target;
    fixed.line_ends = shell::TargetLineEnds::Kept;
    fixed.uncompared = shell::UncomparedWrite::Refused;
    shell_state().write_target = fixed;
    const std::string refusal = "Nothing was written\n" + target + ": File 1 and File 2 have not been compared";
    auto write_refused = [&] {
        ModalRecorder recorder;
        key('W', KEY_CONTROL);
        EXPECT_EQ(message_texts(recorder), (std::vector<std::string> { refusal }));
        EXPECT_EQ(shell_state().write_target.last_write, view::WriteResult::NotWritten);
        EXPECT_EQ(read_file(target), "<<<<<<< conflict\n");
    };
    {
        SCOPED_TRACE("before any Diff");
        write_refused();
    }
    {
        SCOPED_TRACE("after a failed Diff");
        comparison().set_engine_entry(engine_writing_nothing);
        {
            ModalRecorder recorder;
            key('D', KEY_CONTROL);
            ASSERT_EQ(message_texts(recorder), (std::vector<std::string> { "Could not open temporary file" }));
        }
        comparison().set_engine_entry(nullptr);
        write_refused();
    }
    key('D', KEY_CONTROL);
    ASSERT_FALSE(comparison().has_difference_tables());
    {
        ModalRecorder recorder;
        key('W', KEY_CONTROL);
        EXPECT_TRUE(recorder.calls().empty());
        EXPECT_EQ(shell_state().write_target.last_write, view::WriteResult::Written);
        EXPECT_EQ(read_file(target), "a\nb\n");
    }
    write_file("MERGED", "<<<<<<< conflict\n");
    load(2, path_in_directory("right.txt"));
    {
        SCOPED_TRACE("after File 2 was loaded again");
        write_refused();
    }
}

} // namespace
