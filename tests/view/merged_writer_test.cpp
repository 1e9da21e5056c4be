// SPDX-License-Identifier: MIT
// The merged-output writer: picks, backups, kept and CR LF line ends and the faults
// of the file system.
#include "view/merge/merged_writer.h"

#include "view/comparison/navigation.h"
#include "view/merge/merge_steps.h"
#include "view_fixture.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace view;

namespace {

// Drives write_merged_file against real files in a test directory and judges it by the target's
// bytes, the backup beside it, the returned WriteResult and the alerts raised. A typical test
// calls load to install two files into the shared comparison, feeds a diff script through
// set_tables_from_output, picks sides and then writes. That order matters: without tables the
// writer copies File 1, and with them a change that has no pick stops the write. Alerts pile up
// until cleared, so a test that compares the exact list more than once clears it in between.
class Writer : public ViewTest {
protected:
    // Loads both files from disk as the user would.
    void load(std::string_view text1, std::string_view text2)
    {
        path1 = dir.write("one.txt", text1);
        path2 = dir.write("two.txt", text2);
        // A failed ASSERT returns from load only; the calling test carries on and its later checks
        // fail as well.
        ASSERT_EQ(install_file(comparison, Pane::Left, path1), LoadResult::Loaded);
        ASSERT_EQ(install_file(comparison, Pane::Right, path2), LoadResult::Loaded);
    }

    // Filled by load alone, so a test that sets its lines directly leaves both paths empty.
    std::string path1;
    std::string path2;
};

} // namespace

TEST_F(Writer, BeforeAnyDiffCopiesFileOneByteForByte)
{
    // The length is explicit because the text holds a zero byte: 8 bytes up to \x1a plus 5 for
    // "after" make 13. The literal is split because a hex escape takes every hex digit that
    // follows, and the "af" of "after" would be read as part of it.
    std::string bytes = std::string("a\r\nb\0c\n\x1a"
                                    "after",
        13);
    load(bytes, "x\n");
    auto target = dir.write("out.txt", "old content");
    write_merged_file(comparison, target);
    EXPECT_EQ(read_file(target), bytes);
    // The target had content, yet this plain copy leaves no backup; backups belong to writes made
    // once the diff tables are set.
    EXPECT_FALSE(file_exists(dir.at("out.txt.bak")));
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(Writer, BeforeAnyDiffLeavesTheLoadedFilesAlone)
{
    load("one\n", "two\n");
    // The last two spellings name the same files as the first two, so comparing path strings would
    // miss them. A copy that went ahead would truncate File 1 while reading it, or replace File 2
    // with File 1's text.
    for (auto& target : { path1, path2, dir.path().string() + "/./one.txt", dir.path().string() + "//two.txt" }) {
        SCOPED_TRACE(target);
        write_merged_file(comparison, target);
    }
    EXPECT_EQ(read_file(path1), "one\n");
    EXPECT_EQ(read_file(path2), "two\n");
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(Writer, FailedCopyIsReported)
{
    load("one\n", "two\n");
    write_merged_file(comparison, dir.at("no/such/dir/out"));
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> {
            "Error opening file\n" + dir.at("no/such/dir/out") + ": No such file or directory" });
    alerts.clear();
    // This device opens normally and fails every write with "no space", so the copy gets past the
    // open and reports a write error instead.
    write_merged_file(comparison, "/dev/full");
    EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Error writing file\n/dev/full: No space left on device" });

    // File 1 gone from disk since its load: the copy has no source.
    alerts.clear();
    std::filesystem::remove(path1);
    write_merged_file(comparison, dir.at("out"));
    EXPECT_EQ(
        alerts.texts(), std::vector<std::string> { "Error opening file\n" + path1 + ": No such file or directory" });
    // The alert names the source, and no target may appear: an empty "out" would show that the
    // target was created before the source was opened.
    EXPECT_FALSE(file_exists(dir.at("out")));
}

TEST_F(Writer, UnpickedChangeBlocksTheWrite)
{
    load("a\nb\nc\n", "a\nB\nc\n");
    set_tables_from_output("2c2\n< b\n---\n> B\n");
    auto target = dir.write("out.txt", "keep");
    write_merged_file(comparison, target);
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> { "You have unresolved difference(s) !\n1 difference still needs a pick" });
    // The refusal comes before the target is touched, so the old bytes are still there.
    EXPECT_EQ(read_file(target), "keep");

    // The inputs end their lines with LF, but the expected text has CR LF: that is what the writer
    // produces when no line end mode is passed.
    const std::pair<const char*, std::string> picks_and_results[] = {
        { "left", "a\r\nb\r\nc\r\n" },
        { "right", "a\r\nB\r\nc\r\n" },
        { "pick left", "a\r\nb\r\nc\r\n" },
    };
    for (auto& [how, expected] : picks_and_results) {
        SCOPED_TRACE(how);
        alerts.clear();
        // Drops the pick of the previous row, which would otherwise still count in this one.
        unselect_all(comparison);
        if (std::string(how) == "left")
            pick_part(comparison, Pane::Left, 0, PartKind::OwnLines);
        else if (std::string(how) == "right")
            pick_part(comparison, Pane::Right, 0, PartKind::OwnLines);
        else
            pick_all(comparison, Pane::Left);
        write_merged_file(comparison, target);
        EXPECT_TRUE(alerts.alerts().empty());
        EXPECT_EQ(read_file(target), expected);
    }
}

