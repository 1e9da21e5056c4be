// SPDX-License-Identifier: MIT
// Find in the window, offscreen: F3 and Shift+F3 through the accelerators step in
// reading order across both panes and wrap with a word in the caption, a pattern
// found nowhere and one that does not compile say so, the marks' pixels over every
// fill, the match brought into sight, a cancelled step, what a Diff and a load do to
// the position, and the box's requests.
#include "shell_fixture.h"

#include "shell/brushes.h"
#include "shell/find_command.h"
#include "shell/window_caption.h"

#include "platform/find_box.h"
#include "platform/qt/qt_access.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace {

using platform::KEY_SHIFT;
constexpr int VK_F3 = 0x72;
constexpr int VK_F = 'F';

class Find : public ShellTest {
protected:
    /// What the box would have asked for: text and flags in the record.
    void set_text(const std::string& text, std::uint32_t flags = 0)
    {
        shell_state().find.record.find_what = text;
        shell_state().find.record.flags = flags;
    }
    std::string caption() { return platform::GetWindowText(main()); }
    /// The caption's words after the files' names.
    std::string note()
    {
        std::string text = caption();
        auto names = text.find(" - ", std::string(shell::PROGRAM_CAPTION).size() + 3);
        return names == std::string::npos ? std::string() : text.substr(names + 3);
    }
    /// Pixels of pane's client row r in the find marks' colour.
    int mark_pixels(platform::HWND pane, int r, int from_x = 0, int to_x = -1)
    {
        auto image = platform::testing::grab_window(pane);
        int rh = shell_state().panes.pane1.row_height;
        if (to_x < 0)
            to_x = image.width;
        int count = 0;
        for (int y = r * rh; y < (r + 1) * rh; ++y)
            for (int x = from_x; x < to_x; ++x)
                count += image.colour(x, y) == shell::FIND_MARK_COLOUR;
        return count;
    }
    int cw() { return shell_state().panes.pane1.char_width; }
    int rh() { return shell_state().panes.pane1.row_height; }
};

TEST_F(Find, StepsGoInReadingOrderAcrossBothPanesAndWrapWithAWord)
{
    // Rows: 0 "alpha"/"alpha", 1 "beta gamma beta"/"BETA" (a change), 2 "delta"/
    // filler, 3 "beta"/"beta".
    load_and_diff("alpha\nbeta gamma beta\ndelta\nbeta\n", "alpha\nBETA\nbeta\n");
    set_text("beta");
    struct Step {
        int key_state; // 0: F3, KEY_SHIFT: Shift+F3
        const char* note;
    };
    const Step steps[] = {
        { 0, "found in File 1, line 2" }, // the left line's first match first
        { 0, "found in File 1, line 2" }, // its second match, on the same line
        { 0, "found in File 2, line 2" }, // then the right pane's line of that row
        { 0, "found in File 1, line 4" },
        { 0, "found in File 2, line 3" },
        { 0, "found in File 1, line 2 - search wrapped" },
        { KEY_SHIFT, "found in File 2, line 3 - search wrapped" },
        { KEY_SHIFT, "found in File 1, line 4" },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        key(VK_F3, steps[i].key_state);
        EXPECT_EQ(note(), steps[i].note) << "step " << i;
    }
    // The second step went to the line's second match: byte 11.
    set_text("beta");
    shell_state().find.current.reset();
    key(VK_F3);
    key(VK_F3);
    ASSERT_TRUE(shell_state().find.current);
    EXPECT_EQ(shell_state().find.current->bytes.offset, 11);

    // Match case and whole word come from the record's flags; a regular expression too.
    struct Options {
        std::uint32_t flags;
        const char* text;
        const char* note;
    };
    const Options options[] = {
        { platform::FR_MATCHCASE, "BETA", "found in File 2, line 2" },
        { platform::FR_WHOLEWORD, "gam", "not found: gam" },
        { platform::FR_REGULAREXPRESSION, "^del+ta$", "found in File 1, line 3" },
        { 0, "^del+ta$", "not found: ^del+ta$" },
    };
    for (const Options& row : options) {
        shell_state().find.current.reset();
        set_text(row.text, row.flags);
        key(VK_F3);
        EXPECT_EQ(note(), row.note) << row.text;
    }
}

