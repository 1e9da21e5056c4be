// Fault injection on Write: a device that fills up at the first line, mid-way or at
// the last flush, a sync or a rename that fails, a link the file system refuses, a
// read-only directory, and targets that are symbolic links. For each case: the
// messages, and that the target, its backup, File 1 and File 2 are as they were and
// no file is left behind in the directory.
#include "call_faults.h"
#include "engine_run.h"
#include "unprivileged_child.h"

#include "view/comparison.h"
#include "view/diff_table.h"
#include "view/file_record.h"
#include "view/file_replace.h"
#include "view/merged_writer.h"
#include "view/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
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
    void TearDown() override
    {
        disarm_file_call_fault();
    }
    std::vector<std::vector<DiffRecord>> tables() const
    {
        return { file1.own_lines->records(), file1.fillers->records(), file2.own_lines->records(),
            file2.fillers->records() };
    }
    // The target, its backup, both inputs and the view's tables are as they were,
    // and the directory holds no other file.
    void expect_nothing_changed(const std::string& target_name = "merged.txt", const std::string& backup_name = "merged.txt.bak")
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
        { "1.8 no links, and no room for a copy", 0, FileCall::Link, EPERM, 0, backup_failed(target, "File too large") },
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
    struct stat status {};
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
        "refused|Unable to create a backup\n" + dir.at("ro/merged.txt.bak") + ": Permission denied\n"
        "refused|Error opening file\n" + dir.at("ro/new.txt") + ": Permission denied\n");
    EXPECT_EQ(read_file(dir.at("ro/merged.txt")), "old target\n");
    EXPECT_EQ(read_file(dir.at("ro/merged.txt.bak")), "old backup\n");
    EXPECT_EQ(names_in(dir.at("ro")), (std::vector<std::string> { "merged.txt", "merged.txt.bak" }));
    expect_nothing_changed();
}