TEST_F(Writer, WithoutPicksAdditionsAndDeletionsKeepTheCommonLines)
{
    load("a\nold\nb\nc", "new\na\nb\nc");
    set_tables_from_output("0a1\n> new\n2d2\n< old\n");
    auto target = dir.at("merged.txt");
    write_merged_file(comparison, target);
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_EQ(read_file(target), "a\r\nb\r\nc\r\n"); // CR LF after the last line too
    // The target did not exist before this write, so there was nothing to back up. The second
    // write below finds the first result and moves it to the backup.
    EXPECT_FALSE(file_exists(dir.at("merged.txt.bak")));

    pick_all(comparison, Pane::Right);
    write_merged_file(comparison, target);
    EXPECT_EQ(read_file(target), "new\r\na\r\nb\r\nc\r\n");
    EXPECT_EQ(read_file(dir.at("merged.txt.bak")), "a\r\nb\r\nc\r\n");
}

TEST_F(Writer, ZeroBytesAreWrittenWhole)
{
    load(std::string("x\0y\nz\n", 6), std::string("x\0y\nw\n", 6));
    set_tables_from_output("2c2\n< z\n---\n> w\n");
    pick_all(comparison, Pane::Right);
    auto target = dir.at("out");
    write_merged_file(comparison, target);
    // Each of the two lines gains a CR, so the 6 bytes of File 2 become 8. A writer that took
    // lines as C strings would stop after "x".
    EXPECT_EQ(read_file(target), std::string("x\0y\r\nw\r\n", 8));
}

