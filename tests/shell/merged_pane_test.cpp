// SPDX-License-Identifier: MIT
// The merged result pane through the window: shown by Ctrl+M below the panes,
// following the picks, typed into with real keys (a conflict typed into is
// resolved, the typed text written), undone with its conflict, and scrolled with
// the panes both ways.
#include "shell_fixture.h"

#include "platform/edit.h"
#include "platform/qt/qt_access.h"
#include "shell/drop_command.h"
#include "shell/merged_pane.h"
#include "shell/resources.h"
#include "view/comparison/current_difference.h"
#include "view/merge/takes.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <fstream>
#include <iterator>

namespace {

using namespace platform;
using platform::testing::FileDialogAnswers;

class MergedPane : public ShellTest {
protected:
    shell::MergedPaneState& pane() const { return shell_state().merged; }
    std::string pane_text() const { return widget()->toPlainText().toStdString(); }
    QPlainTextEdit* widget() const { return static_cast<QPlainTextEdit*>(qt::widget_of(pane().edit)); }

    // The pane's vertical scroll bar in sight: the whole document's.
    QScrollBar* scroll_bar() const
    {
        for (QScrollBar* bar : widget()->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical && bar->isVisible())
                return bar;
        return nullptr;
    }
    // Drags the pane's scroll bar to line at the top, as the user does.
    void drag_to(int line)
    {
        QScrollBar* bar = scroll_bar();
        ASSERT_TRUE(bar);
        bar->setValue(line);
        pump();
    }
    // The text of the line at the top of the pane, as drawn.
    std::string top_line_drawn() const
    {
        return widget()->cursorForPosition(QPoint(2, 2)).block().text().toStdString();
    }
    // The pane's lines below its top line agree with the document's.
    void expect_window_is_the_document()
    {
        auto top = static_cast<view::DocumentLine>(SendMessage(pane().edit, EM_GETFIRSTVISIBLELINE, 0, 0));
        EXPECT_EQ(top_line_drawn(), std::string(pane().document.line(top)));
        EXPECT_EQ(SendMessage(pane().edit, EM_GETLINECOUNT, 0, 0), pane().document.line_count() + 1);
    }

    // Puts the cursor at the start of line and types text there with real keys.
    void type_at(int line, const char* text)
    {
        widget()->setFocus();
        SendMessage(pane().edit, EM_SETSEL, SendMessage(pane().edit, EM_LINEINDEX, line, 0),
            SendMessage(pane().edit, EM_LINEINDEX, line, 0));
        QTest::keyClicks(widget(), text);
        pump();
    }
};

// A pair longer than the pane's window: 20 differences, each after 1,000 common lines.
struct LongPair {
    std::string left;
    std::string right;
    LongPair()
    {
        for (int block = 0; block < 20; ++block) {
            for (int i = 0; i < 1000; ++i) {
                std::string line = "common " + std::to_string(block) + " " + std::to_string(i) + "\n";
                left += line;
                right += line;
            }
            left += "left " + std::to_string(block) + "\n";
            right += "right " + std::to_string(block) + "\n";
        }
        left += "last\n";
        right += "last\n";
    }
};

const std::string LEFT = "same\nleft 1\nsame\nleft 2\nsame\n";
const std::string RIGHT = "same\nright 1\nsame\nright 2\nsame\n";
const std::string BLOCKS = "same\n<<<<<<< left.txt\nleft 1\n=======\nright 1\n>>>>>>> right.txt\nsame\n"
                           "<<<<<<< left.txt\nleft 2\n=======\nright 2\n>>>>>>> right.txt\nsame\n";

} // namespace

TEST_F(MergedPane, CtrlMShowsItBelowThePanesFollowingThePicks)
{
    load_and_diff(LEFT, RIGHT);
    Rect pane_before = child_rect(shell_state().windows.pane1);
    EXPECT_FALSE(widget()->isVisible());
    key('M', KEY_CONTROL);
    ASSERT_TRUE(widget()->isVisible());
    Rect merged = child_rect(pane().edit);
    Rect pane_after = child_rect(shell_state().windows.pane1);
    EXPECT_LT(pane_after.bottom, pane_before.bottom);
    EXPECT_GE(merged.top, pane_after.bottom);
    EXPECT_EQ(pane_text(), BLOCKS);

    // Pick Right over everything: both blocks give way to File 2's lines.
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0);
    pump();
    EXPECT_EQ(pane_text(), RIGHT);
    key('M', KEY_CONTROL);
    EXPECT_FALSE(widget()->isVisible());
    EXPECT_EQ(child_rect(shell_state().windows.pane1), pane_before);
}

