// SPDX-License-Identifier: MIT
// Loading files into line stores and installing them into file1 and file2.
#include "view/comparison/file_record.h"

#include "child_process.h"
#include "unprivileged_child.h"
#include "view/comparison/comparison.h"
#include "view/text/memory_budget.h"
#include "view_fixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace view;

namespace {

// Copies the lines into strings of their own, so the result outlives the store, which the caller
// below passes as a temporary.
std::vector<std::string> lines_of(const LineStore& store)
{
    std::vector<std::string> lines;
    for (LineNumber i = 0; i < store.line_count(); ++i)
        lines.emplace_back(store.line(i));
    return lines;
}

// A row of the table below: the lines hold the expected text without line feeds and carriage
// returns.
struct LoadCase {
    const char* id;
    std::string bytes;
    std::vector<std::string> lines;
};

} // namespace

TEST(LineStore, SplitsTextModeBytes)
{
    // Texts with a zero byte are built with an explicit length, since a string made from a bare
    // literal would stop at the first zero. In 1.7 the literal is split after \x1a because the hex
    // escape would otherwise take the following c as another digit.
    const LoadCase cases[] = {
        { "1.1 empty file", "", {} },
        { "1.2 one line", "a\n", { "a" } },
        { "1.3 last line without line break", "a\nlast", { "a", "last" } },
        { "1.4 CRLF ends", "one\r\ntwo\r\n", { "one", "two" } },
        { "1.5 carriage return inside a line is dropped", "a\rb\n", { "ab" } },
        { "1.6 final Ctrl-Z is a last line of its own", "a\nb\n\x1a", { "a", "b", "\x1a" } },
        { "1.7 Ctrl-Z mid-line is an ordinary byte",
            "a\nb\x1a"
            "c\nd\n",
            { "a",
                "b\x1a"
                "c",
                "d" } },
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
        // One entry per line, so comparing the vectors checks the line count too.
        std::vector<std::string> crs;
        // Empty when the bytes hold no line feed, as in 2.7 and 2.8. Mixed ends still give one
        // answer: 2.3 expects Lf although its third line ends in CR LF.
        std::optional<LineEnd> line_end;
    };
    // A carriage return counts as inside as soon as another byte of the line follows it, even a
    // second carriage return. So in 2.5 the first of the two is inside and the second at the end,
    // which gives "EI".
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
            // The marks are put together with E before I, the order in which the table spells
            // them.
            std::string marks = std::string(at.at_end ? "E" : "") + (at.inside ? "I" : "");
            crs.push_back(marks.empty() ? "-" : marks);
        }
        EXPECT_EQ(crs, row.crs);
        EXPECT_EQ(store.line_end(), row.line_end);
    }
    // Lines handed over directly are not file bytes: a trailing carriage return is not taken for
    // part of a line end, and without a line feed there is no line end to report.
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
    // The flag open tells that bytes came since the last line feed. It is kept apart from text
    // because a line of carriage returns leaves text empty and still counts as a line.
    bool open = false, cr_last = false, inside = false;
    auto end_line = [&] {
        lines.push_back(text + "|" + (cr_last ? "E" : "") + (inside ? "I" : ""));
        text.clear();
        open = cr_last = inside = false;
    };
    for (char c : bytes) {
        // A line feed ends a line whether or not one is open, so "\n\n" gives two empty lines.
        if (c == '\n') {
            end_line();
            continue;
        }
        open = true;
        // This must run before cr_last is overwritten, because it asks about the byte before c.
        // For "a\r\r\n" the first CR sets cr_last, the second finds it set and turns inside on,
        // and the line feed then writes "a|EI".
        inside = inside || cr_last;
        cr_last = c == '\r';
        if (!cr_last)
            text += c;
    }
    // Bytes after the last line feed form a line of their own: "\r" alone gives "|E", while empty
    // input or input ending in a line feed adds nothing here.
    if (open)
        end_line();
    return lines;
}