TEST_F(Find, NothingFoundOrAnInvalidExpressionSaysSoOnce)
{
    load_and_diff("one\ntwo\n", "one\nthree\n");
    ptest::ModalRecorder recorder;
    set_text("four");
    key(VK_F3);
    key(VK_F3);
    EXPECT_EQ(note(), "not found: four");
    EXPECT_TRUE(message_boxes(recorder).empty()) << "a box per step";

    // Without the box, the error box tells the library's reason once; every step
    // says so in the caption.
    set_text("t(wo", platform::FR_REGULAREXPRESSION);
    key(VK_F3);
    key(VK_F3);
    key(VK_F3, KEY_SHIFT);
    EXPECT_EQ(note(), "not a valid regular expression: t(wo");
    EXPECT_EQ(message_boxes(recorder),
        std::vector<std::string> { "Error: Not a valid regular expression: Unmatched ( or \\(" });
    EXPECT_FALSE(shell_state().find.current);

    // With the box open, the box says it, under its controls, and no box comes.
    key(VK_F, platform::KEY_CONTROL);
    platform::HWND box = shell_state().find.record.box;
    ASSERT_TRUE(platform::IsWindow(box));
    set_text("[a", platform::FR_REGULAREXPRESSION);
    key(VK_F3);
    auto* label = platform::qt::widget_of(box)->findChild<QLabel*>(QStringLiteral("note"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Not a valid regular expression: Unmatched [, [^, [:, [., or [=");
    EXPECT_EQ(message_boxes(recorder).size(), 1u);
    // The box's note goes with the pattern it was said of, the text unchanged.
    set_text("[a");
    key(VK_F3);
    EXPECT_EQ(note(), "not found: [a");
    EXPECT_EQ(label->text().toStdString(), "");
}

TEST_F(Find, MarksReadOnEveryFillAndTheCurrentMatchIsFilled)
{
    // Row 0 common (white), row 1 a changed pair (green, with the line-change fill
    // under "xy" against "ab"), row 2 a common line again, row 3 a left-only line
    // picked (cyan).
    load_and_diff("node 1\nnode xy\nnode 2\nnode 3\n", "node 1\nnode ab\nnode 2\n");
    platform::HWND pane1 = shell_state().windows.pane1;
    click(pane1, { 5, 3 * rh() + rh() / 2 }); // picks the left part of difference 1 (row 3)
    ASSERT_EQ(row_fill(pane1, 3), CYAN);
    set_text("node");
    key(VK_F3);
    ASSERT_EQ(note(), "found in File 1, line 1");
    // The current match is filled over its four columns; the rest of the row is not.
    EXPECT_GT(mark_pixels(pane1, 0, 0, 4 * cw()), 4 * cw() * rh() / 3);
    EXPECT_EQ(mark_pixels(pane1, 0, 4 * cw()), 0);
    // Every other match in sight gets a frame: its top edge in the marks' colour on
    // green, white and cyan, and nothing of it past the match.
    for (int r : { 1, 2, 3 }) {
        auto image = platform::testing::grab_window(pane1);
        int top = r * rh();
        EXPECT_EQ(image.colour(2 * cw(), top), shell::FIND_MARK_COLOUR) << "row " << r;
        EXPECT_EQ(image.colour(2 * cw(), top + rh() - 1), shell::FIND_MARK_COLOUR) << "row " << r;
        // Above the glyphs; row 3, the clicked and so the current difference, has
        // its mark down the pane's edge over the frame's left side.
        EXPECT_EQ(image.colour(0, top + 3), r == 3 ? shell::CURRENT_MARK_COLOUR : shell::FIND_MARK_COLOUR)
            << "row " << r;
        EXPECT_EQ(mark_pixels(pane1, r, 4 * cw() + 1), 0) << "row " << r;
    }
    // A match that ends at the pane's first column is out of sight: no mark at all.
    shell_state().panes.pane1.first_column = 4;
    platform::InvalidateRect(pane1, nullptr, true);
    pump();
    EXPECT_EQ(mark_pixels(pane1, 2, 0, cw()), 0);
    shell_state().panes.pane1.first_column = 0;
    platform::InvalidateRect(pane1, nullptr, true);
    pump();

    // On the line-change fill too: "xy" goes current, and "ab" in the right pane's row
    // 1 gets its frame over the line-change fill, which shows inside it.
    set_text("[ax][by]", platform::FR_REGULAREXPRESSION);
    key(VK_F3);
    ASSERT_EQ(note(), "found in File 1, line 2");
    auto image = platform::testing::grab_window(shell_state().windows.pane2);
    EXPECT_EQ(image.colour(5 * cw() + cw() / 2, rh()), shell::FIND_MARK_COLOUR);
    EXPECT_EQ(image.colour(5 * cw() + cw() / 2, rh() + 3), shell::LINE_CHANGE_COLOUR);

    // Closing the box (as Escape in it would) takes the marks away.
    shell::on_find_message(shell_state(), platform::FR_DIALOGTERM);
    pump();
    for (int r : { 0, 1, 2, 3 })
        EXPECT_EQ(mark_pixels(pane1, r), 0) << "row " << r;
}

TEST_F(Find, TheMatchIsBroughtIntoSight)
{
    std::string left = numbered_lines(300, "");
    left += std::string(400, '.') + "far right\n";
    load_and_diff(left, left);
    set_text("line 250");
    key(VK_F3);
    auto top = comparison().shared_top_row;
    EXPECT_LE(top, 249);
    EXPECT_GT(top + shell_state().panes.shared_page_rows, 249);
    EXPECT_EQ(comparison().top_row, top);
    // Far to the right: the pane shifts so that the match shows, and the other pane
    // with it while Scroll sideways together is on, as it is at start.
    set_text("far right");
    key(VK_F3);
    auto first = shell_state().panes.pane1.first_column;
    EXPECT_LE(first, 400);
    EXPECT_GE(first + shell::pane_text_columns(shell_state().panes.pane1), 409);
    EXPECT_EQ(shell_state().panes.pane2.first_column, first);
    // Back above the top row: Prev brings it into sight again.
    set_text("^line 3$", platform::FR_REGULAREXPRESSION);
    key(VK_F3, KEY_SHIFT);
    EXPECT_EQ(note(), "found in File 2, line 4"); // Prev meets the right pane's line first
    EXPECT_LE(comparison().shared_top_row, 3);
}

// Marks stand in the columns the pane draws: a zero byte takes three, an inner
// carriage return two, and the text after a zero byte is found and marked too.
TEST_F(Find, MarksAndSightFollowTheDrawnZeroBytesAndCarriageReturns)
{
    struct Case {
        const char* name;
        std::string line;
        const char* pattern;
        int first, end; // the current match's columns
    };
    const Case cases[] = {
        { "after a zero byte", std::string("ab\0cd\n", 6), "cd", 5, 7 },
        { "after an inner CR", "ab\rcd\n", "cd", 4, 6 },
        { "across a CR, after both", std::string("a\rb\0c\rd\n", 9), "cd", 7, 11 },
    };
    platform::HWND pane1 = shell_state().windows.pane1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load_and_diff(c.line, c.line);
        set_text(c.pattern);
        key(VK_F3);
        ASSERT_TRUE(note().ends_with("found in File 1, line 1")) << note(); // after the word that they look binary
        EXPECT_GT(mark_pixels(pane1, 0, c.first * cw(), c.end * cw()), (c.end - c.first) * cw() * rh() / 3);
        EXPECT_EQ(mark_pixels(pane1, 0, 0, c.first * cw()), 0);
        EXPECT_EQ(mark_pixels(pane1, 0, c.end * cw()), 0);
    }

    // Far to the right after a zero byte: the pane shifts to show the match.
    std::string far = std::string("x\0", 2) + std::string(400, '.') + "far right\n";
    load_and_diff(far, far);
    set_text("far right");
    key(VK_F3);
    ASSERT_TRUE(note().ends_with("found in File 1, line 1")) << note();
    auto first = shell_state().panes.pane1.first_column;
    EXPECT_LE(first, 404);
    EXPECT_GE(first + shell::pane_text_columns(shell_state().panes.pane1), 413);
}

TEST_F(Find, EscapeOrANewStepCancelsTheRunningStep)
{
    load_and_diff("a match\nb\n", "c\nd match\n");
    set_text("match");
    std::string before = caption();
    // F3 and Escape queued together: the step is cancelled before its answer is taken.
    platform::testing::key_click(main(), VK_F3);
    platform::testing::key_click(main(), platform::VK_ESCAPE);
    pump();
    EXPECT_EQ(caption(), before);
    EXPECT_FALSE(shell_state().find.current);
    EXPECT_FALSE(shell::find_running(shell_state()));
    // Two steps queued together: the first is cancelled, the second answers, from
    // where the first started.
    platform::testing::key_click(main(), VK_F3);
    platform::testing::key_click(main(), VK_F3, KEY_SHIFT);
    pump();
    EXPECT_EQ(note(), "found in File 2, line 2 - search wrapped");

    // A step that runs long says so in the caption, and Escape says it stopped. The
    // step's end is not taken before the loop runs, so the tick sees it running.
    shell_state().find.busy_delay = std::chrono::milliseconds(0);
    shell::start_find_step(shell_state(), view::Direction::Next);
    shell::on_find_timer(shell_state());
    EXPECT_EQ(note(), "finding: match - Esc: cancel");
    pump();
    EXPECT_EQ(note(), "found in File 1, line 1 - search wrapped");
    shell::start_find_step(shell_state(), view::Direction::Next);
    shell::on_find_timer(shell_state());
    key(platform::VK_ESCAPE);
    EXPECT_EQ(note(), "find cancelled");
    EXPECT_EQ(shell_state().find.current->line, 0) << "a cancelled step goes nowhere";
}

TEST_F(Find, ADiffKeepsThePositionAndALoadDropsIt)
{
    load(1, write_file("left.txt", "x\nmatch 1\nmatch 2\n"));
    load(2, write_file("right.txt", "match 3\n"));
    set_text("match");
    key(VK_F3);
    ASSERT_EQ(note(), "found in File 2, line 1");
    key(VK_F3);
    ASSERT_EQ(note(), "found in File 1, line 2");
    // The Diff moves the rows: the step goes on from the same line of the same file.
    key('D', platform::KEY_CONTROL);
    key(VK_F3);
    EXPECT_EQ(note(), "found in File 1, line 3");
    // A load: back to the top row.
    load(1, write_file("other.txt", "match 4\nmatch 5\n"));
    key(VK_F3);
    EXPECT_EQ(note(), "found in File 1, line 1");
}

TEST_F(Find, AMatchFoundOverTablesReplacedMeanwhileTakesItsRowFromTheNewOnes)
{
    // With the tables, File 2's three lines at the top stand over filler rows in the
    // left pane: File 1's "target" (line 5) is row 7; without them, row 4.
    load_and_diff("a\nb\nc\nd\ntarget\n", "x1\nx2\nx3\na\nb\nc\nd\ntarget\n");
    view::Comparison& c = comparison();
    auto own1 = c.file1.own_lines, fill1 = c.file1.fillers, own2 = c.file2.own_lines, fill2 = c.file2.fillers;
    c.release_difference_tables();
    ++c.tables_generation;
    set_text("target");
    shell::start_find_step(shell_state(), view::Direction::Next);
    ASSERT_TRUE(shell_state().find.run);
    shell_state().find.run->result(); // the step has ended over the text without tables
    // A Diff installs its tables before the step's end is taken.
    c.file1.own_lines = own1;
    c.file1.fillers = fill1;
    c.file2.own_lines = own2;
    c.file2.fillers = fill2;
    ++c.tables_generation;
    pump();
    EXPECT_EQ(note(), "found in File 1, line 5");
    ASSERT_TRUE(shell_state().find.current);
    EXPECT_EQ(shell_state().find.current->row, 7);
}

TEST_F(Find, TheBoxAsksKeepsItsTextAndClosesOnEscape)
{
    load_and_diff("alpha\nBeta\n", "beta\n");
    // F3 with no text yet opens the box instead of stepping.
    key(VK_F3);
    platform::HWND box = shell_state().find.record.box;
    ASSERT_TRUE(platform::IsWindow(box));
    QWidget* widget = platform::qt::widget_of(box);
    auto* text = widget->findChild<QLineEdit*>(QStringLiteral("findText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->hasFocus());
    QTest::keyClicks(text, "beta");
    widget->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(true);
    platform::testing::key_click(box, platform::VK_RETURN); // Enter: Find Next
    pump();
    EXPECT_EQ(note(), "found in File 2, line 1");
    EXPECT_EQ(shell_state().find.record.flags, platform::FR_MATCHCASE);
    platform::testing::key_click(box, VK_F3, KEY_SHIFT); // Shift+F3 in the box: Find Previous
    pump();
    EXPECT_EQ(note(), "found in File 2, line 1 - search wrapped");
    widget->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(false);
    platform::testing::key_click(box, VK_F3); // rows: "alpha" | filler, "Beta" | "beta"
    pump();
    EXPECT_EQ(note(), "found in File 1, line 2 - search wrapped");

    platform::testing::key_click(box, platform::VK_ESCAPE);
    pump();
    EXPECT_FALSE(platform::IsWindow(box));
    EXPECT_EQ(shell_state().find.record.box, nullptr);
    EXPECT_FALSE(shell_state().find.marks_shown);
    // Ctrl+F opens it again with its text and options.
    key(VK_F, platform::KEY_CONTROL);
    box = shell_state().find.record.box;
    ASSERT_TRUE(platform::IsWindow(box));
    widget = platform::qt::widget_of(box);
    EXPECT_EQ(widget->findChild<QLineEdit*>(QStringLiteral("findText"))->text().toStdString(), "beta");
    EXPECT_FALSE(widget->findChild<QCheckBox*>(QStringLiteral("matchCase"))->isChecked());
    // Ctrl+F again brings the same box forward; no second one.
    key(VK_F, platform::KEY_CONTROL);
    EXPECT_EQ(shell_state().find.record.box, box);
    EXPECT_EQ(widget->findChildren<QLineEdit*>().size(), 1);
}

} // namespace

// With the keyboard focus in the merged result pane, F3 and Shift+F3 search the
// pane's text (the conflict markers and typed text too) with the same options,
// select the match and wrap with the same word; a click in a pane hands the find
// back to the panes.
TEST_F(Find, InTheMergedPaneTheStepsSearchItsText)
{
    load_and_diff("same\nleft 1\nsame\nleft 2\nsame\n", "same\nright 1\nsame\nright 2\nsame\n");
    key('M', platform::KEY_CONTROL);
    platform::HWND edit = shell_state().merged.edit;
    auto* widget = static_cast<QPlainTextEdit*>(platform::qt::widget_of(edit));
    widget->activateWindow();
    widget->setFocus();
    pump();
    ASSERT_TRUE(shell_state().find.in_merged_pane);
    auto selected = [&] { return widget->textCursor().selectedText().toStdString(); };
    // Lines: 1 "same", 2 "<<<<<<< left.txt", 3 "left 1", ..., 8 "<<<<<<< left.txt", 9 "left 2".
    set_text("LEFT");
    struct Step {
        int key_state;
        const char* note;
    };
    const Step steps[] = {
        { 0, "found in Merged Result, line 2" },
        { 0, "found in Merged Result, line 3" },
        { 0, "found in Merged Result, line 8" },
        { 0, "found in Merged Result, line 9" },
        { 0, "found in Merged Result, line 2 - search wrapped" },
        { KEY_SHIFT, "found in Merged Result, line 9 - search wrapped" },
        { KEY_SHIFT, "found in Merged Result, line 8" },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        QTest::keyClick(widget, Qt::Key_F3, steps[i].key_state ? Qt::ShiftModifier : Qt::NoModifier);
        pump();
        EXPECT_EQ(note(), steps[i].note) << "step " << i;
        EXPECT_EQ(selected(), "left") << "step " << i;
    }
    const struct {
        std::uint32_t flags;
        const char* text;
        const char* note;
        const char* selected;
    } options[] = {
        { platform::FR_MATCHCASE, "LEFT", "not found: LEFT", "" },
        { platform::FR_WHOLEWORD, "lef", "not found: lef", "" },
        { platform::FR_REGULAREXPRESSION, "^right [0-9]$", "found in Merged Result, line 11", "right 2" },
        { 0, "right.txt", "found in Merged Result, line 12", "right.txt" },
    };
    for (const auto& row : options) {
        SCOPED_TRACE(row.text);
        set_text(row.text, row.flags);
        key(VK_F3);
        EXPECT_EQ(note(), row.note);
        if (*row.selected) {
            EXPECT_EQ(selected(), row.selected);
        }
    }

    // A click in a pane: the steps search the panes again.
    click(shell_state().windows.pane1, { 2, 2 });
    pump();
    set_text("left");
    key(VK_F3);
    EXPECT_TRUE(note().starts_with("found in File 1, line ")) << note();
}