TEST_F(Writer, KeptLineEndsWriteEveryLineAsItStands)
{
    // Given lines with carriage returns anywhere, unended last lines and binary
    // bytes, we should write every line byte for byte as it stands in its file, and
    // add a line break only after an unended line that is not written last: File 1's
    // line end by majority, else File 2's, else LF.
    enum class Pick { Right, Both };
    // One case: the two files, the diff script that links them, the side to pick and the exact
    // bytes expected.
    struct Row {
        const char* id;
        std::string text1;
        std::string text2;
        const char* script;
        Pick pick;
        std::string merged;
    };
    // In 4.6 Pick Both writes "b" first. It is unended and not last, File 1 has no line feed to
    // copy, so File 2's CR LF is added, and "c" and "d" follow with their own. In 4.7 only "b"
    // gets a break, since "c" is written last. The script of 4.9 says "x" and "y", which are in
    // neither file, so the merged bytes must come from the files and not from the script.
    const Row rows[] = {
        { "4.1 a CR inside a line nobody changed", "a\nb\rz\nc\n", "a\nb\rz\nC\n", "3c3\n< c\n---\n> C\n", Pick::Right,
            "a\nb\rz\nC\n" },
        { "4.2 File 1's unended last line, written last", "A\nb", "a\nb", "1c1\n< A\n---\n> a\n", Pick::Right, "a\nb" },
        { "4.3 File 2's unended last line, written last", "a\nb\n", "a\nB", "2c2\n< b\n---\n> B\n", Pick::Right,
            "a\nB" },
        { "4.4 Pick Both after File 1's unended last line", "a\nb", "a\nc\n", "2c2\n< b\n---\n> c\n", Pick::Both,
            "a\nb\nc\n" },
        { "4.5 the break added follows File 1's CR LF", "a\r\nb", "a\nc\n", "2c2\n< b\n---\n> c\n", Pick::Both,
            "a\r\nb\r\nc\n" },
        { "4.6 File 1 without a line feed takes File 2's line end", "b", "c\r\nd\r\n", "1c1,2\n< b\n---\n> c\n> d\n",
            Pick::Both, "b\r\nc\r\nd\r\n" },
        { "4.7 no line feed in either file gives LF", "b", "c", "1c1\n< b\n---\n> c\n", Pick::Both, "b\nc" },
        { "4.8 mixed line ends stay as they are", "a\r\nb\nc\r\n", "a\r\nB\r\nc\r\n", "2c2\n< b\n---\n> B\n",
            Pick::Right, "a\r\nB\r\nc\r\n" },
        { "4.9 a binary pair merged anyway", std::string("\x01\r\x02\n\0\r\r", 7), "\x01\r\x02\n\x04\r\x05",
            "2c2\n< x\n---\n> y\n", Pick::Right, "\x01\r\x02\n\x04\r\x05" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // All rows share one fixture, so the files, tables and picks of the row before have to go
        // first.
        reset_view();
        load(row.text1, row.text2);
        set_tables_from_output(row.script);
        if (row.pick == Pick::Right)
            pick_all(comparison, Pane::Right);
        else
            pick_both_all(comparison);
        auto target = dir.at("merged");
        EXPECT_EQ(write_merged_file(comparison, target, Backup::None, MergedLineEnds::Kept), WriteResult::Written);
        EXPECT_EQ(read_file(target), row.merged);
        EXPECT_TRUE(alerts.alerts().empty());
    }
}

TEST_F(Writer, BackupRules)
{
    load("a\n", "b\n");
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    // Every merged write in this test therefore produces "a\r\n", and the checks differ only in
    // what happens to the old target.
    pick_all(comparison, Pane::Left);

    // An empty target is overwritten without a backup.
    auto empty = dir.write("empty.txt", "");
    write_merged_file(comparison, empty);
    EXPECT_EQ(read_file(empty), "a\r\n");
    EXPECT_FALSE(file_exists(dir.at("empty.txt.bak")));

    // An existing backup is replaced by the current target.
    auto target = dir.write("t.txt", "current");
    dir.write("t.txt.bak", "older");
    write_merged_file(comparison, target);
    EXPECT_EQ(read_file(dir.at("t.txt.bak")), "current");
    EXPECT_EQ(read_file(target), "a\r\n");

    // Two targets that differ only in their extension keep a backup each.
    auto source = dir.write("t.c", "old source");
    auto header = dir.write("t.h", "old header");
    // The suffix goes after the whole name. Were it to replace the extension, both targets would
    // share "t.bak" and the second write would destroy the first backup.
    write_merged_file(comparison, source);
    write_merged_file(comparison, header);
    EXPECT_EQ(read_file(dir.at("t.c.bak")), "old source");
    EXPECT_EQ(read_file(dir.at("t.h.bak")), "old header");

    // A target that is already a backup keeps its content under a second ".bak".
    auto bak = dir.write("x.bak", "precious");
    write_merged_file(comparison, bak);
    EXPECT_EQ(read_file(dir.at("x.bak.bak")), "precious");
    EXPECT_EQ(read_file(bak), "a\r\n");
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(Writer, ResultSaysWhetherTheTargetHoldsTheMerge)
{
    load("a\nb\n", "a\nc\n");
    auto target = dir.write("t.txt", "current");
    // Before any Diff: File 1's copy, or File 1's own file, holds what Write means.
    EXPECT_EQ(write_merged_file(comparison, target), WriteResult::Written);
    EXPECT_EQ(write_merged_file(comparison, path1), WriteResult::Written);
    // File 2 is left alone here and does not hold File 1's text, so the answer has to be
    // NotWritten even though no alert is raised for it.
    EXPECT_EQ(write_merged_file(comparison, path2), WriteResult::NotWritten);
    EXPECT_EQ(write_merged_file(comparison, dir.at("no/such/out")), WriteResult::NotWritten);

    set_tables_from_output("2c2\n< b\n---\n> c\n");
    EXPECT_EQ(write_merged_file(comparison, target), WriteResult::NotWritten); // unresolved
    pick_all(comparison, Pane::Right);
    EXPECT_EQ(write_merged_file(comparison, target), WriteResult::Written);
    EXPECT_EQ(read_file(target), "a\r\nc\r\n");
    // The picks are complete and the device opens, so this result comes from the failed write
    // itself.
    EXPECT_EQ(write_merged_file(comparison, "/dev/full"), WriteResult::NotWritten);
    EXPECT_EQ(write_merged_file(comparison, dir.path()), WriteResult::NotWritten);
}

TEST_F(Writer, WithoutBackupTheTargetIsReplacedKeepingItsMode)
{
    // Given a non-empty target with its own mode, we should put the merged file in
    // its place with that mode and make no backup, nor touch an older one.
    load("a\n", "b\n");
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    auto target = dir.write("t.txt", "conflict\n");
    dir.write("t.txt.bak", "older");
    ::chmod(target.c_str(), 0750);

    // The pick check applies without a backup too, and it runs before the target is replaced.
    EXPECT_EQ(write_merged_file(comparison, target, Backup::None), WriteResult::NotWritten);
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> { "You have unresolved difference(s) !\n1 difference still needs a pick" });
    EXPECT_EQ(read_file(target), "conflict\n");

    alerts.clear();
    pick_all(comparison, Pane::Left);
    EXPECT_EQ(write_merged_file(comparison, target, Backup::None), WriteResult::Written);
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_EQ(read_file(target), "a\r\n");
    EXPECT_EQ(read_file(dir.at("t.txt.bak")), "older");
    struct stat after { };
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0750u);
    // A fifth entry would be a temporary file left behind by the replacement.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4) << "one, two, t.txt, t.bak";
}