TEST_F(MergedPane, TypingInAConflictResolvesItAndUndoBringsTheConflictBack)
{
    load_and_diff(LEFT, RIGHT);
    key('M', KEY_CONTROL);
    type_at(2, "my "); // inside the first block, before "left 1"
    EXPECT_EQ(pane().document.conflict_count(), 1);
    EXPECT_TRUE(pane().document.is_typed(0));
    EXPECT_TRUE(shell::unsaved_work(shell_state()));

    // The cursor makes the difference it stands in current: the second conflict,
    // taken, leaves the typed block as it stands for Write.
    EXPECT_EQ(comparison().current_difference, 0);
    SendMessage(pane().edit, EM_SETSEL, SendMessage(pane().edit, EM_LINEINDEX, 8, 0),
        SendMessage(pane().edit, EM_LINEINDEX, 8, 0));
    pump();
    EXPECT_EQ(comparison().current_difference, 1);
    view::take_current(comparison(), view::Take::Left);
    pump();
    std::string typed_block = "<<<<<<< left.txt\nmy left 1\n=======\nright 1\n>>>>>>> right.txt\n";
    EXPECT_EQ(pane_text(), "same\n" + typed_block + "same\nleft 2\nsame\n");
    EXPECT_EQ(write_to("merged.txt"), "same\n" + typed_block + "same\nleft 2\nsame\n"); // Keep line ends is on
    EXPECT_FALSE(shell::unsaved_work(shell_state()));

    // Undoing every step gives the two conflicts back, text and state together.
    while (view::undo_step(comparison()))
        pump();
    pump();
    EXPECT_EQ(pane_text(), BLOCKS);
    EXPECT_EQ(pane().document.conflict_count(), 2);
    EXPECT_FALSE(pane().document.is_typed(0));
    while (view::redo_step(comparison()))
        pump();
    pump();
    EXPECT_EQ(pane().document.conflict_count(), 0);
    EXPECT_NE(pane_text().find("my left 1"), std::string::npos);

    // Pick Right over everything replaces the typed block too; undone, it is back.
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_RIGHT, 0);
    pump();
    EXPECT_TRUE(pane_text().starts_with("same\nright 1\nsame\n")) << pane_text();
    view::undo_step(comparison());
    pump();
    EXPECT_EQ(pane_text(), "same\n" + typed_block + "same\nleft 2\nsame\n");
    EXPECT_TRUE(pane().document.is_typed(0));

    // Hidden, the pane's text is still what Write writes.
    key('M', KEY_CONTROL);
    EXPECT_EQ(write_to("hidden.txt"), "same\n" + typed_block + "same\nleft 2\nsame\n");
}

