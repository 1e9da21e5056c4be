// SPDX-License-Identifier: MIT
// Fault injection at the view's file-system boundary: loading files that cannot be
// read or that change while they are read, a Diff whose inputs changed on disk or
// whose temporary directory cannot be made, and Write targets that cannot take the
// merged file. For each case: the messages, what the view keeps, and that no input
// and no earlier output is changed or lost.
#include "engine_run.h"
#include "status_hook.h"

#include "view/comparison/comparison.h"
#include "view/comparison/diff_table.h"
#include "view/comparison/file_record.h"
#include "view/comparison/navigation.h"
#include "view/merge/merged_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace view;

namespace {

const std::string LEFT = "a\nb\nc\n";
const std::string RIGHT = "a\nB\nc\n";

/// The four tables as text ("none" without tables), to show that a failure kept them.
std::string tables_text(const Comparison& comparison)
{
    auto& file1 = comparison.file1;
    auto& file2 = comparison.file2;
    if (!file1.own_lines)
        return "none";
    std::string text;
    for (const auto* table : { &*file1.own_lines, &*file1.fillers, &*file2.own_lines, &*file2.fillers }) {
        for (DiffIndex k = 0; k < table->size(); ++k)
            text += std::to_string((*table)[k].first) + "," + std::to_string((*table)[k].last) + " ";
        text += "| ";
    }
    return text;
}

std::vector<std::string> lines_of(const FileRecord& record)
{
    std::vector<std::string> lines;
    for (LineNumber i = 0; i < record.line_count; ++i)
        lines.emplace_back(record.lines->line(i));
    return lines;
}

class ViewFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_file(dir.at("left.txt"), LEFT);
        write_file(dir.at("right.txt"), RIGHT);
        std::filesystem::create_directory(dir.at("tmp"));
    }
    void TearDown() override { disarm_status_hook(); }
    /// Loads both files and runs a Diff with TMP in the test's directory.
    void load_and_diff()
    {
        ASSERT_EQ(install_file(comparison, Pane::Left, dir.at("left.txt")), LoadResult::Loaded);
        ASSERT_EQ(install_file(comparison, Pane::Right, dir.at("right.txt")), LoadResult::Loaded);
        run_comparison(comparison, file1.path, file2.path);
        ASSERT_TRUE(file1.own_lines.has_value());
    }
    std::string tables_text() const { return ::tables_text(comparison); }
    void expect_inputs_unchanged()
    {
        EXPECT_EQ(read_file(dir.at("left.txt")), LEFT);
        EXPECT_EQ(read_file(dir.at("right.txt")), RIGHT);
    }

    Comparison comparison; // fresh for every test
    FileRecord& file1 = comparison.file1;
    FileRecord& file2 = comparison.file2;
    ScopedTempDir dir;
    ScopedEnvironment tmp { "TMP", dir.at("tmp") };
    AlertRecorder alerts;
};

} // namespace

TEST_F(ViewFaults, DiffWithoutATemporaryDirectoryKeepsTheTables)
{
    // Given TMP naming a directory that does not exist, or a file, we should show
    // the temporary-name message, keep the previous run's tables, and create nothing.
    load_and_diff();
    const std::string before = tables_text();
    write_file(dir.at("plain-file"), "x\n");
    for (const std::string& tmp_dir : { dir.at("missing/tmp"), dir.at("plain-file") }) {
        SCOPED_TRACE(tmp_dir);
        ScopedEnvironment broken("TMP", tmp_dir);
        alerts.clear();
        run_comparison(comparison, file1.path, file2.path);
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { "tempnam: can't create file name " });
        EXPECT_EQ(tables_text(), before);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.at("missing")));
    EXPECT_EQ(read_file(dir.at("plain-file")), "x\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.at("tmp")));
    expect_inputs_unchanged();
}

TEST_F(ViewFaults, LoadingAFileThatCannotBeReadChangesNothing)
{
    // Given a directory, a /proc file whose reading fails, or a missing file, we
    // should show "Error opening file" with the path and the reason, and keep the
    // loaded file and the tables.
    load_and_diff();
    const std::string before = tables_text();
    const std::pair<std::string, std::string> cases[] = {
        { dir.at("tmp"), "Is a directory" },
        { "/proc/self/mem", "Input/output error" },
        { dir.at("missing.txt"), "No such file or directory" },
    };
    for (auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        alerts.clear();
        EXPECT_EQ(install_file(comparison, Pane::Left, path), LoadResult::Failed);
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Error opening file\n" + path + ": " + reason });
        EXPECT_EQ(file1.path, dir.at("left.txt"));
        EXPECT_EQ(lines_of(file1), (std::vector<std::string> { "a", "b", "c" }));
        EXPECT_EQ(tables_text(), before);
    }
    expect_inputs_unchanged();
}

