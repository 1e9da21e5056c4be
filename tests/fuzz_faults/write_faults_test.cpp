// SPDX-License-Identifier: MIT
// Fault injection on Write: a device that fills up at the first line, mid-way or at
// the last flush, a sync or a rename that fails, a link the file system refuses, a
// read-only directory, targets that are symbolic links, and the signals that end a
// program. For each case: the messages, and that the target, its backup, File 1 and
// File 2 are as they were and no file is left behind in the directory. And what a
// target keeps through a Write: owner, group, mode, ACL, extended attributes and its
// other hard links.
#include "call_faults.h"
#include "engine_run.h"
#include "unprivileged_child.h"

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/navigation.h"
#include "view/merge/file_replace.h"
#include "view/merge/merged_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace view;

namespace {

// A first line longer than any stream buffer, so that it goes to the device at
// once, then enough lines that a limit in the middle falls inside the writing.
std::string long_text(const char* changed)
{
    std::string text(100000, 'x');
    text += "\n";
    for (int i = 0; i < 20000; ++i)
        text += (i == 3 ? std::string(changed) : "line " + std::to_string(i)) + "\n";
    return text;
}

const std::string LEFT = long_text("left");
const std::string RIGHT = long_text("right");

std::string with_crlf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// While it lives, no file grows past limit bytes: writes beyond it fail as on a
// full device (EFBIG, with the signal that would end the process ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved {};
    void (*m_signal)(int) = nullptr;
};

// The names in a directory, sorted.
std::vector<std::string> names_in(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WriteFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_file(dir.at("left.txt"), LEFT);
        write_file(dir.at("right.txt"), RIGHT);
        std::filesystem::create_directory(dir.at("tmp"));
        ASSERT_EQ(install_file(comparison, Pane::Left, dir.at("left.txt")), LoadResult::Loaded);
        ASSERT_EQ(install_file(comparison, Pane::Right, dir.at("right.txt")), LoadResult::Loaded);
        run_comparison(comparison, file1.path, file2.path);
        ASSERT_TRUE(file1.own_lines.has_value());
        pick_all(comparison, Pane::Right);
        tables_before = tables();
        write_file(dir.at("merged.txt"), "old target\n");
        write_file(dir.at("merged.txt.bak"), "old backup\n");
    }
    void TearDown() override { disarm_file_call_fault(); }
    std::vector<std::vector<DiffRecord>> tables() const
    {
        return { file1.own_lines->records(), file1.fillers->records(), file2.own_lines->records(),
            file2.fillers->records() };
    }
    // The target, its backup, both inputs and the view's tables are as they were,
    // and the directory holds no other file.
    void expect_nothing_changed(
        const std::string& target_name = "merged.txt", const std::string& backup_name = "merged.txt.bak")
    {
        EXPECT_EQ(read_file(dir.at(target_name)), "old target\n");
        EXPECT_EQ(read_file(dir.at(backup_name)), "old backup\n");
        EXPECT_EQ(read_file(dir.at("left.txt")), LEFT);
        EXPECT_EQ(read_file(dir.at("right.txt")), RIGHT);
        EXPECT_EQ(tables(), tables_before);
        EXPECT_TRUE(std::filesystem::is_empty(dir.at("tmp")));
    }
    std::vector<std::string> top_names() { return names_in(dir.path()); }

    Comparison comparison; // fresh for every test
    FileRecord& file1 = comparison.file1;
    FileRecord& file2 = comparison.file2;
    ScopedTempDir dir;
    ScopedEnvironment tmp { "TMP", dir.at("tmp") };
    AlertRecorder alerts;
    std::vector<std::vector<DiffRecord>> tables_before;
};

// Whether the file system under directory keeps user extended attributes; tests of
// what a Write keeps skip, saying why, where it does not.
bool keeps_extended_attributes(const std::filesystem::path& directory)
{
    std::string probe = (directory / "xattr-probe").string();
    write_file(probe, "");
    bool kept = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    std::filesystem::remove(probe);
    return kept;
}

// What a shell command printed (standard error included), or "<failed>".
std::string output_of(const std::string& command)
{
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string text;
    std::array<char, 4096> block {};
    for (std::size_t count; (count = std::fread(block.data(), 1, block.size(), pipe)) > 0;)
        text.append(block.data(), count);
    return ::pclose(pipe) == 0 ? text : "<failed>";
}

// The extended attribute name of path, or "<none>".
std::string extended_attribute(const std::string& path, const char* name)
{
    std::array<char, 256> value {};
    ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? "<none>" : std::string(value.data(), static_cast<std::size_t>(size));
}

