// Loading files into line stores and installing them into file1 and file2.
#include "view/file_record.h"

#include "view/comparison.h"
#include "view_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace view;

namespace {

std::vector<std::string> lines_of(const LineStore& store)
{
    std::vector<std::string> lines;
    for (LineNumber i = 0; i < store.line_count(); ++i)
        lines.emplace_back(store.line(i));
    return lines;
}

struct LoadCase {
    const char* id;
    std::string bytes;
    std::vector<std::string> lines;
};

} // namespace

TEST(LineStore, SplitsTextModeBytes)
{
    const LoadCase cases[] = {
        { "1.1 empty file", "", {} },
        { "1.2 one line", "a\n", { "a" } },
        { "1.3 last line without line break", "a\nlast", { "a", "last" } },
        { "1.4 CRLF ends", "one\r\ntwo\r\n", { "one", "two" } },
        { "1.5 carriage return inside a line is dropped", "a\rb\n", { "ab" } },
        { "1.6 final Ctrl-Z is a last line of its own", "a\nb\n\x1a", { "a", "b", "\x1a" } },
        { "1.7 Ctrl-Z mid-line is an ordinary byte", "a\nb\x1a" "c\nd\n", { "a", "b\x1a" "c", "d" } },
        { "1.8 empty lines", "\n\n", { "", "" } },
        { "1.9 zero byte inside a line", std::string("x\0y\nz\n", 6), { std::string("x\0y", 3), "z" } },
        { "1.10 line longer than 255 characters", std::string(1000, 'q') + "\nb\n", { std::string(1000, 'q'), "b" } },
        { "1.11 last line of only CRs is an empty line", "a\n\r\r", { "a", "" } },
        { "1.12 a file of one CR holds one empty line", "\r", { "" } },
        { "1.13 a line of only a CR and its line feed", "a\n\r\nb\n", { "a", "", "b" } },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(lines_of(LineStore::from_file_bytes(row.bytes)), row.lines);
    }
}

TEST(LineStore, ShownTextEndsAtZeroByte)
{
    auto store = LineStore::from_file_bytes(std::string("ab\0cd\n", 6));
    EXPECT_EQ(store.shown_text(0), "ab");
    EXPECT_EQ(store.line(0), std::string_view("ab\0cd", 5));
}

TEST(LineStore, KeepsEveryLineAroundGrowthSteps)
{
    for (int count : { 199, 200, 201, 100000 }) {
        SCOPED_TRACE(count);
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "line " + std::to_string(i) + "\n";
        auto store = LineStore::from_file_bytes(text);
        ASSERT_EQ(store.line_count(), count);
        EXPECT_EQ(store.line(0), "line 0");
        EXPECT_EQ(store.line(count - 1), "line " + std::to_string(count - 1));
        if (count > 199) {
            EXPECT_EQ(store.line(199), "line 199");
        }
    }
}

TEST_F(ViewTest, InstallEmptyFileGivesCountZeroWithLines)
{
    auto path = dir.write("empty", "");
    ASSERT_EQ(install_file(comparison, Pane::Left, path), LoadResult::Loaded);
    EXPECT_EQ(file1.line_count, 0);
    EXPECT_TRUE(file1.lines.has_value());
    EXPECT_EQ(file1.path, path);
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(ViewTest, InstallDropsBothFilesTablesAndResetsTopRows)
{
    set_lines(file1, { "a", "b" }, "one");
    set_lines(file2, { "a", "c" }, "two");
    set_tables_from_output("2c2\n< b\n---\n> c\n");
    comparison.top_row = comparison.shared_top_row = 5;
    auto path = dir.write("new2", "x\ny\nz\n");

    ASSERT_EQ(install_file(comparison, Pane::Right, path), LoadResult::Loaded);
    EXPECT_FALSE(file1.own_lines || file1.fillers || file2.own_lines || file2.fillers);
    EXPECT_EQ(comparison.top_row, 0);
    EXPECT_EQ(comparison.shared_top_row, 0);
    EXPECT_EQ(file2.line_count, 3);
    EXPECT_EQ(file2.path, path);
    EXPECT_EQ(file1.path, "one");
}

TEST_F(ViewTest, FailedLoadChangesNothing)
{
    set_lines(file1, { "a", "b" }, "one");
    set_lines(file2, { "a", "c" }, "two");
    set_tables_from_output("2c2\n< b\n---\n> c\n");
    comparison.top_row = comparison.shared_top_row = 1;
    ::mkdir(dir.file("subdir").c_str(), 0755);

    for (auto& path : { dir.file("missing"), dir.file("subdir"), std::string("") }) {
        SCOPED_TRACE(path);
        alerts.clear();
        EXPECT_EQ(install_file(comparison, Pane::Left, path), LoadResult::Failed);
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Error opening file" });
        EXPECT_EQ(file1.path, "one");
        EXPECT_EQ(file1.line_count, 2);
        EXPECT_TRUE(file1.own_lines && file2.fillers);
        EXPECT_EQ(comparison.shared_top_row, 1);
        EXPECT_EQ(comparison.top_row, 1);
    }
}

TEST_F(ViewTest, UnreadableFileIsReported)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    auto path = dir.write("secret", "a\n");
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(install_file(comparison, Pane::Left, path), LoadResult::Failed);
    EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Error opening file" });
    EXPECT_EQ(file1.line_count, -1);
}