// Checks the store against the plain loop above on short random inputs, which reach mixtures of
// line ends, carriage returns and zero bytes that the tables do not list.
TEST(LineStore, MatchesAByteByByteReading)
{
    // The seed is fixed, so a failing round comes up again with the same bytes on the next run.
    std::mt19937 random(13);
    // A list of single characters gets no terminator, so sizeof is 5 and the zero byte is an entry
    // of its own. Two of the five are CR and LF, which makes neighbouring ones frequent even in
    // texts of at most 23 bytes.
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
            // Must spell text and marks exactly as read_byte_by_byte does, since the two are
            // compared as strings.
            lines.push_back(std::string(store.line(i)) + "|" + (at.at_end ? "E" : "") + (at.inside ? "I" : ""));
        }
        ASSERT_EQ(lines, read_byte_by_byte(bytes));
        ASSERT_EQ(store.line_end(), detect_line_end(bytes));
    }
}

TEST(LineStore, ShownTextEndsAtZeroByte)
{
    // The length 6 keeps the bytes after the zero. The stored line has all five bytes before the
    // line feed, while the shown text stops after two.
    auto store = LineStore::from_file_bytes(std::string("ab\0cd\n", 6));
    EXPECT_EQ(store.shown_text(0), "ab");
    EXPECT_EQ(store.line(0), std::string_view("ab\0cd", 5));
}