struct stat status_of(const std::string& path)
{
    struct stat status { };
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// The boxes of a failed write of path, and of a backup of path that could not be
// made, for the system's reason.
std::vector<std::string> write_failed(const std::string& path, const std::string& reason)
{
    return { "Error writing file\n" + path + ": " + reason, "Unable to merge files" };
}

std::vector<std::string> backup_failed(const std::string& path, const std::string& reason)
{
    return { "Unable to create a backup\n" + path + ".bak: " + reason };
}

} // namespace

TEST_F(WriteFaults, EveryFailureLeavesTargetAndBackupAsTheyWere)
{
    const auto merged_size = static_cast<rlim_t>(with_crlf(RIGHT).size());
    const std::string target = dir.at("merged.txt");
    struct Case {
        const char* id;
        std::optional<rlim_t> size_limit; // the device fills up at this many bytes
        std::optional<FileCall> call; // this call fails ...
        int error; // ... with this errno ...
        int skip; // ... after this many calls of its kind succeeded
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        { "1.1 full at the first line", 0, {}, 0, 0, write_failed(target, "File too large") },
        { "1.2 full mid-way", 150000, {}, 0, 0, write_failed(target, "File too large") },
        { "1.3 full at the final flush", merged_size - 1, {}, 0, 0, write_failed(target, "File too large") },
        { "1.4 sync fails", {}, FileCall::Fsync, EIO, 0, write_failed(target, "Input/output error") },
        { "1.5 rename into place fails", {}, FileCall::Rename, EIO, 0, write_failed(target, "Input/output error") },
        { "1.6 rename to the backup fails", {}, FileCall::Rename, EIO, 1, backup_failed(target, "Input/output error") },
        { "1.7 link refused", {}, FileCall::Link, EACCES, 0, backup_failed(target, "Permission denied") },
        { "1.8 no links, and no room for a copy", 0, FileCall::Link, EPERM, 0,
            backup_failed(target, "File too large") },
    };
    const auto names_before = top_names();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        alerts.clear();
        if (row.call)
            fail_file_call(*row.call, row.error, row.skip);
        bool written;
        {
            std::optional<FileSizeLimit> limit;
            if (row.size_limit)
                limit.emplace(*row.size_limit);
            written = write_merged_file(comparison, target) == WriteResult::Written;
        }
        EXPECT_FALSE(written);
        if (row.call) {
            EXPECT_TRUE(disarm_file_call_fault()) << "the fault was not reached";
        }
        EXPECT_EQ(alerts.texts(), row.messages);
        expect_nothing_changed();
        EXPECT_EQ(top_names(), names_before);
    }
}

