// SPDX-License-Identifier: MIT
// Blank-line realignment, checked on the documented cases and against the plain
// record-by-record insertion it must match.
#include "view/merge/realign.h"

#include "view/comparison/navigation.h"
#include "view/comparison/row_mapping.h"
#include "view/merge/merged_writer.h"
#include "view_fixture.h"

using namespace view;

namespace {

// Stands for the part a side does not have: a pure deletion, say, has own lines on the left and
// fillers on the right, and this record in its other two tables.
const DiffRecord none { DIFF_NONE, DIFF_NONE, 0 };

// Both ends are 1-based and inclusive, so range(2, 3) covers two lines. For a filler record, first
// names the file line the block stands before, and the length gives the number of filler rows.
DiffRecord range(std::int32_t first, std::int32_t last)
{
    return { first, last, 0 };
}

// The realignment done the plain way: each new record inserted into all four tables
// at its place, moving the records above it up by one.
struct Reference {
    std::vector<DiffRecord> own1, fill1, own2, fill2;

    static std::vector<DiffRecord> records(const DiffTable& table)
    {
        // Only the first size() records are copied, so the end record that closes a table does not
        // take part in the comparisons.
        return std::vector<DiffRecord>(table.records().begin(), table.records().begin() + table.size());
    }
    // All four tables grow at the same index, because one index names the same difference in each
    // of them. The new records start as none; the caller then fills one own-lines record and the
    // facing filler record.
    void insert(std::size_t at)
    {
        for (auto* table : { &own1, &fill1, &own2, &fill2 })
            table->insert(table->begin() + static_cast<std::ptrdiff_t>(at), none);
    }
    // A side without own lines in difference k has a filler there, and its first is the line that
    // follows the difference on that side.
    static std::int64_t first_line(
        const std::vector<DiffRecord>& own, const std::vector<DiffRecord>& fill, std::size_t k)
    {
        return own[k].first == DIFF_NONE ? fill[k].first : own[k].first;
    }
    static std::int64_t last_line(
        const std::vector<DiffRecord>& own, const std::vector<DiffRecord>& fill, std::size_t k)
    {
        return own[k].last == DIFF_NONE ? fill[k].first - 1 : own[k].last;
    }

    // Walks the stretches of common lines between differences, k being the difference that ends
    // the current stretch, or the table size for the stretch after the last one. Within a stretch
    // it first pairs lines and splits off blanks that face text, then turns any rows left over on
    // one side into one more difference.
    void run(const Comparison& comparison)
    {
        auto& file1 = comparison.file1;
        auto& file2 = comparison.file2;
        own1 = records(*file1.own_lines);
        fill1 = records(*file1.fillers);
        own2 = records(*file2.own_lines);
        fill2 = records(*file2.fillers);
        if (own1.empty() || own2.empty())
            return;
        std::int64_t count1 = file1.line_count;
        std::int64_t count2 = file2.line_count;
        std::size_t k = 0;
        std::int64_t s1 = 0, s2 = 0;
        for (;;) {
            bool trailing = k >= own1.size();
            std::int64_t e1 = trailing ? count1 - 1 : first_line(own1, fill1, k) - 2;
            std::int64_t e2 = trailing ? count2 - 1 : first_line(own2, fill2, k) - 2;
            // a1 and a2 count the filler rows each side gains during the walk, which the row
            // comparison after it needs.
            std::int64_t i = s1, j = s2, a1 = 0, a2 = 0;
            std::size_t at = k;
            while (i <= e1 && j <= e2) {
                bool b1 = is_blank_line(file1.lines->line(static_cast<LineNumber>(i)));
                bool b2 = is_blank_line(file2.lines->line(static_cast<LineNumber>(j)));
                bool stay1 = false, stay2 = false;
                // Only a mismatch in blankness matters. Two blanks or two texts stay paired even
                // if their contents differ.
                if (b1 != b2) {
                    insert(at);
                    if (b1) {
                        own1[at] = range(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(i + 1));
                        fill2[at] = range(static_cast<std::int32_t>(j + 1), static_cast<std::int32_t>(j + 1));
                        ++a2;
                        // The text line is not used up: it stays in place to be compared with the
                        // next line of the other side, so several blanks in a row each get their
                        // own record.
                        stay2 = true;
                    } else {
                        fill1[at] = range(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(i + 1));
                        own2[at] = range(static_cast<std::int32_t>(j + 1), static_cast<std::int32_t>(j + 1));
                        ++a1;
                        stay1 = true;
                    }
                    // Both indexes move past the new record: the next insertion goes after it, and
                    // k again points at the difference that ends the stretch.
                    ++at;
                    ++k;
                }
                i += stay1 ? 0 : 1;
                j += stay2 ? 0 : 1;
            }
            // Each value is the number of rows in the stretch less one, fillers included, and -1
            // is the value for a stretch without rows. Their difference d is therefore the surplus
            // of rows on the left.
            std::int64_t r1 = std::max<std::int64_t>(e1 - s1 + a1, -1);
            std::int64_t r2 = std::max<std::int64_t>(e2 - s2 + a2, -1);
            std::int64_t d = r1 - r2;
            auto r = [](std::int64_t a, std::int64_t b) {
                return range(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b));
            };
            if (d > 0) {
                insert(at);
                own1[at] = r(e1 - d + 2, e1 + 1);
                fill2[at] = r(e2 + 2, e2 + d + 1);
                ++k;
            } else if (d < 0) {
                insert(at);
                own2[at] = r(e2 + d + 2, e2 + 1);
                fill1[at] = r(e1 + 2, e1 - d + 1);
                ++k;
            }
            if (trailing)
                return;
            // Read only after the insertions, when k points at the old difference again. A 1-based
            // last line is also the 0-based index of the line after it, so no adjustment is
            // needed.
            s1 = last_line(own1, fill1, k);
            s2 = last_line(own2, fill2, k);
            ++k;
        }
    }
};