TEST_F(MergedPane, ScrollingEitherWayKeepsTheSameDifferenceInSight)
{
    std::string left;
    std::string right;
    for (int block = 0; block < 40; ++block) {
        for (int i = 0; i < 10; ++i)
            left += "common " + std::to_string(block) + " " + std::to_string(i) + "\n";
        right = left;
    }
    left.clear();
    right.clear();
    for (int block = 0; block < 40; ++block) {
        for (int i = 0; i < 10; ++i) {
            std::string line = "common " + std::to_string(block) + " " + std::to_string(i) + "\n";
            left += line;
            right += line;
        }
        left += "left " + std::to_string(block) + "\n";
        right += "right " + std::to_string(block) + "\n";
    }
    load_and_diff(left, right);
    key('M', KEY_CONTROL);
    // The panes' Next: the pane shows that difference's block.
    for (int i = 0; i < 20; ++i)
        key('N', KEY_CONTROL);
    auto top = SendMessage(pane().edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    view::DiffIndex shown = pane().document.difference_at(top + 1);
    EXPECT_GE(shown, 15);
    EXPECT_LE(shown, 20);
    // The pane scrolled back to its start: the panes follow to the first difference.
    SendMessage(pane().edit, EM_SCROLLTOLINE, 0, 0);
    pump();
    EXPECT_LE(comparison().top_row, 12);
}

TEST_F(MergedPane, UnsavedWorkIsAskedAboutBeforeItGoes)
{
    // With a pick not written: loading another file, closing and quitting ask Write /
    // Discard / Cancel; Cancel keeps everything, Discard lets the step go on, and
    // without the pane (a plain comparison) nothing is asked.
    load_and_diff(LEFT, RIGHT);
    key('M', KEY_CONTROL);
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    struct Step {
        const char* id;
        std::function<void()> act;
        int answer;
        bool went_on;
    };
    FileDialogAnswers dialogs;
    const Step steps[] = {
        { "File 1, cancelled", [&] { key(VK_F1, KEY_CONTROL); }, IDCANCEL, false },
        { "closing the window, cancelled", [&] { SendMessage(main(), WM_CLOSE, 0, 0); }, IDCANCEL, false },
        { "File 1, discarded", [&] { key(VK_F1, KEY_CONTROL); }, IDNO, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        platform::testing::ModalRecorder boxes;
        boxes.answer_message_box(step.answer);
        std::size_t requests = dialogs.requests().size();
        step.act();
        pump();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text,
            "The picks and edits of this merge have not been written.\n\nYes: Write\nNo: Discard them");
        EXPECT_TRUE(IsWindow(main()));
        EXPECT_EQ(dialogs.requests().size() > requests, step.went_on);
    }
    // Discarded: the next step asks nothing.
    platform::testing::ModalRecorder boxes;
    key(VK_F1, KEY_CONTROL);
    pump();
    EXPECT_TRUE(boxes.calls().empty());
}

// Reload, a recent pair, Compare Folders and a drop put other files (or the same
// ones read again) in place of the pair: each asks first, and Cancel keeps the pair
// with its picks, nothing loaded.
TEST_F(MergedPane, ReloadRecentPairsFoldersAndDropsAskFirst)
{
    load_and_diff(LEFT, RIGHT);
    key('M', KEY_CONTROL);
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    std::string other = write_file("other.txt", "other\n");
    auto left_picked = [&] { return (*comparison().file1.own_lines)[0].picked != 0; };
    ASSERT_TRUE(left_picked());
    struct Step {
        const char* id;
        std::function<void()> act;
    };
    const Step steps[] = {
        { "Reload", [&] { SendMessage(main(), WM_COMMAND, shell::CMD_RELOAD, 0); } },
        { "a recent pair", [&] { SendMessage(main(), WM_COMMAND, shell::CMD_RECENT_PAIR, 0); } },
        { "Compare Folders", [&] { SendMessage(main(), WM_COMMAND, shell::CMD_COMPARE_FOLDERS, 0); } },
        { "a file dropped",
            [&] {
                shell::drop_on_pane(shell_state(), view::Pane::Left, { { other, true } });
            } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        FileDialogAnswers dialogs;
        platform::testing::ModalRecorder boxes;
        boxes.answer_message_box(IDCANCEL);
        step.act();
        pump();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text,
            "The picks and edits of this merge have not been written.\n\nYes: Write\nNo: Discard them");
        EXPECT_TRUE(dialogs.requests().empty());
        EXPECT_FALSE(shell_state().load.running());
        ASSERT_TRUE(comparison().file1.own_lines);
        EXPECT_TRUE(left_picked());
    }
}

TEST_F(MergedPane, APlainComparisonAsksNothing)
{
    // The pane never shown: picks go unasked, as ever.
    load_and_diff(LEFT, RIGHT);
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    FileDialogAnswers dialogs;
    platform::testing::ModalRecorder boxes;
    key(VK_F1, KEY_CONTROL);
    pump();
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(dialogs.requests().size(), 1u);
}

TEST_F(MergedPane, CtrlZInThePaneUndoesTheEditAsTheProgramsUndo)
{
    // Typed keys go to Qt's editor; Ctrl+Z there is the program's Undo, and the
    // Edit menu names the step.
    load_and_diff(LEFT, RIGHT);
    key('M', KEY_CONTROL);
    type_at(2, "x");
    EXPECT_EQ(comparison().history.undo_label(), "Edit");
    QTest::keyClick(widget(), Qt::Key_Z, Qt::ControlModifier);
    pump();
    EXPECT_EQ(pane_text(), BLOCKS);
    EXPECT_EQ(pane().document.conflict_count(), 2);
    QTest::keyClick(widget(), Qt::Key_Y, Qt::ControlModifier);
    pump();
    EXPECT_EQ(pane().document.conflict_count(), 1);
    EXPECT_NE(pane_text().find("xleft 1"), std::string::npos);
}

// A pair longer than the window: the control holds only the lines around those in
// sight, scrolled to the end it holds the end, and typed there, Write writes it.
TEST_F(MergedPane, ALongPairScrolledToTheEndAndTypedThereWritesIt)
{
    LongPair pair;
    load_and_diff(pair.left, pair.right);
    key('M', KEY_CONTROL);
    SendMessage(main(), WM_COMMAND, shell::CMD_PICK_LEFT, 0);
    pump();
    view::DocumentLine lines = pane().document.line_count();
    ASSERT_EQ(lines, 20021);
    EXPECT_LT(widget()->document()->blockCount(), lines / 2);
    ASSERT_TRUE(scroll_bar());
    EXPECT_GT(scroll_bar()->maximum(), lines - 100);

    drag_to(scroll_bar()->maximum());
    expect_window_is_the_document();
    EXPECT_LT(widget()->document()->blockCount(), lines / 2);
    type_at(static_cast<int>(lines - 1), "the ");
    EXPECT_EQ(std::string(pane().document.line(lines - 1)), "the last");
    expect_window_is_the_document();
    std::string expected = pair.left;
    expected.replace(expected.size() - 5, 5, "the last\n");
    EXPECT_EQ(write_to("merged.txt"), expected);

    // Ctrl+Home and Ctrl+End reach the document's ends, past the window's.
    auto cursor_line = [&] { return SendMessage(pane().edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0); };
    QTest::keyClick(widget(), Qt::Key_Home, Qt::ControlModifier);
    pump();
    EXPECT_EQ(cursor_line(), 0);
    expect_window_is_the_document();
    QTest::keyClick(widget(), Qt::Key_End, Qt::ControlModifier);
    pump();
    EXPECT_EQ(cursor_line(), lines);
    expect_window_is_the_document();
}

TEST_F(MergedPane, ALongPairScrollsWithThePanesAtAFarDifference)
{
    LongPair pair;
    load_and_diff(pair.left, pair.right);
    key('M', KEY_CONTROL);
    // The panes at difference 17: the pane shows its block, far past the first window.
    view::bring_row_to_top(comparison(), view::difference_row(comparison(), 17));
    shell::follow_merged_pane(shell_state());
    pump();
    auto top = SendMessage(pane().edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_EQ(pane().document.difference_at(top + 1), 17);
    EXPECT_EQ(SendMessage(pane().edit, EM_LINEINDEX, 0, 0), -1); // the window moved there
    expect_window_is_the_document();
    // Page Down past the window's edge: the cursor and the lines go on as one.
    widget()->setFocus();
    SendMessage(pane().edit, EM_SETSEL, 0, 0);
    pump();
    auto start = SendMessage(pane().edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
    for (int i = 0; i < 400; ++i)
        QTest::keyClick(widget(), Qt::Key_PageDown);
    pump();
    auto cursor = SendMessage(pane().edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
    EXPECT_GT(cursor, start + 3000);
    std::string text;
    SendMessage(pane().edit, EM_GETLINE, cursor, reinterpret_cast<LPARAM>(&text));
    EXPECT_EQ(text, std::string(pane().document.line(cursor)));
    expect_window_is_the_document();

    // The pane dragged back to difference 3: the panes follow it there.
    drag_to(static_cast<int>(pane().document.difference_lines(3).first - 1));
    view::LineNumber row = view::difference_row(comparison(), 3);
    EXPECT_LE(comparison().top_row, row);
    EXPECT_GE(comparison().top_row, row - 2);
    expect_window_is_the_document();
}

TEST_F(MergedPane, ALongPairUndoesAnEditAfterTheWindowMoved)
{
    LongPair pair;
    load_and_diff(pair.left, pair.right);
    key('M', KEY_CONTROL);
    type_at(2, "x");
    ASSERT_EQ(std::string(pane().document.line(2)), "xcommon 0 2");
    drag_to(15000);
    EXPECT_EQ(SendMessage(pane().edit, EM_LINEINDEX, 2, 0), -1); // the edited line is out of the window
    expect_window_is_the_document();
    QTest::keyClick(widget(), Qt::Key_Z, Qt::ControlModifier);
    pump();
    EXPECT_EQ(std::string(pane().document.line(2)), "common 0 2");
    EXPECT_FALSE(pane().document.edited());
    expect_window_is_the_document();
    // Back at the start (the pane then goes to the panes' first difference, as ever).
    drag_to(2);
    expect_window_is_the_document();
    auto control_line = [&](int line) {
        std::string text;
        SendMessage(pane().edit, EM_GETLINE, line, reinterpret_cast<LPARAM>(&text));
        return text;
    };
    EXPECT_EQ(control_line(2), "common 0 2");
    QTest::keyClick(widget(), Qt::Key_Y, Qt::ControlModifier);
    pump();
    EXPECT_EQ(control_line(2), "xcommon 0 2");
    EXPECT_EQ(std::string(pane().document.line(2)), "xcommon 0 2");
}

// A run of keystrokes in one place is one step: Undo takes the whole word back with
// the conflict it resolved, Redo gives it back; a caret move, a pause or an undo
// between keystrokes starts a new step.
TEST_F(MergedPane, ARunOfTypingIsOneUndoStep)
{
    load_and_diff(LEFT, RIGHT);
    key('M', KEY_CONTROL);
    std::size_t before = comparison().history.undo_count();
    type_at(2, "abc");
    EXPECT_EQ(comparison().history.undo_count(), before + 1);
    EXPECT_EQ(pane().document.conflict_count(), 1);
    QTest::keyClick(widget(), Qt::Key_Z, Qt::ControlModifier);
    pump();
    EXPECT_EQ(pane_text(), BLOCKS);
    EXPECT_EQ(pane().document.conflict_count(), 2);
    QTest::keyClick(widget(), Qt::Key_Y, Qt::ControlModifier);
    pump();
    EXPECT_NE(pane_text().find("abcleft 1"), std::string::npos);
    EXPECT_EQ(pane().document.conflict_count(), 1);
    EXPECT_FALSE(comparison().history.can_redo());

    struct Case {
        const char* id;
        std::function<void()> between;
        std::size_t steps;
    };
    const Case cases[] = {
        { "straight on", [] {}, 1 },
        { "the caret moved away and back",
            [&] {
                QTest::keyClick(widget(), Qt::Key_Left);
                QTest::keyClick(widget(), Qt::Key_Right);
            },
            2 },
        { "a pause before each keystroke", [&] { pane().typing_pause = std::chrono::milliseconds(-1); }, 3 },
        { "an undo and redo",
            [&] {
                view::undo_step(comparison());
                view::redo_step(comparison());
                pump();
            },
            2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        shell::note_work_saved(shell_state()); // the next load asks nothing
        load_and_diff(LEFT, RIGHT);
        pane().typing_pause = std::chrono::milliseconds(1000);
        std::size_t start = comparison().history.undo_count();
        type_at(2, "ab");
        c.between();
        pump();
        QTest::keyClicks(widget(), "cd");
        pump();
        EXPECT_EQ(comparison().history.undo_count(), start + c.steps);
        EXPECT_NE(pane_text().find(c.steps == 1 ? "abcdleft 1" : "ab"), std::string::npos) << pane_text();
        // Undoing everything gives the start, however the steps fell.
        while (view::undo_step(comparison()))
            pump();
        pump();
        EXPECT_EQ(pane_text(), BLOCKS);
        EXPECT_EQ(pane().document.conflict_count(), 2);
    }
}