TEST_F(ViewFaults, LoadingReadsAFileThatGrowsAfterItsStatusToItsEnd)
{
    // Given a file that grows right after its status was taken, we should load all
    // of it: the status size is only a hint for the view.
    after_next_status(dir.at("left.txt"), [&](struct stat&) { write_file(dir.at("left.txt"), LEFT + "d\ne\n"); });
    ASSERT_EQ(install_file(comparison, Pane::Left, dir.at("left.txt")), LoadResult::Loaded);
    EXPECT_TRUE(disarm_status_hook());
    EXPECT_EQ(lines_of(file1), (std::vector<std::string> { "a", "b", "c", "d", "e" }));
    EXPECT_TRUE(alerts.texts().empty());
}

TEST_F(ViewFaults, DiffOnAnInputThatBecameUnreadableKeepsTheTables)
{
    // Given File 1 replaced on disk by a directory after it was loaded, the engine
    // writes no output; we should say so and keep the previous tables and the
    // loaded lines, leaving nothing behind in TMP.
    load_and_diff();
    const std::string before = tables_text();
    std::filesystem::remove(dir.at("left.txt"));
    std::filesystem::create_directory(dir.at("left.txt"));
    alerts.clear();
    {
        DescriptorRedirect quiet(2, "/dev/null", O_WRONLY);
        run_comparison(comparison, file1.path, file2.path);
    }
    EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Could not open temporary file" });
    EXPECT_EQ(tables_text(), before);
    EXPECT_EQ(lines_of(file1), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_TRUE(std::filesystem::is_empty(dir.at("tmp")));
    EXPECT_EQ(read_file(dir.at("right.txt")), RIGHT);
}

TEST_F(ViewFaults, InputThatGrewBeforeTheDiffGivesTheRangeCheckOnWrite)
{
    // Given File 1 grown on disk between its loading and the Diff, the tables name
    // lines the loaded store lacks; we should write the merged file all the same,
    // say once that the differences do not fit, and keep the old target as backup.
    ASSERT_EQ(install_file(comparison, Pane::Left, dir.at("left.txt")), LoadResult::Loaded);
    ASSERT_EQ(install_file(comparison, Pane::Right, dir.at("right.txt")), LoadResult::Loaded);
    write_file(dir.at("left.txt"), LEFT + "d\ne\n");
    run_comparison(comparison, file1.path, file2.path);
    ASSERT_TRUE(file1.own_lines.has_value());
    pick_all(comparison, Pane::Left);
    write_file(dir.at("merged.txt"), "old target\n");
    alerts.clear();
    write_merged_file(comparison, dir.at("merged.txt"));
    EXPECT_EQ(alerts.texts(),
        std::vector<std::string> { "There was an error in file differences.\nPlease check the output file" });
    EXPECT_EQ(read_file(dir.at("merged.txt")), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(read_file(dir.at("merged.txt.bak")), "old target\n");
    EXPECT_EQ(read_file(dir.at("right.txt")), RIGHT);
}

TEST_F(ViewFaults, WriteToATargetThatCannotTakeTheFileLosesNothing)
{
    // Given a Write target that is a directory, lies in a missing directory, or sits
    // on a full device, we should report it and leave the inputs, the view's tables
    // and every existing file as they were.
    load_and_diff();
    pick_all(comparison, Pane::Right);
    const std::string before = tables_text();
    std::filesystem::create_directory(dir.at("target.d"));
    write_file(dir.at("target.d/inside.txt"), "kept\n");
    struct Case {
        const char* id;
        std::string target;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        { "4.1 directory", dir.at("target.d"), { "Error opening file\n" + dir.at("target.d") + ": Is a directory" } },
        { "4.2 missing directory", dir.at("missing/merged.txt"),
            { "Error opening file\n" + dir.at("missing/merged.txt") + ": No such file or directory" } },
        { "4.3 full device", "/dev/full",
            { "Error writing file\n/dev/full: No space left on device", "Unable to merge files" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        alerts.clear();
        write_merged_file(comparison, row.target);
        EXPECT_EQ(alerts.texts(), row.messages);
        EXPECT_EQ(tables_text(), before);
    }
    EXPECT_EQ(read_file(dir.at("target.d/inside.txt")), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(dir.at("target.d.bak")));
    EXPECT_FALSE(std::filesystem::exists(dir.at("missing")));
    expect_inputs_unchanged();
}