std::vector<DiffRecord> stored(const std::optional<DiffTable>& table)
{
    return Reference::records(*table);
}

// text without the bytes the engine ignores under -w; CR LF line ends become LF.
std::string without_white_space(std::string_view text, bool keep_line_ends = false)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (keep_line_ends && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        // The line feed has to be tested first, since is_blank_line counts it as white space and
        // would drop it.
        if (keep_line_ends && c == '\n')
            result += c;
        else if (!is_blank_line(std::string_view(&c, 1)))
            result += c;
    }
    return result;
}

} // namespace

TEST(BlankLine, UsesTheEnginesWhiteSpace)
{
    for (std::string_view blank : { "", " ", "\t\v\f\r\b", "\n", "\xA0 \xA0" })
        EXPECT_TRUE(is_blank_line(blank)) << blank;
    // The zero byte needs an explicit length; without it the view would be empty and so blank.
    // Bytes are judged one at a time, so C2 A0 is text because of its first byte, although A0
    // alone is blank.
    for (std::string_view text : { std::string_view("a"), std::string_view(" x "), std::string_view("\0", 1),
             std::string_view("\xC2\xA0"), std::string_view("\x85") })
        EXPECT_FALSE(is_blank_line(text)) << text;
}

TEST_F(ViewTest, BlankLineOnTheLeftBecomesADifference)
{
    set_lines(file1, { "a", "", "b", "X" });
    set_lines(file2, { "a", "b", "Y" });
    set_tables_from_output("4c3\n< X\n---\n> Y\n");
    realign_blank_lines(comparison);
    EXPECT_EQ(stored(file1.own_lines), (std::vector<DiffRecord> { range(2, 2), range(4, 4) }));
    EXPECT_EQ(stored(file2.fillers), (std::vector<DiffRecord> { range(2, 2), none }));
    EXPECT_EQ(stored(file1.fillers), (std::vector<DiffRecord> { none, none }));
    EXPECT_EQ(stored(file2.own_lines), (std::vector<DiffRecord> { none, range(3, 3) }));
    EXPECT_EQ(display_row_count(file1), 4);
    EXPECT_EQ(display_row_count(file2), 4);
    EXPECT_EQ(classify_row(file2, 1).row_class, RowClass::Filler);
    EXPECT_EQ(classify_row(file2, 2).line, 1);
}

TEST_F(ViewTest, BlankLineOnTheRightAndBlanksFacingBlanks)
{
    set_lines(file1, { "a", " ", "b", "c", "X" });
    set_lines(file2, { "a", "\t", "\t", "b", "c", "Y" });
    set_tables_from_output("5c6\n< X\n---\n> Y\n");
    realign_blank_lines(comparison);
    // Line 2 faces line 2 (both blank); right line 3 faces "b" and is realigned.
    EXPECT_EQ(stored(file1.fillers), (std::vector<DiffRecord> { range(3, 3), none }));
    EXPECT_EQ(stored(file2.own_lines), (std::vector<DiffRecord> { range(3, 3), range(6, 6) }));
    EXPECT_EQ(display_row_count(file1), display_row_count(file2));
}

TEST_F(ViewTest, SurplusAtTheEndOfAStretch)
{
    // Three lines against one before the difference.
    set_lines(file1, { "a", "b", "c", "X" });
    set_lines(file2, { "a", "Y" });
    set_tables_from_output("4c2\n< X\n---\n> Y\n");
    realign_blank_lines(comparison);
    // The walk pairs only "a" with "a", then the right side runs out. "b" and "c" are text, yet
    // they become one two-line difference, because the surplus is taken whatever it holds.
    EXPECT_EQ(stored(file1.own_lines), (std::vector<DiffRecord> { range(2, 3), range(4, 4) }));
    EXPECT_EQ(stored(file2.fillers), (std::vector<DiffRecord> { range(2, 3), none }));
    EXPECT_EQ(display_row_count(file1), display_row_count(file2));
    hooks.calls.clear();
    update_scroll_range(comparison);
    EXPECT_EQ(hooks.calls, std::vector<std::string> { "range 1 4" });
}

