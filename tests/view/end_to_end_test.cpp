// SPDX-License-Identifier: MIT
// The view on top of the real engine: files on disk, a Diff, the panes' rows, picks
// and the merged file.
#include "view/comparison/diff_table.h"

#include "view/comparison/comparison.h"
#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/merged_writer.h"
#include "view/merge/realign.h"
#include "view/running/diff_run.h"
#include "view_fixture.h"

#include "argument_vector.h"

#include <cstdlib>
#include <filesystem>

using namespace view;

namespace {

class EndToEnd : public ViewTest {
protected:
    // Loads both texts from files and runs a Diff as the shell's command does.
    void diff(std::string_view text1, std::string_view text2)
    {
        ASSERT_EQ(install_file(comparison, Pane::Left, dir.write("one", text1)), LoadResult::Loaded);
        ASSERT_EQ(install_file(comparison, Pane::Right, dir.write("two", text2)), LoadResult::Loaded);
        EXPECT_EQ(run_diff(comparison).result, RunResult::Compared);
        update_scroll_range(comparison);
    }
    bool tmp_is_empty() const { return std::filesystem::is_empty(tmp_dir.path()); }

    RunTemporaryDirectory tmp_dir;
};

// The text expected from a merge with differences: each line ends in CR LF there, even when the
// inputs use a bare line feed.
std::string with_crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (auto& line : lines)
        text += line + "\r\n";
    return text;
}

std::string without_white_space(std::string_view text)
{
    std::string result;
    for (char c : text) {
        // The line feed is tested first and kept, so two texts still have to agree on where their
        // lines break. For any other character, is_blank_line on a view of that one character
        // decides whether it is white space.
        if (c == '\n' || !is_blank_line(std::string_view(&c, 1)))
            result += c;
    }
    return result;
}

} // namespace

TEST_F(EndToEnd, IdenticalFilesGiveNoTables)
{
    diff("a\nb\n", "a\nb\n");
    EXPECT_FALSE(file1.own_lines || file2.fillers);
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_TRUE(tmp_is_empty());
    EXPECT_EQ(find_difference_row(comparison, 0, Direction::Next), -1);
}