// Only the end of the path counts: ".bak" is appended whatever dots stand in a directory name, at
// the start of the name or at its end. "/d/trailing." therefore gets two dots in a row.
TEST(BackupPath, AddsBakToTheWholeName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/d/file.txt", "/d/file.txt.bak" },
        { "/d/file", "/d/file.bak" },
        { "/d/notes", "/d/notes.bak" },
        { "/d/a.b.c", "/d/a.b.c.bak" },
        { "/d.dir/file", "/d.dir/file.bak" },
        { "/d/.profile", "/d/.profile.bak" },
        { "/d/x.bak", "/d/x.bak.bak" },
        { "plain.txt", "plain.txt.bak" },
        { "/d/trailing.", "/d/trailing..bak" },
    };
    for (auto& [target, backup] : cases)
        EXPECT_EQ(backup_path_for(target), backup) << target;
}

TEST_F(Writer, WritingOverFileOneKeepsItAsTheBackup)
{
    load("a\nb\n", "a\nc\n");
    set_tables_from_output("2c2\n< b\n---\n> c\n");
    pick_all(comparison, Pane::Right);
    // The target is also a source of the merge. The common line "a" must still reach the output
    // although the old File 1 becomes the backup.
    write_merged_file(comparison, path1);
    EXPECT_EQ(read_file(dir.at("one.txt.bak")), "a\nb\n");
    EXPECT_EQ(read_file(path1), "a\r\nc\r\n");
}

TEST_F(Writer, FailedBackupRenameLeavesTheTarget)
{
    load("a\n", "b\n");
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    pick_all(comparison, Pane::Left);
    auto target = dir.write("t.txt", "current");
    ::mkdir(dir.at("t.txt.bak").c_str(), 0755); // a file cannot replace a directory
    // Gives the directory content, so the last check can tell that it was neither emptied nor
    // replaced.
    dir.write("t.txt.bak/inside", "x");
    write_merged_file(comparison, target);
    EXPECT_EQ(
        alerts.texts(), std::vector<std::string> { "Unable to create a backup\n" + target + ".bak: Is a directory" });
    // The backup is made before the target is opened for writing, so a failure there costs
    // nothing.
    EXPECT_EQ(read_file(target), "current");
    EXPECT_EQ(read_file(dir.at("t.txt.bak/inside")), "x");
}

TEST_F(Writer, TargetThatCannotBeOpened)
{
    load("a\n", "b\n");
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    pick_all(comparison, Pane::Left);
    const std::pair<std::string, const char*> targets_and_reasons[] = {
        { dir.at("missing/out.txt"), "No such file or directory" },
        { dir.path().string(), "Is a directory" },
    };
    for (auto& [target, reason] : targets_and_reasons) {
        SCOPED_TRACE(target);
        alerts.clear();
        write_merged_file(comparison, target);
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Error opening file\n" + target + ": " + reason });
    }
    // A directory can be renamed like a file; a ".bak" beside it would mean the backup step ran on
    // a target that can never be written.
    EXPECT_FALSE(file_exists(dir.path().string() + ".bak"));
}