TEST_F(ViewTest, StretchEndingAtTheFirstLineIsWalked)
{
    // The stretch before a difference at line 2 is line 1 alone on both sides.
    set_lines(file1, { "", "X", "c" });
    set_lines(file2, { "a", "Y", "c" });
    set_tables_from_output("2c2\n< X\n---\n> Y\n");
    realign_blank_lines(comparison);
    // Two records are new. The blank left line gets a filler on the right, which leaves "a"
    // unpaired when the left stretch ends, so "a" becomes a surplus difference faced by a left
    // filler.
    EXPECT_EQ(file1.own_lines->size(), 3);
    EXPECT_EQ((*file1.own_lines)[0], range(1, 1));
    EXPECT_EQ((*file2.fillers)[0], range(1, 1));
    EXPECT_EQ(display_row_count(file1), display_row_count(file2));
}

TEST_F(ViewTest, NothingToRealignWithoutDifferences)
{
    set_lines(file1, { "", "a" });
    set_lines(file2, { "a" });
    realign_blank_lines(comparison);
    EXPECT_FALSE(file1.own_lines);
    // Here the tables exist but hold no records, and the blank line facing "a" still adds none.
    set_tables_from_output("");
    realign_blank_lines(comparison);
    EXPECT_EQ(file1.own_lines->size(), 0);
}

TEST_F(ViewTest, RealignedBlankIsWrittenOnlyWhenItsSideIsPicked)
{
    set_lines(file1, { "a", "", "b", "X" }, "one");
    set_lines(file2, { "a", "b", "Y" }, "two");
    set_tables_from_output("4c3\n< X\n---\n> Y\n");
    realign_blank_lines(comparison);
    auto target = dir.at("out");
    // After realignment, difference 0 is the blank line and difference 1 the old change. Only the
    // latter is picked, so the blank line is missing from the first result.
    pick_part(comparison, Pane::Right, 1, PartKind::OwnLines);
    write_merged_file(comparison, target);
    EXPECT_EQ(read_file(target), "a\r\nb\r\nY\r\n");
    // Difference 1 is already decided for the right and pick_all leaves it so, which is why "Y" is
    // still written below.
    pick_all(comparison, Pane::Left);
    pick_part(comparison, Pane::Left, 0, PartKind::OwnLines);
    write_merged_file(comparison, target);
    EXPECT_EQ(read_file(target), "a\r\n\r\nb\r\nY\r\n");
}

TEST_F(ViewTest, OnePassMatchesRecordByRecordInsertion)
{
    std::mt19937 random(9);
    int realigned_rounds = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        reset_view();
        auto random_case = random_comparison(random, true);
        // Every other round, lines the tables call common are changed and lines are
        // added at the end, so that blanks face text and stretches differ in length.
        bool mutated = round % 2 == 1;
        if (mutated) {
            for (auto* lines : { &random_case.lines1, &random_case.lines2 }) {
                for (auto& line : *lines) {
                    if (random() % 4 == 0)
                        line = random() % 2 ? " " : "text";
                }
                for (int extra = static_cast<int>(random() % 3); extra > 0; --extra)
                    lines->push_back(random() % 2 ? "" : "tail");
            }
        }
        set_lines(file1, random_case.lines1, "one");
        set_lines(file2, random_case.lines2, "two");
        set_tables_from_output(random_case.script);
        Reference reference;
        // The reference has to run first, as it copies the tables that realign_blank_lines then
        // changes.
        reference.run(comparison);
        DiffIndex before = file1.own_lines->size();
        realign_blank_lines(comparison);
        realigned_rounds += file1.own_lines->size() > before;
        ASSERT_EQ(stored(file1.own_lines), reference.own1);
        ASSERT_EQ(stored(file1.fillers), reference.fill1);
        ASSERT_EQ(stored(file2.own_lines), reference.own2);
        ASSERT_EQ(stored(file2.fillers), reference.fill2);
        // (Without any difference nothing is realigned, whatever the lines.)
        if (!random_case.script.empty()) {
            ASSERT_EQ(display_row_count(file1), display_row_count(file2));
        }
        // Changed rounds stop here: lines the tables call common may now differ between the files,
        // and as those come from File 1, picking the right pane would not give File 2 back.
        if (mutated)
            continue;

        // The view's own operations still give each file back, up to the white
        // space of common lines, which always come from File 1.
        auto target = dir.at("merged");
        for (auto pane : { Pane::Right, Pane::Left }) {
            // pick_all keeps decisions made for the other side, so without this the pass for the
            // left pane would still write the right pane's lines.
            unselect_all(comparison);
            pick_all(comparison, pane);
            write_merged_file(comparison, target);
            std::string expected;
            for (auto& line : pane == Pane::Right ? random_case.lines2 : random_case.lines1)
                expected += without_white_space(line) + "\n";
            ASSERT_EQ(without_white_space(read_file(target).value(), true), expected);
        }
    }
    // Guards against a test that passes because the random cases hardly ever give the realignment
    // anything to do.
    EXPECT_GT(realigned_rounds, 100);
    EXPECT_TRUE(alerts.alerts().empty());
}