TEST_F(EndToEnd, ChangeGivesTablesAndScrollRange)
{
    // The engine reports 2,3c2,5. File 1 has 2 lines against 4, so its filler starts at its last
    // changed line, 3, and takes 2 rows, 3 to 4. Both panes then have 6 rows, as the range call
    // shows.
    diff("a\nb\nc\nd\n", "a\nB\nC\nD\nE\nd\n");
    ASSERT_TRUE(file1.own_lines);
    EXPECT_EQ((*file1.own_lines)[0], (DiffRecord { 2, 3, 0 }));
    EXPECT_EQ((*file1.fillers)[0], (DiffRecord { 3, 4, 0 }));
    EXPECT_EQ((*file2.own_lines)[0], (DiffRecord { 2, 5, 0 }));
    EXPECT_EQ(hooks.calls.back(), "range 1 6");
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(EndToEnd, CtrlZAndZeroBytesInHunkTextKeepLaterDifferences)
{
    // The length of 15 is needed to carry the text past its zero byte. The three differences are
    // the Ctrl-Z line, the line with the zero byte, and the added z; stopping at either special
    // byte would lose the later ones.
    diff(std::string("a\nx\x1a y\nb\nq\0r\nc\n", 15), "a\nb\nc\nz\n");
    ASSERT_TRUE(file1.own_lines);
    // The view holds every line the engine reads, the Ctrl-Z line included.
    EXPECT_EQ(file1.line_count, 5);
    EXPECT_EQ(file1.own_lines->size(), 3);
}

TEST_F(EndToEnd, PicksWriteEveryLineOfFilesWithCtrlZOrAFinalLineOfCarriageReturns)
{
    // Given a file with a Ctrl-Z line, or whose last line is only carriage returns
    // without a line feed, we should hold the lines the engine counts, so that Pick
    // Left and Pick Right write every line of the picked file, with no message.
    struct Case {
        const char* id;
        std::string text1;
        std::string text2;
        std::string picked_left;
        std::string picked_right;
    };
    const Case cases[] = {
        { "5.1 Ctrl-Z line in File 1", "a\n\x1a\nb\nc\n", "a\nb\nc\nd\n", "a\r\n\x1a\r\nb\r\nc\r\n",
            "a\r\nb\r\nc\r\nd\r\n" },
        { "5.2 Ctrl-Z line in File 2", "a\nb\nc\nd\n", "a\n\x1a\nb\nc\n", "a\r\nb\r\nc\r\nd\r\n",
            "a\r\n\x1a\r\nb\r\nc\r\n" },
        { "5.3 Ctrl-Z ending File 1 without a line feed", "a\nb\n\x1a", "a\nb\nc\n", "a\r\nb\r\n\x1a\r\n",
            "a\r\nb\r\nc\r\n" },
        { "5.4 last line of CRs in File 1", "a\nb\n\r\r", "a\nb\nc\n", "a\r\nb\r\n\r\n", "a\r\nb\r\nc\r\n" },
        { "5.5 last line of CRs in File 2", "a\nb\nc\n", "a\r\nb\r\n\r", "a\r\nb\r\nc\r\n", "a\r\nb\r\n\r\n" },
    };
    auto target = dir.at("merged");
    for (auto& row : cases) {
        for (CompressSpaces compress_spaces : { CompressSpaces::Off, CompressSpaces::On }) {
            bool compress = compress_spaces == CompressSpaces::On;
            SCOPED_TRACE(std::string(row.id) + (compress ? ", Compress spaces" : ""));
            reset_view();
            alerts.clear();
            comparison.compress_spaces_on = compress_spaces;
            diff(row.text1, row.text2);
            ASSERT_TRUE(file1.own_lines);
            for (auto pane : { Pane::Left, Pane::Right }) {
                unselect_all(comparison);
                pick_all(comparison, pane);
                write_merged_file(comparison, target);
                EXPECT_EQ(read_file(target), pane == Pane::Left ? row.picked_left : row.picked_right);
            }
            EXPECT_EQ(alerts.texts(), std::vector<std::string> {});
        }
    }
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(EndToEnd, IgnoreOptionsPairLinesLooselyAndWriteEachLineAsItsFileHasIt)
{
    // Given a pair whose only other change is one the option ignores, we should get
    // one difference fewer with it on, panes that still pair row for row (under -B
    // the left-out empty line comes back as a one-sided difference), and merged
    // files whose every line is its file's own bytes: File 1's common lines, each
    // picked side's lines as they stand.
    struct Case {
        const char* id;
        IgnoreOptions ignore;
        std::string text1;
        std::string text2;
        DiffIndex differences_off; // without the option
        DiffIndex differences_on;
        std::string picked_right; // every difference picked right, line ends kept
    };
    const Case cases[] = {
        { "7.1 case", { true, false, false }, "Alpha\nbeta\ngamma\n", "ALPHA\nbeta\nGAMMA!\n", 2, 1,
            "Alpha\nbeta\nGAMMA!\n" },
        { "7.2 white space amount", { false, true, false }, "a  b\t\nmid\nend\n", "a b\nmid\nEND\n", 2, 1,
            "a  b\t\nmid\nEND\n" },
        { "7.3 blank lines", { false, false, true }, "a\nb\nc\r\n", "a\n\nb\nC\r\n", 2, 2, "a\n\nb\nC\r\n" },
        { "7.4 all three", { true, true, true }, "X  y\n\nz\n", "x y\nz\nw\n", 2, 2, "X  y\nz\nw\n" },
        { "7.5 only empty lines: the engine finds nothing", { false, false, true }, "a\nb\n\n", "\na\n\nb\n", 3, 3,
            "\na\n\nb\n" },
    };
    auto target = dir.at("merged");
    for (auto& row : cases) {
        for (bool on : { false, true }) {
            SCOPED_TRACE(std::string(row.id) + (on ? ", on" : ", off"));
            reset_view();
            comparison.ignore = on ? row.ignore : IgnoreOptions {};
            diff(row.text1, row.text2);
            ASSERT_EQ(comparison.difference_count(), on ? row.differences_on : row.differences_off);
            auto rows = display_row_count(file1);
            ASSERT_EQ(rows, display_row_count(file2));
            for (LineNumber r = 0; r < rows; ++r) {
                auto left = classify_row(file1, r);
                auto right = classify_row(file2, r);
                ASSERT_EQ(left.row_class == RowClass::CommonLine, right.row_class == RowClass::CommonLine) << r;
                if (left.row_class == RowClass::CommonLine) {
                    EXPECT_EQ(is_blank_line(file1.lines->line(left.line)), is_blank_line(file2.lines->line(right.line)))
                        << r;
                }
            }
            pick_all(comparison, Pane::Left);
            write_merged_file(comparison, target, Backup::None, MergedLineEnds::Kept);
            EXPECT_EQ(read_file(target), row.text1);
            unselect_all(comparison);
            pick_all(comparison, Pane::Right);
            write_merged_file(comparison, target, Backup::None, MergedLineEnds::Kept);
            EXPECT_EQ(read_file(target), on ? row.picked_right : row.text2);
            EXPECT_EQ(alerts.texts(), std::vector<std::string> {});
        }
    }
    // Equal files stay without tables under -B: Write copies File 1 as it is.
    reset_view();
    comparison.ignore.blank_lines = true;
    diff("a\r\n\nb", "a\r\n\nb");
    EXPECT_FALSE(file1.own_lines.has_value());
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(EndToEnd, AnEmptyFileIsOneDifferenceThroughEveryStep)
{
    // Given an empty file against one of three lines, with and without Compress
    // spaces, we should get one difference: filler rows facing every line, rows that
    // map back, nowhere for Next or Prev to go, picks from either pane and the
    // merged text they choose.
    struct Case {
        const char* id;
        std::string text1;
        std::string text2;
    };
    const Case cases[] = {
        { "6.1 empty File 1", "", "a\n \nb\n" },
        { "6.2 empty File 2", "a\n\nb\n", "" },
    };
    auto target = dir.at("merged");
    for (auto& row : cases) {
        for (CompressSpaces compress_spaces : { CompressSpaces::Off, CompressSpaces::On }) {
            bool compress = compress_spaces == CompressSpaces::On;
            SCOPED_TRACE(std::string(row.id) + (compress ? ", Compress spaces" : ""));
            reset_view();
            comparison.compress_spaces_on = compress_spaces;
            diff(row.text1, row.text2);
            ASSERT_EQ(comparison.difference_count(), 1);
            EXPECT_EQ(hooks.calls.back(), "range 1 3");
            bool left_empty = row.text1.empty();
            FileRecord& empty = left_empty ? file1 : file2;
            FileRecord& full = left_empty ? file2 : file1;
            ASSERT_EQ(display_row_count(empty), 3);
            ASSERT_EQ(display_row_count(full), 3);
            for (LineNumber r = 0; r < 3; ++r) {
                auto filler = classify_row(empty, r);
                EXPECT_EQ(filler.row_class, RowClass::Filler);
                EXPECT_EQ(filler.difference, 0);
                auto line = classify_row(full, r);
                EXPECT_EQ(line.row_class, RowClass::DifferenceLine);
                EXPECT_EQ(line.line, r);
            }
            EXPECT_EQ(classify_row(empty, 3).row_class, RowClass::PastEnd);
            EXPECT_EQ(classify_row(full, 3).row_class, RowClass::PastEnd);
            EXPECT_EQ(find_difference_row(comparison, 0, Direction::Next), -1);
            EXPECT_EQ(find_difference_row(comparison, 0, Direction::Prev), -1);

            // Unpicked, an addition keeps File 1's version and a deletion takes File 2's.
            EXPECT_EQ(write_merged_file(comparison, target), WriteResult::Written);
            EXPECT_EQ(read_file(target), "");
            Pane full_pane = left_empty ? Pane::Right : Pane::Left;
            pick_at_row(comparison, full_pane, 2);
            write_merged_file(comparison, target);
            EXPECT_EQ(read_file(target), with_crlf({ "a", left_empty ? " " : "", "b" }));
            pick_at_row(comparison, left_empty ? Pane::Left : Pane::Right, 0);
            write_merged_file(comparison, target);
            EXPECT_EQ(read_file(target), "");
            EXPECT_TRUE(alerts.texts().empty());
        }
    }
    reset_view();
    diff("", "");
    EXPECT_FALSE(comparison.has_difference_tables());
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(EndToEnd, MissingInputKeepsPreviousTables)
{
    diff("a\n", "b\n");
    ASSERT_TRUE(file1.own_lines);
    // Calls run_comparison directly, because diff would stop at installing the missing file and
    // never reach the engine. The tables checked below are those of the first run.
    run_comparison(comparison, file1.path, dir.at("gone"));
    EXPECT_EQ(alerts.texts(), std::vector<std::string> { "Could not open temporary file" });
    ASSERT_TRUE(file1.own_lines);
    EXPECT_EQ(file1.own_lines->size(), 1);
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(EndToEnd, RandomPairsAlignAndMergeBack)
{
    std::mt19937 random(31);
    auto target = dir.at("merged");
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        comparison.compress_spaces_on = round % 2 == 1 ? CompressSpaces::On : CompressSpaces::Off;
        bool compress = comparison.compress_spaces_on == CompressSpaces::On;
        auto random_case = random_comparison(random, compress);
        diff(join_lines(random_case.lines1), join_lines(random_case.lines2));
        ASSERT_TRUE(alerts.alerts().empty());

        auto rows = display_row_count(file1);
        ASSERT_EQ(rows, display_row_count(file2));
        for (LineNumber row = 0; row < rows; ++row) {
            auto left = classify_row(file1, row);
            auto right = classify_row(file2, row);
            ASSERT_EQ(left.row_class == RowClass::CommonLine, right.row_class == RowClass::CommonLine) << row;
            if (left.row_class != RowClass::CommonLine)
                continue;
            auto line1 = file1.lines->line(left.line);
            auto line2 = file2.lines->line(right.line);
            if (compress)
                EXPECT_EQ(without_white_space(line1), without_white_space(line2)) << row;
            else
                EXPECT_EQ(line1, line2) << row;
        }

        for (auto pane : { Pane::Right, Pane::Left }) {
            unselect_all(comparison);
            pick_all(comparison, pane);
            write_merged_file(comparison, target);
            auto& lines = pane == Pane::Right ? random_case.lines2 : random_case.lines1;
            if (!file1.own_lines) // identical files: Write copies File 1 as it is
                ASSERT_EQ(read_file(target), join_lines(random_case.lines1));
            else if (compress)
                ASSERT_EQ(without_white_space(read_file(target).value()), without_white_space(with_crlf(lines)));
            else
                ASSERT_EQ(read_file(target), with_crlf(lines));
        }
    }
    EXPECT_TRUE(tmp_is_empty());
}