TEST_F(Writer, PipeTargetIsWrittenOnlyWhileSomethingReadsIt)
{
    // Given a named pipe as the target, we should refuse at once while nothing
    // reads from it (the open would wait for a reader for ever), and write the
    // merged text into it while something does.
    load("a\n", "b\n");
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    pick_all(comparison, Pane::Right);
    auto pipe = dir.at("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(write_merged_file(comparison, pipe), WriteResult::NotWritten);
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> { "Error opening file\n" + pipe + ": nothing is reading from this pipe" });

    alerts.clear();
    // Opening the read end without O_NONBLOCK would wait for a writer, and the writer is this same
    // thread further down.
    int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(write_merged_file(comparison, pipe), WriteResult::Written);
    EXPECT_TRUE(alerts.alerts().empty());
    char bytes[16] = {};
    // The merged text is small enough to sit in the pipe's buffer, so the write returns before
    // this read collects "b", CR and LF.
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 3);
    EXPECT_EQ(std::string(bytes), "b\r\n");
    ::close(reader);
    // A fourth entry would be a backup or a temporary file, neither of which makes sense for a
    // pipe.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "one, two, the pipe";
}

TEST_F(Writer, TargetInReadOnlyDirectoryKeepsBackupOrNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    load("a\n", "b\n");
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    pick_all(comparison, Pane::Left);
    ::mkdir(dir.at("ro").c_str(), 0755);
    // Has to exist before the directory loses its write permission. Renaming a file needs that
    // permission on the directory, whatever the mode of the file, so the backup is the step that
    // fails.
    auto target = dir.write("ro/out.txt", "current");
    ::chmod(dir.at("ro").c_str(), 0555);
    write_merged_file(comparison, target);
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> { "Unable to create a backup\n" + target + ".bak: Permission denied" });
    EXPECT_EQ(read_file(target), "current");
}

TEST_F(Writer, FailedWriteIsReportedTwice)
{
    // Large enough that the buffer fills during the writing, and small enough that
    // only the final flush fails.
    for (int lines : { 3, 100000 }) {
        SCOPED_TRACE(lines);
        reset_view();
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "line " + std::to_string(i) + "\n";
        load(text, text + "extra\n");
        set_tables_from_output(std::to_string(lines) + "a" + std::to_string(lines + 1) + "\n> extra\n");
        alerts.clear();
        write_merged_file(comparison, "/dev/full");
        // The plain copy made before any Diff reports only the first of these; a failed merge adds
        // the second.
        EXPECT_EQ(alerts.texts(),
            (std::vector<std::string> {
                "Error writing file\n/dev/full: No space left on device", "Unable to merge files" }));
    }
}

TEST_F(Writer, RangePastTheFileIsReportedOnceAndClamped)
{
    // Given tables that name lines File 1 no longer has (it changed after the run).
    load("a\nb\n", "a\nb\nc\nd\n");
    set_tables_from_output("5c5\n< x\n---\n> y\n7,9c7,9\n< x\n---\n> y\n");
    pick_all(comparison, Pane::Left);
    auto target = dir.at("out");
    write_merged_file(comparison, target);
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> { "There was an error in file differences.\nPlease check the output file" });
    EXPECT_EQ(read_file(target), "a\r\nb\r\n");
}

TEST_F(Writer, PickedVersionsOnRandomComparisons)
{
    // Pick Right everywhere gives File 2's lines, Pick Left File 1's.
    std::mt19937 random(7);
    auto target = dir.at("merged");
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        auto random_case = random_comparison(random);
        // The lines go straight into the comparison, without files on disk.
        set_lines(file1, random_case.lines1, "one");
        set_lines(file2, random_case.lines2, "two");
        set_tables_from_output(random_case.script);
        for (auto pane : { Pane::Right, Pane::Left }) {
            unselect_all(comparison);
            pick_all(comparison, pane);
            auto& expected_lines = pane == Pane::Right ? random_case.lines2 : random_case.lines1;
            for (auto ends : { MergedLineEnds::CrLf, MergedLineEnds::Kept }) {
                // From the second write on, the target exists, so each write also replaces the
                // backup of the one before.
                write_merged_file(comparison, target, Backup::Keep, ends);
                std::string expected;
                for (auto& line : expected_lines)
                    expected += line + (ends == MergedLineEnds::CrLf ? "\r\n" : "\n");
                ASSERT_EQ(read_file(target), expected);
            }
        }
    }
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(Writer, NewTargetGetsTheModeOfAPlainCreate)
{
    load("a\n", "b\n");
    set_tables_from_output("1c1\n< a\n---\n> b\n");
    pick_all(comparison, Pane::Left);
    // A plain create asks for 0666, and a mask of 027 leaves 0640. A private temporary file moved
    // into place with its own mode would show 0600 instead.
    mode_t saved = ::umask(027);
    // The outcome is stored and checked later, so the mask, which belongs to the whole process, is
    // restored first.
    bool written = write_merged_file(comparison, dir.at("new.txt")) == WriteResult::Written;
    ::umask(saved);
    EXPECT_TRUE(written);
    struct stat status { };
    ASSERT_EQ(::stat(dir.at("new.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}
