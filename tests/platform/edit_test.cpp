// SPDX-License-Identifier: MIT
// The "edit" control: the text in and out as bytes, the user's changes told to the
// parent with the lines they touched, the program's changes told to nobody, the
// clipboard and input methods of Qt's editor, line marks, and the program's keys.
#include "test_window.h"

#include "platform/qt/qt_access.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

namespace platform_test {
namespace {

// Sets up a main window with a multiline edit as child 7, then drives the control from two sides:
// the tests send it messages as the program would, and QTest or Qt events act on its widget as the
// user would. The parent's log shows which notices came back. A test that needs the details of a
// change installs an on_default handler that reads them into last_change while the EN_CHANGE is
// being delivered; changes() then picks the notices out of the log. Steps that could add notices
// of their own are followed by clearing the log.
class Edit : public TestWindows {
protected:
    void SetUp() override
    {
        TestWindows::SetUp();
        main = make_main(500, 400);
        edit
            = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 400, 300, main, 7, nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        widget = static_cast<QPlainTextEdit*>(qt::widget_of(edit));
        set_text("one\ntwo\nthree\n");
        pump(main);
        qt::frame_of(main)->activateWindow();
        widget->setFocus();
        log().seen.clear();
    }

    void set_text(const std::string& text)
    {
        // The length goes in wparam, so a zero byte inside the text does not end it.
        SendMessage(edit, WM_SETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    }
    std::string line(std::int64_t index)
    {
        // Stays empty when the control has no such line to give, so an empty result can mean an
        // empty line or one outside the window.
        std::string text;
        SendMessage(edit, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
        return text;
    }
    // The EN_CHANGE notices the parent got, each with the change it could read then.
    std::vector<EditChange> changes()
    {
        std::vector<EditChange> seen;
        // The low word is the control's id, the 7 given to CreateWindow, and the high word is the
        // notice code.
        for (auto& s : log().of(WM_COMMAND, main))
            if (HIWORD(s.wparam) == EN_CHANGE && LOWORD(s.wparam) == 7)
                seen.push_back(last_change);
        return seen;
    }
    // Equal ends make an empty selection, which is a plain cursor.
    void cursor_at(std::int64_t position) { SendMessage(edit, EM_SETSEL, position, position); }

    HWND main = nullptr;
    HWND edit = nullptr;
    QPlainTextEdit* widget = nullptr;
    EditChange last_change;
};

} // namespace

TEST_F(Edit, TheUsersChangesNameTheLinesTheyTouched)
{
    // The change is fetched from inside the notice, while it is the current one.
    log().on_default = [this](const Seen& s) {
        if (s.message == WM_COMMAND && HIWORD(s.wparam) == EN_CHANGE)
            SendMessage(edit, EM_GETCHANGE, 0, reinterpret_cast<LPARAM>(&last_change));
    };
    // The lines told, put in place of the old lines they replaced, give the new
    // text: a change may name unchanged lines too, never miss a changed one.
    struct Case {
        const char* id;
        std::int64_t cursor;
        std::function<void()> type;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        { "a letter typed in line 2", 5, [this] { QTest::keyClicks(widget, "x"); }, { "one", "txwo", "three", "" } },
        { "Return splits line 1", 2, [this] { QTest::keyClick(widget, Qt::Key_Return); },
            { "on", "e", "two", "three", "" } },
        { "Backspace at a line's start joins it to the one before", 4,
            [this] { QTest::keyClick(widget, Qt::Key_Backspace); }, { "onetwo", "three", "" } },
        { "an input method commits text", 8,
            [this] {
                QInputMethodEvent event;
                event.setCommitString(QString::fromUtf8("\u00e4"));
                QApplication::sendEvent(widget, &event);
            },
            { "one", "two", "\xc3\xa4three", "" } },
        { "a paste of two lines", 0,
            [this] {
                QApplication::clipboard()->setText("p\nq\n");
                QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
            },
            { "p", "q", "one", "two", "three", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        set_text("one\ntwo\nthree\n");
        // The text ends in a line feed, so an empty fourth line follows "three".
        std::vector<std::string> lines = { "one", "two", "three", "" };
        cursor_at(c.cursor);
        // Drops whatever refilling the text and moving the cursor logged, leaving the notices of
        // the typing alone.
        log().seen.clear();
        c.type();
        auto seen = changes();
        // With exactly one notice, last_change is surely the change that notice told of.
        ASSERT_EQ(seen.size(), 1u);
        const EditChange& change = seen[0];
        // Keeps the erase below inside the vector.
        ASSERT_LE(change.first_line + change.removed_lines, static_cast<std::int64_t>(lines.size()));
        // Replays the change on the old lines. If Return in "one" is told as first_line 0,
        // removed_lines 1, added_lines 2, "one" goes out and "on" and "e", read back from the
        // control, go in.
        lines.erase(lines.begin() + change.first_line, lines.begin() + change.first_line + change.removed_lines);
        for (std::int64_t i = 0; i < change.added_lines; ++i)
            lines.insert(lines.begin() + change.first_line + i, line(change.first_line + i));
        EXPECT_EQ(lines, c.after);
        // Return and the paste leave 5 and 6 lines, so naming the whole text would fail there.
        EXPECT_LE(change.added_lines, 4) << "the lines near the change, not the whole text";
    }
    log().on_default = nullptr;
}

TEST_F(Edit, TheProgramsChangesAreSilentAndUndoIsTheProgramsKey)
{
    // Names one line to replace, at index 1. The number of new lines comes from the text, so
    // added_lines stays 0.
    EditChange change { 1, 1, 0 };
    std::string lines = "2a\n2b\n";
    SendMessage(edit, EM_REPLACELINES, reinterpret_cast<WPARAM>(&change), reinterpret_cast<LPARAM>(&lines));
    set_text("a\nb\n");
    EXPECT_TRUE(changes().empty());
    change = { 1, 1, 0 };
    SendMessage(edit, EM_REPLACELINES, reinterpret_cast<WPARAM>(&change), reinterpret_cast<LPARAM>(&lines));
    // "a\nb\n" counts as three lines with the empty last one; two lines in place of "b" make four.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
    EXPECT_EQ(line(0), "a");
    EXPECT_EQ(line(1), "2a");
    EXPECT_EQ(line(2), "2b");
    EXPECT_TRUE(changes().empty());
    // Ctrl+Z is an accelerator of the program: it undoes nothing in the editor.
    cursor_at(0);
    // Gives the editor something to undo: had Ctrl+Z reached its undo, the line would be "a"
    // again.
    QTest::keyClicks(widget, "z");
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line(0), "za");
    // Zero bytes and UTF-8 pass whole.
    std::string bytes("x\0y\n\xc3\xa4\n", 7);
    set_text(bytes);
    EXPECT_EQ(line(0), std::string("x\0y", 3));
    EXPECT_EQ(line(1), "\xc3\xa4");
}

TEST_F(Edit, CopyTakesTheSelectionAndScrollingIsTold)
{
    // The end is exclusive: 4 to 7 covers "two" without its line feed.
    SendMessage(edit, EM_SETSEL, 4, 7);
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "two");
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += "line " + std::to_string(i) + "\n";
    set_text(many);
    log().seen.clear();
    SendMessage(edit, EM_SCROLLTOLINE, 120, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 120);
    bool told = false;
    for (auto& s : log().of(WM_COMMAND, main))
        told = told || HIWORD(s.wparam) == EN_VSCROLL;
    EXPECT_TRUE(told);
    // Goes from a line to its first character and back, which must end at the same line.
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, SendMessage(edit, EM_LINEINDEX, 42, 0), 0), 42);
}

// A window of a longer text: lines in and out are the whole text's, a run beyond
// the window only moves it, one across its edge is refused, and a new window keeps
// the cursor's line; WM_SETTEXT ends the windowing.
TEST_F(Edit, AWindowSpeaksInTheWholeTextsLines)
{
    log().on_default = [this](const Seen& s) {
        if (s.message == WM_COMMAND && HIWORD(s.wparam) == EN_CHANGE)
            SendMessage(edit, EM_GETCHANGE, 0, reinterpret_cast<LPARAM>(&last_change));
    };
    auto set_window = [&](std::int64_t first, std::int64_t total, const std::string& lines) {
        EditWindow window { first, total };
        SendMessage(edit, EM_SETWINDOW, reinterpret_cast<WPARAM>(&window), reinterpret_cast<LPARAM>(&lines));
    };
    auto window = [&] {
        EditWindow out;
        SendMessage(edit, EM_GETWINDOW, 0, reinterpret_cast<LPARAM>(&out));
        return out;
    };
    set_window(100, 1000, "a\nb\nc");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 1000);
    EXPECT_EQ(line(101), "b");
    EXPECT_EQ(line(5), "");
    // Lines are numbered in the whole text, but characters from the window's start; a line before
    // the window has no position and gives -1.
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 100, 0), 0);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 50, 0), -1);
    cursor_at(SendMessage(edit, EM_LINEINDEX, 101, 0));
    // A wparam of -1 asks for the cursor's line.
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 101);
    QTest::keyClicks(widget, "x");
    ASSERT_EQ(changes().size(), 1u);
    EXPECT_EQ(last_change.first_line, 101);
    EXPECT_EQ(line(101), "xb");

    struct Case {
        const char* id;
        EditChange run;
        std::string lines;
        LRESULT done;
        std::int64_t first;
        std::int64_t total;
    };
    const Case cases[] = {
        { "two lines for one before the window", { 10, 1 }, "p\nq\n", 1, 101, 1001 },
        { "one line less after it", { 500, 1 }, "", 1, 101, 1000 },
        { "across its first line", { 100, 2 }, "r\n", 0, 101, 1000 },
        { "its last line, without a line feed here", { 103, 1 }, "s\n", 0, 101, 1000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(
            SendMessage(edit, EM_REPLACELINES, reinterpret_cast<WPARAM>(&c.run), reinterpret_cast<LPARAM>(&c.lines)),
            c.done);
        EXPECT_EQ(window().first, c.first);
        EXPECT_EQ(window().total, c.total);
        EXPECT_EQ(window().lines, 3);
    }
    EXPECT_EQ(line(102), "xb");

    log().seen.clear();
    set_window(99, 1000, "y\nz\na\nxb\nc");
    EXPECT_TRUE(changes().empty());
    // "xb" now stands fourth in the window instead of second, so keeping the cursor's old
    // character position would have put it on another line.
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 102);
    EXPECT_EQ(line(102), "xb");
    set_text("one\ntwo\n");
    // Two lines and the empty last one: the total of 1000 is gone and lines count from 0 again.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(line(1), "two");
}

} // namespace platform_test