TEST_F(WriteFaults, WithoutHardLinksTheBackupIsACopy)
{
    // Given a file system that refuses hard links, we should keep the old target as
    // a copy, with its mode, and still replace the target whole.
    ::chmod(dir.at("merged.txt").c_str(), 0640);
    const auto names_before = top_names();
    fail_file_call(FileCall::Link, EPERM);
    EXPECT_EQ(write_merged_file(comparison, dir.at("merged.txt")), WriteResult::Written);
    EXPECT_TRUE(disarm_file_call_fault());
    EXPECT_TRUE(alerts.texts().empty());
    EXPECT_EQ(read_file(dir.at("merged.txt")), with_crlf(RIGHT));
    EXPECT_EQ(read_file(dir.at("merged.txt.bak")), "old target\n");
    struct stat status { };
    ASSERT_EQ(::stat(dir.at("merged.txt.bak").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(dir.at("merged.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(top_names(), names_before);
}

TEST_F(WriteFaults, ALinkedTargetReplacesTheFileItPointsTo)
{
    // Given a link, and a link in another directory to that link (both relative),
    // we should replace the file at the end of the chain and keep its backup beside
    // it, leaving the links as they are; a failure changes nothing there either.
    std::filesystem::create_symlink("merged.txt", dir.at("link.txt"));
    std::filesystem::create_directory(dir.at("sub"));
    std::filesystem::create_symlink("../link.txt", dir.at("sub/link2.txt"));
    const auto names_before = top_names();
    for (const std::string& target : { dir.at("link.txt"), dir.at("sub/link2.txt") }) {
        SCOPED_TRACE(target);
        write_file(dir.at("merged.txt"), "old target\n");
        write_file(dir.at("merged.txt.bak"), "old backup\n");
        alerts.clear();

        fail_file_call(FileCall::Rename, EIO);
        EXPECT_EQ(write_merged_file(comparison, target), WriteResult::NotWritten);
        EXPECT_TRUE(disarm_file_call_fault());
        // The box names the file that was being written, at the end of the links.
        EXPECT_EQ(alerts.texts(), write_failed(follow_links(target).value_or(""), "Input/output error"));
        expect_nothing_changed();

        alerts.clear();
        EXPECT_EQ(write_merged_file(comparison, target), WriteResult::Written);
        EXPECT_TRUE(alerts.texts().empty());
        EXPECT_EQ(read_file(dir.at("merged.txt")), with_crlf(RIGHT));
        EXPECT_EQ(read_file(dir.at("merged.txt.bak")), "old target\n");
        EXPECT_EQ(std::filesystem::read_symlink(dir.at("link.txt")), "merged.txt");
        EXPECT_EQ(std::filesystem::read_symlink(dir.at("sub/link2.txt")), "../link.txt");
        EXPECT_EQ(top_names(), names_before);
        EXPECT_EQ(names_in(dir.at("sub")), std::vector<std::string> { "link2.txt" });
    }
}

TEST_F(WriteFaults, TargetsThatNameNoFileAreNotOpened)
{
    // Given a chain of links that never ends, a name ending in a slash, or no name,
    // we should say the target cannot be opened and make no file anywhere.
    std::filesystem::create_symlink("loop-b", dir.at("loop-a"));
    std::filesystem::create_symlink("loop-a", dir.at("loop-b"));
    const auto names_before = top_names();
    const std::pair<std::string, const char*> targets_and_reasons[] = {
        { dir.at("loop-a"), "Too many levels of symbolic links" },
        { dir.at("merged.txt") + "/", "Not a directory" },
        { dir.at("new/"), "No such file or directory" },
        { std::string(), "No such file or directory" },
    };
    for (const auto& [target, reason] : targets_and_reasons) {
        SCOPED_TRACE(target);
        alerts.clear();
        EXPECT_EQ(write_merged_file(comparison, target), WriteResult::NotWritten);
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Error opening file\n" + target + ": " + reason });
        expect_nothing_changed();
        EXPECT_EQ(top_names(), names_before);
    }
}

TEST_F(WriteFaults, ReadOnlyDirectoryKeepsEverything)
{
    // Given a directory its user may not write, with a target and a backup in it
    // that the user owns, we should refuse the Write (a backup is due for the old
    // target; a new target cannot be made) and leave the directory as it was. Run
    // in a child without privileges, whom permissions bind.
    std::filesystem::create_directory(dir.at("ro"));
    write_file(dir.at("ro/merged.txt"), "old target\n");
    write_file(dir.at("ro/merged.txt.bak"), "old backup\n");
    if (::geteuid() == 0) {
        for (const char* name : { "ro", "ro/merged.txt", "ro/merged.txt.bak" })
            ASSERT_EQ(::chown(dir.at(name).c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID), 0);
    }
    ::chmod(dir.at("ro").c_str(), 0555);
    open_up_for_unprivileged(dir.path());

    std::string report = report_of_unprivileged_child([&] {
        std::string report;
        AlertRecorder recorder;
        for (const char* name : { "ro/merged.txt", "ro/new.txt" }) {
            report += write_merged_file(comparison, dir.at(name)) == WriteResult::Written ? "written" : "refused";
            for (auto& text : recorder.texts())
                report += "|" + text;
            report += "\n";
            recorder.clear();
        }
        return report;
    });

    EXPECT_EQ(report,
        "refused|Unable to create a backup\n" + dir.at("ro/merged.txt.bak")
            + ": Permission denied\n"
              "refused|Error opening file\n"
            + dir.at("ro/new.txt") + ": Permission denied\n");
    EXPECT_EQ(read_file(dir.at("ro/merged.txt")), "old target\n");
    EXPECT_EQ(read_file(dir.at("ro/merged.txt.bak")), "old backup\n");
    EXPECT_EQ(names_in(dir.at("ro")), (std::vector<std::string> { "merged.txt", "merged.txt.bak" }));
    expect_nothing_changed();
}

TEST_F(WriteFaults, TheTargetKeepsItsOwnerGroupModeAclAndAttributes)
{
    // Given a target of another owner and group, with an ACL (which makes the group
    // bits its mask) and an extended attribute, we should give the merged file all of
    // them, with a backup and without one (a merge handed to us).
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the target another owner";
    if (!keeps_extended_attributes(dir.path()))
        GTEST_SKIP() << "the file system under " << dir.path() << " keeps no extended attributes";
    if (output_of("command -v setfacl") == "<failed>")
        GTEST_SKIP() << "setfacl (Debian's acl package) is not installed";
    const std::string target = dir.at("merged.txt");
    for (Backup backup : { Backup::Keep, Backup::None }) {
        SCOPED_TRACE(backup == Backup::Keep ? "with a backup" : "without a backup");
        write_file(target, "old target\n");
        write_file(dir.at("merged.txt.bak"), "old backup\n");
        ASSERT_EQ(::chown(target.c_str(), 1234, 5000), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        ASSERT_NE(output_of("setfacl -m u:4321:rw-,g:6000:r-- " + target), "<failed>");
        ASSERT_EQ(::setxattr(target.c_str(), "user.origin", "kept", 4, 0), 0);
        const struct stat before = status_of(target);
        const std::string acl_before = output_of("getfacl -cn " + target);
        ASSERT_NE(acl_before.find("user:4321:rw-"), std::string::npos) << acl_before;

        alerts.clear();
        EXPECT_EQ(write_merged_file(comparison, target, backup), WriteResult::Written);
        EXPECT_TRUE(alerts.texts().empty());
        EXPECT_EQ(read_file(target), with_crlf(RIGHT));
        const struct stat after = status_of(target);
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 5000u);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(output_of("getfacl -cn " + target), acl_before);
        EXPECT_EQ(extended_attribute(target, "user.origin"), "kept");
        EXPECT_EQ(read_file(dir.at("merged.txt.bak")), backup == Backup::Keep ? "old target\n" : "old backup\n");
        EXPECT_TRUE(std::filesystem::is_empty(dir.at("tmp")));
    }
}

TEST_F(WriteFaults, AGroupMemberKeepsTheGroupOfASharedFile)
{
    // Given a folder and a file shared by a group, written by a member of that group
    // who is not root, we should leave the file in that group with its owner and
    // mode: another member's file is rewritten in place (its owner cannot be given
    // to a new file), the member's own is given the group.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can set up files of other users";
    constexpr gid_t SHARED_GROUP = 5000;
    constexpr uid_t OTHER_MEMBER = 1234;
    std::filesystem::create_directory(dir.at("shared"));
    ASSERT_EQ(::chown(dir.at("shared").c_str(), OTHER_MEMBER, SHARED_GROUP), 0);
    ASSERT_EQ(::chmod(dir.at("shared").c_str(), 0775), 0);
    open_up_for_unprivileged(dir.path());
    struct Row {
        const char* id;
        uid_t owner;
        mode_t mode;
    };
    const Row rows[] = {
        { "5.1 another member's file", OTHER_MEMBER, 0664 },
        { "5.2 the member's own file", UNPRIVILEGED_ID, 0660 },
    };
    const std::string target = dir.at("shared/notes.txt");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::filesystem::remove(target + ".bak");
        write_file(target, "old target\n");
        ASSERT_EQ(::chown(target.c_str(), row.owner, SHARED_GROUP), 0);
        ASSERT_EQ(::chmod(target.c_str(), row.mode), 0);

        std::string report = report_of_unprivileged_child(
            [&] {
                AlertRecorder recorder;
                std::string result
                    = write_merged_file(comparison, target) == WriteResult::Written ? "written" : "refused";
                for (auto& text : recorder.texts())
                    result += "|" + text;
                return result;
            },
            { SHARED_GROUP });

        EXPECT_EQ(report, "written");
        EXPECT_EQ(read_file(target), with_crlf(RIGHT));
        const struct stat after = status_of(target);
        EXPECT_EQ(after.st_uid, row.owner);
        EXPECT_EQ(after.st_gid, SHARED_GROUP);
        EXPECT_EQ(after.st_mode & 07777, row.mode);
        EXPECT_EQ(read_file(target + ".bak"), "old target\n");
        EXPECT_EQ(names_in(dir.at("shared")), (std::vector<std::string> { "notes.txt", "notes.txt.bak" }));
    }
}

TEST_F(WriteFaults, AHardLinkedTargetIsRewrittenInPlace)
{
    // Given a target with a second hard link, we should write the merged text into
    // the one file both names share and keep the old text as the backup; a failure
    // mid-way puts the old text back under both names, and a Write without a backup
    // leaves no copy behind.
    const std::string target = dir.at("merged.txt");
    ASSERT_EQ(::link(target.c_str(), dir.at("also.txt").c_str()), 0);
    const auto names_before = top_names();
    const ino_t inode = status_of(target).st_ino;

    bool written;
    {
        FileSizeLimit limit(150000);
        written = write_merged_file(comparison, target) == WriteResult::Written;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(alerts.texts(), write_failed(target, "File too large"));
    expect_nothing_changed();
    EXPECT_EQ(read_file(dir.at("also.txt")), "old target\n");
    EXPECT_EQ(top_names(), names_before);

    for (Backup backup : { Backup::Keep, Backup::None }) {
        SCOPED_TRACE(backup == Backup::Keep ? "with a backup" : "without a backup");
        write_file(target, "old target\n");
        alerts.clear();
        EXPECT_EQ(write_merged_file(comparison, target, backup), WriteResult::Written);
        EXPECT_TRUE(alerts.texts().empty());
        EXPECT_EQ(read_file(target), with_crlf(RIGHT));
        EXPECT_EQ(read_file(dir.at("also.txt")), with_crlf(RIGHT));
        EXPECT_EQ(status_of(target).st_ino, inode);
        EXPECT_EQ(status_of(target).st_nlink, 2u);
        EXPECT_EQ(read_file(dir.at("merged.txt.bak")), backup == Backup::Keep ? "old target\n" : "old backup\n");
        EXPECT_EQ(top_names(), names_before);
        write_file(dir.at("merged.txt.bak"), "old backup\n");
    }
}

TEST_F(WriteFaults, EndingSignalsDuringAWriteLeaveNoHiddenFile)
{
    // Given a Write in a child process that a signal ends, we should find no hidden
    // file beside the target, and the target and its backup whole: as they were
    // while the new file was not yet in place, the new text and the old text as the
    // backup once it was, and for a target rewritten in place (it has a second hard
    // link) the Write completed before the signal took the child.
    enum class At { Content, Rename };
    struct Row {
        const char* id;
        int signal;
        At at;
        int renames_before; // At::Rename: the renames that go through before the signal
        bool backup;
        bool second_link;
        std::string target; // afterwards
        std::string backup_text;
    };
    const std::string NEW_TEXT = long_text("new");
    const Row rows[] = {
        { "8.1 SIGTERM while the text is written", SIGTERM, At::Content, 0, true, false, "old target\n",
            "old backup\n" },
        { "8.2 SIGINT, no backup due", SIGINT, At::Content, 0, false, false, "old target\n", "old backup\n" },
        { "8.3 SIGHUP", SIGHUP, At::Content, 0, true, false, "old target\n", "old backup\n" },
        { "8.4 SIGTERM as the new file is renamed over the target", SIGTERM, At::Rename, 0, true, false, "old target\n",
            "old backup\n" },
        { "8.5 SIGTERM as the old text is renamed to the backup", SIGTERM, At::Rename, 1, true, false, NEW_TEXT,
            "old target\n" },
        { "8.6 SIGINT while a hard-linked target is rewritten in place", SIGINT, At::Content, 0, true, true, NEW_TEXT,
            "old target\n" },
    };
    const std::string target = dir.at("merged.txt");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        write_file(target, "old target\n");
        write_file(dir.at("merged.txt.bak"), "old backup\n");
        std::filesystem::remove(dir.at("also.txt"));
        if (row.second_link) {
            ASSERT_EQ(::link(target.c_str(), dir.at("also.txt").c_str()), 0);
        }
        const auto names_before = top_names();

        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            if (row.at == At::Rename)
                raise_at_file_call(FileCall::Rename, row.signal, row.renames_before);
            auto write_content = [&](std::FILE* stream) {
                std::size_t half = NEW_TEXT.size() / 2;
                std::fwrite(NEW_TEXT.data(), 1, half, stream);
                std::fflush(stream);
                if (row.at == At::Content)
                    ::raise(row.signal);
                std::fwrite(NEW_TEXT.data() + half, 1, NEW_TEXT.size() - half, stream);
                return std::ferror(stream) ? EIO : 0;
            };
            replace_file(target, row.backup ? backup_path_for : nullptr, write_content);
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << "status " << status;
        EXPECT_EQ(top_names(), names_before);
        EXPECT_EQ(read_file(target), row.target);
        EXPECT_EQ(read_file(dir.at("merged.txt.bak")), row.backup_text);
        if (row.second_link) {
            EXPECT_EQ(read_file(dir.at("also.txt")), row.target);
        }
    }
}