TEST(LineStore, KeepsEveryLineAroundGrowthSteps)
{
    // The counts lie just below, at and just above 200, and then far beyond it.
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
    // Zero lines is a loaded file; a Comparison without a file has a line count of -1, as the last
    // test here checks.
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
    // Both rows start away from 0, so that the reset shows.
    comparison.top_row = comparison.shared_top_row = 5;
    auto path = dir.write("new2", "x\ny\nz\n");

    ASSERT_EQ(install_file(comparison, Pane::Right, path), LoadResult::Loaded);
    // The tables pair the lines of both files, so a new right file makes those of the left stale
    // as well.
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
    // Nonzero rows, so that a failed load which reset them would be noticed.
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
        // Cleared for each row, so the comparison below also proves that the load raised exactly
        // one alert.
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

TEST_F(ViewTest, RefusedLoadsSayWhyAndChangeNothing)
{
    // Given a file that needs more memory than the load may have, one of more lines
    // than the limit, and a cancelled reading, we should see the first two reported
    // with the path and the sizes, the third not at all, and nothing changed.
    set_lines(file1, { "a", "b" }, "one");
    set_lines(file2, { "a", "c" }, "two");
    set_tables_from_output("2c2\n< b\n---\n> c\n");
    comparison.top_row = comparison.shared_top_row = 1;
    // A million bytes need 1.06 MB with the line index the load reserves.
    std::string big = dir.write("big", std::string(999999, 'x') + "\n");
    std::string four = dir.write("four", "a\nb\nc\nd\n");
    MemoryBudget small(100000);
    // Already set before the reading starts, so the outcome does not depend on timing. It is
    // declared before the cases because 9.3 keeps a pointer to it.
    std::atomic<bool> cancelled { true };
    struct Case {
        const char* id;
        std::string path;
        ReadControl control;
        LoadResult result;
        std::vector<std::string> alerts;
    };
    // The two memory messages differ by what can be known beforehand. The big file has a size, so
    // its need is stated, 1.06 MB shown as 1.1 MB; /dev/zero has no end, so its message can merely
    // say that it needs more than the budget.
    const Case cases[] = {
        { "9.1 too large", big, { .budget = &small }, LoadResult::Failed,
            { "Not enough memory to load the file\n" + big
                + ": needs at least 1.1 MB of memory, and 100 kB can be had" } },
        { "9.2 endless", "/dev/zero", { .budget = &small }, LoadResult::Failed,
            { "Not enough memory to load the file\n/dev/zero: needs more than the 100 kB of memory that can be had" } },
        { "3.1 too many lines", four, { .line_limit = 3 }, LoadResult::Failed,
            { "File too long to load\n" + four + ": more than 3 lines" } },
        { "9.3 cancelled", big, { .cancel_request = &cancelled }, LoadResult::Cancelled, {} },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        alerts.clear();
        // The reading is done first under the row's limits, and install_file then receives its
        // finished result, refused or cancelled, instead of reading the path itself.
        EXPECT_EQ(install_file(comparison, Pane::Left, row.path, read_text_file(row.path, row.control)), row.result);
        EXPECT_EQ(alerts.texts(), row.alerts);
        EXPECT_EQ(file1.path, "one");
        EXPECT_EQ(file1.line_count, 2);
        EXPECT_TRUE(file1.own_lines && file2.fillers);
        EXPECT_EQ(comparison.top_row, 1);
    }
}

TEST(MemoryBudget, TheAddressSpaceLimitBoundsALoad)
{
    // Given an address-space limit 200 MB above what the process uses, a load may
    // take at most what that leaves beside the headroom.
    std::optional<std::string> verdict = run_in_child(
        [] {
            ByteCount used = 0;
            // VmSize is given in kB, so the shift by 10 turns it into bytes. If the line is not
            // found, used stays 0 and the child answers "no limit" instead of setting a limit from
            // a wrong base.
            std::ifstream status("/proc/self/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmSize:", 0) == 0)
                    used = std::stoll(line.substr(7)) << 10;
            const ByteCount room = ByteCount(200) << 20;
            struct rlimit limit {
                rlim_t(used + room), rlim_t(used + room)
            };
            // The limit holds for the whole process, which is why this runs in a child: the other
            // tests keep their address space.
            if (used == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
                return std::string("no limit");
            ByteCount bound = measure_memory_bound();
            // The bound may fall up to 16 MB short, because the process can map more memory after
            // VmSize was read, but it may not exceed the room less the headroom.
            bool within = bound > room - MEMORY_HEADROOM - (ByteCount(16) << 20) && bound <= room - MEMORY_HEADROOM;
            return within ? std::string("within") : "bound " + std::to_string(bound);
        },
        "/dev/null", false);
    EXPECT_EQ(verdict, "within");
}

TEST(MemoryBudget, SizesReadAsAPersonWrites)
{
    // Units step by 1000, and rounding comes before the choice of unit and decimals. 999499 rounds
    // to 999 kB, but 999500 would round to 1000 kB and so becomes 1.0 MB. One decimal is shown
    // below 10: 9.96 GB rounds to 10 and loses it.
    const std::pair<ByteCount, const char*> cases[] = {
        { 0, "0 bytes" },
        { 1, "1 byte" },
        { 999, "999 bytes" },
        { 1000, "1.0 kB" },
        { 12345, "12 kB" },
        { 999499, "999 kB" },
        { 999500, "1.0 MB" },
        { 1200000000, "1.2 GB" },
        { 340000000, "340 MB" },
        { 9960000000, "10 GB" },
    };
    for (auto [bytes, text] : cases)
        EXPECT_EQ(byte_size_text(bytes), text) << bytes;
}

TEST_F(ViewTest, UnreadableFileIsReported)
{
    // Run without root, who may read everything.
    auto path = dir.write("secret", "a\n");
    ::chmod(path.c_str(), 0);
    // Opens the directory to the child's user, so that the refusal comes from the file's own mode
    // and not from the path to it.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    // The child checks with a recorder and a Comparison of its own and hands its findings back as
    // one string.
    std::string report = report_of_unprivileged_child([&] {
        AlertRecorder recorder;
        view::Comparison fresh;
        bool failed = install_file(fresh, Pane::Left, path) == LoadResult::Failed && fresh.file1.line_count == -1;
        std::string report = failed ? "failed" : "loaded";
        for (auto& text : recorder.texts())
            report += "|" + text;
        return report;
    });
    // Each alert would add a part after a "|", so equality also proves there was just one.
    EXPECT_EQ(report, "failed|Error opening file\n" + path + ": Permission denied");
}
