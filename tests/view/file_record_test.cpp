// SPDX-License-Identifier: MIT
// Loading files into line stores and installing them into file1 and file2.
#include "view/file_record.h"

#include "view/comparison.h"
#include "unprivileged_child.h"
#include "view_fixture.h"

#include <filesystem>
#include <random>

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

TEST(LineStore, KeepsWhereCarriageReturnsStood)
{
    // Per line: "E" a CR stood at its end, "I" one stood inside it, "-" none.
    struct Case {
        const char* id;
        std::string bytes;
        std::vector<std::string> crs;
        std::optional<LineEnd> line_end;
    };
    const Case cases[] = {
        { "2.1 LF only", "a\nb\n", { "-", "-" }, LineEnd::Lf },
        { "2.2 CR LF only", "a\r\nb\r\n", { "E", "E" }, LineEnd::CrLf },
        { "2.3 CRs from a later line on", "a\nb\nc\r\n", { "-", "-", "E" }, LineEnd::Lf },
        { "2.4 a CR inside and one at the end", "a\rb\r\n", { "EI" }, LineEnd::CrLf },
        { "2.5 two CRs before the line feed", "a\r\r\n", { "EI" }, LineEnd::CrLf },
        { "2.6 an unended last line of one CR", "x\n\r", { "-", "E" }, LineEnd::Lf },
        { "2.7 an unended line with a CR inside", "a\rb", { "I" }, std::nullopt },
        { "2.8 empty file", "", {}, std::nullopt },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        auto store = LineStore::from_file_bytes(row.bytes);
        std::vector<std::string> crs;
        for (LineNumber i = 0; i < store.line_count(); ++i) {
            auto at = store.carriage_returns(i);
            std::string marks = std::string(at.at_end ? "E" : "") + (at.inside ? "I" : "");
            crs.push_back(marks.empty() ? "-" : marks);
        }
        EXPECT_EQ(crs, row.crs);
        EXPECT_EQ(store.line_end(), row.line_end);
    }
    auto built = LineStore::from_lines({ "a\r" });
    EXPECT_FALSE(built.carriage_returns(0).at_end);
    EXPECT_EQ(built.line_end(), std::nullopt);
}

// The store as a byte-by-byte reading gives it: per line its text without carriage
// returns and its marks ("E" a CR last in the line, "I" one before another byte).
static std::vector<std::string> read_byte_by_byte(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string text;
    bool open = false, cr_last = false, inside = false;
    auto end_line = [&] {
        lines.push_back(text + "|" + (cr_last ? "E" : "") + (inside ? "I" : ""));
        text.clear();
        open = cr_last = inside = false;
    };
    for (char c : bytes) {
        if (c == '\n') {
            end_line();
            continue;
        }
        open = true;
        inside = inside || cr_last;
        cr_last = c == '\r';
        if (!cr_last)
            text += c;
    }
    if (open)
        end_line();
    return lines;
}

TEST(LineStore, MatchesAByteByByteReading)
{
    std::mt19937 random(13);
    const char alphabet[] = { 'a', 'b', '\r', '\n', '\0' };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 24, 'a');
        for (char& c : bytes)
            c = alphabet[random() % sizeof alphabet];
        SCOPED_TRACE(::testing::PrintToString(bytes));
        auto store = LineStore::from_file_bytes(bytes);
        std::vector<std::string> lines;
        for (LineNumber i = 0; i < store.line_count(); ++i) {
            auto at = store.carriage_returns(i);
            lines.push_back(std::string(store.line(i)) + "|" + (at.at_end ? "E" : "") + (at.inside ? "I" : ""));
        }
        ASSERT_EQ(lines, read_byte_by_byte(bytes));
        ASSERT_EQ(store.line_end(), detect_line_end(bytes));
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
    // Given a missing file, a directory and an empty name, we should report "Error
    // opening file" with the path and the system's reason, and change nothing.
    set_lines(file1, { "a", "b" }, "one");
    set_lines(file2, { "a", "c" }, "two");
    set_tables_from_output("2c2\n< b\n---\n> c\n");
    comparison.top_row = comparison.shared_top_row = 1;
    ::mkdir(dir.at("subdir").c_str(), 0755);

    struct Case {
        std::string path;
        std::string alert;
    };
    const Case cases[] = {
        { dir.at("missing"), "Error opening file\n" + dir.at("missing") + ": No such file or directory" },
        { dir.at("subdir"), "Error opening file\n" + dir.at("subdir") + ": Is a directory" },
        { "", "Error opening file\n: No such file or directory" },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.path);
        alerts.clear();
        EXPECT_EQ(install_file(comparison, Pane::Left, row.path), LoadResult::Failed);
        EXPECT_EQ(alerts.texts(), std::vector<std::string> { row.alert });
        EXPECT_EQ(file1.path, "one");
        EXPECT_EQ(file1.line_count, 2);
        EXPECT_TRUE(file1.own_lines && file2.fillers);
        EXPECT_EQ(comparison.shared_top_row, 1);
        EXPECT_EQ(comparison.top_row, 1);
    }
}

TEST_F(ViewTest, UnreadableFileIsReported)
{
    // Run without root, who may read everything.
    auto path = dir.write("secret", "a\n");
    ::chmod(path.c_str(), 0);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::string report = report_of_unprivileged_child([&] {
        AlertRecorder recorder;
        view::Comparison fresh;
        bool failed = install_file(fresh, Pane::Left, path) == LoadResult::Failed && fresh.file1.line_count == -1;
        std::string report = failed ? "failed" : "loaded";
        for (auto& text : recorder.texts())
            report += "|" + text;
        return report;
    });
    EXPECT_EQ(report, "failed|Error opening file\n" + path + ": Permission denied");
}
