// SPDX-License-Identifier: MIT
// The main window's caption as the commands change it: loading, Diff, Next and Prev,
// Write, a failed load, and what a Diff finds about line ends.
#include "shell_fixture.h"

#include <filesystem>
#include <string>

namespace {

using namespace platform;
using platform::testing::FileDialogAnswers;
using platform::testing::ModalRecorder;

// Drives a running main window with key presses, WM_COMMAND messages and answered file dialogs,
// and compares its whole title with an exact string. Within a test the steps build on one another:
// each expected caption depends on the loads, Diffs, moves and picks before it. Both input routes
// pump the loop until no Diff runs, so a caption is read after the Diff's tables are installed.
// Separate tests share no window or directory, since the fixture makes both anew.
class WindowCaption : public ShellTest {
protected:
    std::string caption() { return GetWindowText(main()); }

    // Sends the command straight to the window procedure, as a menu choice would arrive.
    // SendMessage returns once the handler has run, but a Diff started by it finishes through the
    // loop, hence the pump.
    void command(int id)
    {
        SendMessage(main(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        pump();
    }
};

// Three differences: a change, an addition (File 1's part is filler rows only) and
// a deletion.
constexpr const char* LEFT = "a\nb\nc\nd\ne\nf\n";
// Against LEFT, "b" became "B", "new" stands between "c" and "d", and the last line "f" is gone:
// differences 1, 2 and 3 in that order.
constexpr const char* RIGHT = "a\nB\nc\nnew\nd\ne\n";

TEST_F(WindowCaption, TellsTheFilesAndTheDiffsCount)
{
    EXPECT_EQ(caption(), "Duoscan v1.2");
    load(1, write_file("old.txt", LEFT));
    EXPECT_EQ(caption(), "Duoscan v1.2 - old.txt and (no File 2)");
    load(2, write_file("new.txt", RIGHT));
    EXPECT_EQ(caption(), "Duoscan v1.2 - old.txt and new.txt");
    key('D', KEY_CONTROL);
    EXPECT_EQ(caption(), "Duoscan v1.2 - old.txt and new.txt - 3 differences");

    // A load drops the former Diff's count at once. The copy has File 1's content, so the next
    // Diff finds nothing and the caption says "identical", not "0 differences".
    load(2, write_file("copy.txt", LEFT));
    EXPECT_EQ(caption(), "Duoscan v1.2 - old.txt and copy.txt");
    key('D', KEY_CONTROL);
    EXPECT_EQ(caption(), "Duoscan v1.2 - old.txt and copy.txt - identical");

    // One changed line, "f" against "F", checks the singular form.
    load(2, write_file("one.txt", "a\nb\nc\nd\ne\nF\n"));
    key('D', KEY_CONTROL);
    EXPECT_EQ(caption(), "Duoscan v1.2 - old.txt and one.txt - 1 difference");
}

TEST_F(WindowCaption, NextAndPrevNameTheDifferenceAtTheTop)
{
    load_and_diff(LEFT, RIGHT);
    struct Step {
        int key;
        const char* event;
    };
    // The rows run in order on one Diff. The fourth N must leave the position at 3, so that the
    // first P gives 2; a position that had moved past the end would give 3.
    const Step steps[] = {
        { 'N', "difference 1 of 3" },
        { 'N', "difference 2 of 3" }, // File 1 shows filler rows at the top
        { 'N', "difference 3 of 3" },
        { 'N', "difference 3 of 3" }, // no difference below: stays
        { 'P', "difference 2 of 3" },
        { 'P', "difference 1 of 3" },
    };
    for (auto& step : steps) {
        key(step.key, KEY_CONTROL);
        EXPECT_EQ(caption(), std::string("Duoscan v1.2 - left.txt and right.txt - ") + step.event);
    }
    // The picks change nothing the caption tells.
    command(shell::CMD_PICK_RIGHT);
    EXPECT_EQ(caption(), "Duoscan v1.2 - left.txt and right.txt - difference 1 of 3");
    // A Next from the menu bar's untitled popup is the same command.
    command(shell::CMD_NEXT);
    // The position was 1 after the last P and the pick kept it, so this gives 2: keys and commands
    // move the same position.
    EXPECT_EQ(caption(), "Duoscan v1.2 - left.txt and right.txt - difference 2 of 3");
}

TEST_F(WindowCaption, NextWithoutADiffChangesNothing)
{
    load(1, write_file("left.txt", LEFT));
    load(2, write_file("right.txt", RIGHT));
    // Both files are loaded but no Diff has run, so there is no difference to go to.
    key('N', KEY_CONTROL);
    EXPECT_EQ(caption(), "Duoscan v1.2 - left.txt and right.txt");
}

TEST_F(WindowCaption, WriteNamesItsTargetAndARefusalDoesNot)
{
    load_and_diff(LEFT, RIGHT);
    key('N', KEY_CONTROL);
    {
        // Unresolved differences: the box, and the caption names the first of them,
        // which the refusal brought to the top.
        ModalRecorder recorder;
        // The inner block ends this recorder and these answers before the second pair below is
        // made.
        FileDialogAnswers answers;
        answers.choose(path_in_directory("merged.txt"));
        key('W', KEY_CONTROL);
        EXPECT_EQ(recorder.calls().size(), 1u);
    }
    EXPECT_EQ(caption(), "Duoscan v1.2 - left.txt and right.txt - difference 1 of 3");

    // This one pick resolves all three differences: the Write that follows shows no box.
    command(shell::CMD_PICK_LEFT);
    ModalRecorder recorder;
    FileDialogAnswers answers;
    // The path must be queued before the key press, because the dialog takes its answer while the
    // key is handled. The same object serves the second Write with another path.
    answers.choose(path_in_directory("merged.txt"));
    key('W', KEY_CONTROL);
    EXPECT_TRUE(recorder.calls().empty()) << "a success shows no box";
    EXPECT_EQ(caption(), "Duoscan v1.2 - left.txt and right.txt - written to merged.txt");

    // Written over File 1: named as File 1 is.
    answers.choose(path_in_directory("left.txt"));
    key('W', KEY_CONTROL);
    EXPECT_EQ(caption(), "Duoscan v1.2 - left.txt and right.txt - written to left.txt");
}

TEST_F(WindowCaption, EqualBaseNamesShowTheirFolders)
{
    std::filesystem::create_directories(m_directory / "v1");
    std::filesystem::create_directories(m_directory / "v2");
    load(1, write_file("v1/main.c", "x\n"));
    load(2, write_file("v2/main.c", "y\n"));
    // Base names alone would read "main.c and main.c", so the parent folder is put before each.
    EXPECT_EQ(caption(), "Duoscan v1.2 - v1/main.c and v2/main.c");
}

TEST_F(WindowCaption, AFailedLoadKeepsTheCaption)
{
    load_and_diff(LEFT, RIGHT);
    ModalRecorder recorder;
    // No file of this name was written, so the load fails after the dialog has given its path. The
    // caption keeps the old File 2 and the count.
    load(2, path_in_directory("missing.txt"));
    EXPECT_EQ(caption(), "Duoscan v1.2 - left.txt and right.txt - 3 differences");
}

TEST_F(WindowCaption, ALineEndOnlyDiffSaysWhichFileUsesCrLf)
{
    struct Case {
        const char* id;
        const char* left;
        const char* right;
        bool compress_spaces;
        const char* caption;
    };
    const Case cases[] = {
        { "8.1 LF against CR LF", "one\ntwo\n", "one\r\ntwo\r\n", false,
            "Duoscan v1.2 - left.txt and right.txt - 1 difference - only line ends differ: File 2 uses CR LF" },
        { "8.2 CR LF against LF, apart", "one\r\nsame\nthree\r\n", "one\nsame\nthree\n", false,
            "Duoscan v1.2 - left.txt and right.txt - 2 differences - only line ends differ: File 1 uses CR LF" },
        { "8.3 a real change and a line-end change", "one\ntwo\n", "one\r\n2\r\n", false,
            "Duoscan v1.2 - left.txt and right.txt - 1 difference" },
        { "8.4 with Compress spaces, no difference at all", "one\ntwo\n", "one\r\ntwo\r\n", true,
            "Duoscan v1.2 - left.txt and right.txt - identical" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        if ((comparison().compress_spaces_on == view::CompressSpaces::On) != row.compress_spaces)
            command(shell::CMD_COMPRESS_SPACES);
        load_and_diff(row.left, row.right);
        EXPECT_EQ(caption(), row.caption);
    }
    // The finding stays with the Diff's count while Next walks it.
    if (comparison().compress_spaces_on == view::CompressSpaces::On)
        command(shell::CMD_COMPRESS_SPACES);
    load_and_diff("one\r\nsame\nthree\r\n", "one\nsame\nthree\n");
    key('N', KEY_CONTROL);
    key('N', KEY_CONTROL);
    EXPECT_EQ(caption(),
        "Duoscan v1.2 - left.txt and right.txt - difference 2 of 2 - only line ends differ: File 1 uses CR LF");
}

} // namespace
