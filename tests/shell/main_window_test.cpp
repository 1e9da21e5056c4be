// SPDX-License-Identifier: MIT
// The main window: fresh start, layout, menu, accelerators, File 1 / File 2, Diff,
// options, About, Quit and the error box, driven through real input.
#include "expected_menu.h"
#include "shell_fixture.h"

#include "engine/alert.h"
#include "engine/engine.h"
#include "shell/layout.h"
#include "shell/title_text.h"
#include "view/comparison/diff_table.h"

#include <string>
#include <vector>

namespace {

using namespace platform;
using platform::testing::Button;
using platform::testing::DialogStep;
using platform::testing::FileDialogAnswers;
using platform::testing::ModalCall;
using platform::testing::ModalKind;
using platform::testing::ModalRecorder;

using MainWindow = ShellTest;

bool is_checked(HMENU menu, int command)
{
    return (GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(MainWindow, FreshStartShowsAnEmptyWindow)
{
    EXPECT_EQ(GetWindowText(main()), "Duoscan v1.2");
    EXPECT_EQ(comparison().file1.line_count, -1);
    EXPECT_EQ(comparison().file2.line_count, -1);
    EXPECT_TRUE(comparison().file1.path.empty());
    EXPECT_EQ(shell_state().options.line_numbers, shell::LineNumbers::Hidden);
    EXPECT_EQ(comparison().compress_spaces_on, view::CompressSpaces::Off);
    EXPECT_FALSE(is_checked(menu(), shell::CMD_LINE_NUMBERS));
    EXPECT_FALSE(is_checked(menu(), shell::CMD_COMPRESS_SPACES));

    // Panes in the window colour above their own bars, strips light grey without text.
    for (HWND pane : { shell_state().windows.pane1, shell_state().windows.pane2 }) {
        auto image = ptest::grab_window(pane);
        ASSERT_GT(image.width, 0);
        int text_bottom = image.height - GetSystemMetrics(SM_CYHSCROLL);
        for (int y = 0; y < text_bottom; y += 7)
            for (int x = 0; x < image.width; x += 5)
                ASSERT_EQ(image.colour(x, y), GetSysColor(COLOR_WINDOW)) << x << "," << y;
    }
    for (HWND strip : { shell_state().windows.title1, shell_state().windows.title2 }) {
        auto image = ptest::grab_window(strip);
        ASSERT_GT(image.width, 0);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ(image.colour(x, y), LIGHT_GREY) << x << "," << y;
    }

    // The bar stands between the panes, below the strips, with the overview strip
    // (shown and checked at start, empty in the window colour) right of it.
    Rect left = child_rect(shell_state().windows.pane1);
    Rect bar = child_rect(shell_state().windows.shared_bar);
    Rect overview = child_rect(shell_state().windows.overview);
    Rect right = child_rect(shell_state().windows.pane2);
    EXPECT_EQ(bar.left, left.right);
    EXPECT_EQ(overview.left, bar.right);
    EXPECT_EQ(overview.width(), shell::OVERVIEW_WIDTH);
    EXPECT_EQ(right.left, overview.right);
    EXPECT_EQ(bar.top, child_rect(shell_state().windows.title1).bottom);
    EXPECT_EQ(overview.top, bar.top);
    EXPECT_EQ(overview.bottom, bar.bottom);
    EXPECT_EQ(left.width(), right.width());
    EXPECT_TRUE(is_checked(menu(), shell::CMD_OVERVIEW_STRIP));
    auto image = ptest::grab_window(shell_state().windows.overview);
    ASSERT_GT(image.width, 0);
    for (int y = 0; y < image.height; y += 3)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(image.colour(x, y), GetSysColor(COLOR_WINDOW)) << x << "," << y;
}

TEST_F(MainWindow, LayoutAt101WithA17PixelBar)
{
    ptest::ScopedSystemMetric bar_width(SM_CXVSCROLL, 17);
    restart(101, 300);
    Rect client;
    GetClientRect(main(), &client);
    ASSERT_EQ(client.width(), 101);
    int below = client.height() - 17;

    // The start-up formulas give the panes 41 pixels and pane 2 the left edge 58;
    // each pane gives 5 of them to the overview strip right of the bar.
    EXPECT_EQ(child_rect(shell_state().windows.title1), (Rect { 0, 0, 50, 17 }));
    EXPECT_EQ(child_rect(shell_state().windows.title2), (Rect { 50, 0, 100, 17 }));
    EXPECT_EQ(child_rect(shell_state().windows.pane1), (Rect { 0, 17, 36, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.shared_bar), (Rect { 36, 17, 53, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.overview), (Rect { 53, 17, 63, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.pane2), (Rect { 63, 17, 99, 17 + below }));

    // A resize to the same width (taller) lays the children out with the resize formulas.
    Rect frame;
    GetWindowRect(main(), &frame);
    MoveWindow(main(), frame.left, frame.top, frame.width(), frame.height() + 40, true);
    pump();
    GetClientRect(main(), &client);
    ASSERT_EQ(client.width(), 101);
    below = client.height() - 17;
    EXPECT_EQ(child_rect(shell_state().windows.shared_bar), (Rect { 37, 17, 54, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.overview), (Rect { 54, 17, 64, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.pane1), (Rect { 0, 17, 37, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.pane2), (Rect { 64, 17, 101, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.title1), (Rect { 0, 0, 50, 17 }));
    EXPECT_EQ(child_rect(shell_state().windows.title2), (Rect { 50, 0, 100, 17 }));

    // With the strip hidden the resize formulas stand as they are.
    SendMessage(main(), WM_COMMAND, shell::CMD_OVERVIEW_STRIP, 0);
    pump();
    EXPECT_FALSE(is_checked(menu(), shell::CMD_OVERVIEW_STRIP));
    EXPECT_EQ(child_rect(shell_state().windows.shared_bar), (Rect { 42, 17, 59, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.pane1), (Rect { 0, 17, 42, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.pane2), (Rect { 59, 17, 101, 17 + below }));
    EXPECT_EQ(child_rect(shell_state().windows.overview).width(), 0);
}

// Reads a loaded menu back as "label=id" lines, popups as "[title]", separators "-".
void read_menu(HMENU menu, std::vector<std::string>& out)
{
    // Walks the items in menu order and goes down into a popup as soon as it meets one. The flat
    // list gets a line where a popup starts but none where it ends.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        std::string label = GetMenuString(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (HMENU popup = GetSubMenu(menu, i)) {
            out.push_back("[" + label + "]");
            read_menu(popup, out);
            continue;
        }
        // Popups have been dealt with above, since they have no command id of their own to print.
        // What is left is a command or a separator, and a separator has id 0.
        int id = GetMenuItemID(menu, i);
        out.push_back(id == 0 ? std::string("-") : label + "=" + std::to_string(id));
    }
}

TEST_F(MainWindow, MenuBarHasTheExactLabelsAndIds)
{
    std::vector<std::string> items;
    read_menu(menu(), items);
    EXPECT_EQ(items, expected_menu_items());
}

TEST_F(MainWindow, ContextMenuIsTheFirstPopupAtThePointer)
{
    ModalRecorder recorder;
    click(shell_state().windows.pane2, { 30, 40 }, Button::Right);
    ASSERT_EQ(recorder.calls().size(), 1u);
    auto& call = recorder.calls()[0];
    EXPECT_EQ(call.kind, ModalKind::PopupMenu);
    EXPECT_EQ(call.menu, GetSubMenu(menu(), 0));
    EXPECT_EQ(call.owner, shell_state().windows.pane2);
    // The click is given in the pane's client coordinates but the popup is placed in screen
    // coordinates, so the expected point has to be converted before the comparison.
    Point expected { 30, 40 };
    ClientToScreen(shell_state().windows.pane2, &expected);
    EXPECT_EQ(call.at, expected);
    EXPECT_EQ(call.flags, 0u);
}

TEST_F(MainWindow, FileAcceleratorsOpenTheirDialogs)
{
    FileDialogAnswers answers;
    // One answer is queued for each of the three dialogs below, before any key is sent, because a
    // dialog takes its answer while the key is being handled. The check on unexpected() then shows
    // that no further dialog opened.
    answers.cancel();
    answers.cancel();
    answers.cancel();
    key(VK_F1, KEY_CONTROL);
    key(VK_F2, KEY_CONTROL);
    key('W', KEY_CONTROL);
    ASSERT_EQ(answers.requests().size(), 3u);
    EXPECT_EQ(answers.unexpected(), 0u);
    auto& file1 = answers.requests()[0];
    EXPECT_FALSE(file1.save);
    EXPECT_EQ(file1.flags, 0x1808u);
    EXPECT_EQ(file1.filter_index, 1);
    constexpr char filter[] = "All files (*.*)\0*.*\0C programs (*.c)\0*.c\0Header files (*.h)\0*.h\0";
    // The filter is a row of label and pattern pairs separated by NULs, so the length must be
    // passed: built from the pointer alone, the string would stop after "All files (*.*)". sizeof
    // also counts the NUL that the literal itself ends with.
    EXPECT_EQ(file1.filter, std::string(filter, sizeof filter)); // ends with an empty string
    EXPECT_TRUE(file1.initial_dir.empty());
    EXPECT_FALSE(answers.requests()[1].save);
    EXPECT_EQ(answers.requests()[1].flags, 0x1808u);
    EXPECT_TRUE(answers.requests()[2].save);
    EXPECT_EQ(answers.requests()[2].flags, 2u);
    // A cancelled dialog changes nothing.
    EXPECT_EQ(comparison().file1.line_count, -1);
    EXPECT_EQ(comparison().file2.line_count, -1);
}

TEST_F(MainWindow, AltXQuitsWithoutAsking)
{
    ModalRecorder recorder;
    auto quit = key('X', KEY_ALT);
    // key() hands back the quit code when the message loop ended during the key, and nothing
    // otherwise, so a missing value means that the program is still running.
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(*quit, 0);
    EXPECT_TRUE(recorder.calls().empty());
}

TEST_F(MainWindow, LoadingFile1ShowsItsPathLinesAndRange)
{
    auto path = write_file("one.txt", "alpha\nbeta\ngamma\n");
    FileDialogAnswers answers;
    // Both answers are queued at the start: the first Ctrl+F1 takes the path, and the second one,
    // at the end of the test, is cancelled because only its request matters.
    answers.choose(path);
    answers.cancel();
    key(VK_F1, KEY_CONTROL);
    EXPECT_EQ(comparison().file1.line_count, 3);
    EXPECT_EQ(comparison().file1.path, path);
    EXPECT_EQ(comparison().file2.line_count, -1);

    int minimum = 0, maximum = 0;
    GetScrollRange(shell_state().windows.shared_bar, SB_CTL, &minimum, &maximum);
    // The bar counts lines from 1, while the rows probed below count from 0. Three lines thus give
    // the range 1 to 3 and text on rows 0 to 2; the newline after "gamma" does not start a fourth
    // line.
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 3);

    EXPECT_TRUE(row_has_text(shell_state().windows.pane1, 0, WHITE));
    EXPECT_TRUE(row_has_text(shell_state().windows.pane1, 2, WHITE));
    EXPECT_FALSE(row_has_text(shell_state().windows.pane1, 3, WHITE));
    EXPECT_FALSE(row_has_text(shell_state().windows.pane2, 0, WHITE));
    auto strip = ptest::grab_window(shell_state().windows.title1);
    bool text = false;
    // Both loops stop at the first pixel that is not grey, which is enough to show that something
    // was drawn.
    for (int x = 0; x < strip.width && !text; ++x)
        for (int y = 0; y < strip.height && !text; ++y)
            text = strip.colour(x, y) != LIGHT_GREY;
    EXPECT_TRUE(text) << "title strip 1 shows no path";

    // The next File 1 dialog opens in the chosen file's directory.
    key(VK_F1, KEY_CONTROL);
    ASSERT_EQ(answers.requests().size(), 2u);
    EXPECT_EQ(answers.requests()[1].initial_dir, m_directory.string());
}

TEST_F(MainWindow, FailedLoadShowsErrorAndChangesNothing)
{
    load(1, write_file("one.txt", "alpha\nbeta\n"));
    ModalRecorder recorder;
    std::filesystem::create_directory(m_directory / "other");
    load(1, path_in_directory("other/missing.txt"));
    EXPECT_EQ(message_boxes(recorder),
        (std::vector<std::string> {
            "Error: Error opening file\n" + path_in_directory("other/missing.txt") + ": No such file or directory" }));
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].style, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(recorder.calls()[0].owner, nullptr);
    EXPECT_EQ(comparison().file1.line_count, 2);
    EXPECT_EQ(comparison().file1.path, path_in_directory("one.txt"));
    int minimum = 0, maximum = 0;
    GetScrollRange(shell_state().windows.shared_bar, SB_CTL, &minimum, &maximum);
    EXPECT_EQ(maximum, 2);
    // The dialog had already answered: its next use opens where the user looked.
    EXPECT_EQ(shell_state().dialogs.file1.initial_dir, path_in_directory("other"));
    EXPECT_TRUE(shell_state().dialogs.file2.initial_dir.empty());
}

TEST_F(MainWindow, CommandLineFilesLoadAsIfChosen)
{
    ModalRecorder recorder;
    write_file("a.txt", "x\n");
    std::error_code ignored;
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(m_directory);
    shell::load_command_line_files(shell_state(), { "a.txt", "no-such-file.txt" });
    std::filesystem::current_path(previous, ignored);
    pump();
    EXPECT_EQ(comparison().file1.path, path_in_directory("a.txt"));
    EXPECT_EQ(comparison().file1.line_count, 1);
    EXPECT_EQ(comparison().file2.line_count, -1);
    EXPECT_EQ(message_boxes(recorder),
        (std::vector<std::string> {
            "Error: Error opening file\n" + path_in_directory("no-such-file.txt") + ": No such file or directory" }));
    EXPECT_TRUE(IsWindow(main()));
    EXPECT_EQ(shell_state().dialogs.file1.initial_dir, m_directory.string());
}

TEST_F(MainWindow, CompareOnOpenComparesAPairGivenTogether)
{
    // Checked at start: a pair given together is compared once both are in; a
    // single file, or the option unchecked, waits for Diff as the program always did.
    write_file("a.txt", "x\ny\n");
    write_file("b.txt", "x\nz\n");
    EXPECT_EQ(GetMenuState(menu(), shell::CMD_COMPARE_ON_OPEN, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    struct Row {
        const char* id;
        bool checked;
        std::vector<std::string> paths;
        bool compared;
    };
    const Row rows[] = {
        { "1.1 a pair", true, { "a.txt", "b.txt" }, true },
        { "1.2 one file", true, { "a.txt" }, false },
        { "1.3 a pair, unchecked", false, { "a.txt", "b.txt" }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        if ((shell_state().options.pair_opened == shell::PairOpened::Compared) != row.checked)
            SendMessage(main(), WM_COMMAND, shell::CMD_COMPARE_ON_OPEN, 0);
        EXPECT_EQ(
            GetMenuState(menu(), shell::CMD_COMPARE_ON_OPEN, MF_BYCOMMAND) & MF_CHECKED, row.checked ? MF_CHECKED : 0u);
        std::vector<std::string> paths;
        for (const std::string& name : row.paths)
            paths.push_back(path_in_directory(name));
        shell::load_command_line_files(shell_state(), paths);
        pump();
        EXPECT_EQ(comparison().has_difference_tables(), row.compared);
        EXPECT_EQ(GetWindowText(main()).find(" - 1 difference") != std::string::npos, row.compared);
    }
}

TEST_F(MainWindow, CommandLineNamesThatLookLikeOptionsAreFiles)
{
    // Made absolute, "-w" and "-" name files here and never reach the engine as an
    // option or as standard input.
    write_file("-w", "a\nb\n");
    write_file("-", "a\nc\n");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(m_directory);
    shell::load_command_line_files(shell_state(), { "-w", "-" });
    std::filesystem::current_path(previous);
    ModalRecorder recorder;
    key('D', KEY_CONTROL);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(comparison().file2.path, path_in_directory("-"));
    ASSERT_TRUE(comparison().file1.own_lines.has_value());
    EXPECT_EQ(comparison().file1.own_lines->size(), 1);
    EXPECT_EQ(row_fill(shell_state().windows.pane2, 1), GREEN);
}

TEST_F(MainWindow, DiffFillsDifferencesAndFillers)
{
    // 2,3c2: two lines against one, so a filler row on the right (row 1) before its
    // one line (row 2); 4a4: an addition, a filler row on the left (row 4).
    load_and_diff("same\nold one\nold two\nkeep\n", "same\nnew\nkeep\nadded\n");
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    EXPECT_EQ(row_fill(left, 0), WHITE);
    EXPECT_EQ(row_fill(left, 1), GREEN);
    EXPECT_EQ(row_fill(left, 2), GREEN);
    EXPECT_TRUE(row_is_uniform(right, 1, YELLOW)) << "a filler row shows no text";
    EXPECT_EQ(row_fill(right, 2), GREEN);
    EXPECT_EQ(row_fill(left, 3), WHITE);
    EXPECT_TRUE(row_is_uniform(left, 4, YELLOW));
    EXPECT_EQ(row_fill(right, 4), GREEN);
    EXPECT_FALSE(row_has_text(left, 5, WHITE));

    // The fill spans the whole row width, under the text (the row's last pixel line
    // is below every glyph of "old one").
    auto image = ptest::grab_window(left);
    int y = 2 * shell_state().panes.pane1.row_height - 1;
    EXPECT_EQ(image.colour(0, y), GREEN);
    EXPECT_EQ(image.colour(image.width - 1, y), GREEN);
    EXPECT_TRUE(row_has_text(left, 1, GREEN));

    int minimum = 0, maximum = 0;
    GetScrollRange(shell_state().windows.shared_bar, SB_CTL, &minimum, &maximum);
    EXPECT_EQ(maximum, 5);

    // Loading File 2 again drops every fill and returns both panes to the top,
    // leaving each pane's horizontal offset where it was.
    shell_state().panes.pane1.first_column = 3;
    shell_state().panes.pane2.first_column = 5;
    load(2, path_in_directory("right.txt"));
    EXPECT_EQ(shell_state().panes.pane1.first_column, 3);
    EXPECT_EQ(shell_state().panes.pane2.first_column, 5);
    shell_state().panes.pane1.first_column = shell_state().panes.pane2.first_column = 0;
    InvalidateRect(left, nullptr, true);
    InvalidateRect(right, nullptr, true);
    pump();
    for (int r = 0; r < 5; ++r) {
        EXPECT_NE(row_fill(left, r), GREEN) << r;
        EXPECT_NE(row_fill(left, r), YELLOW) << r;
        EXPECT_NE(row_fill(right, r), GREEN) << r;
    }
    EXPECT_EQ(comparison().shared_top_row, 0);
}

// The panes' rows, drawn by DrawText's fast path, are what its general path draws:
// text over the white, green and picked fills, with line numbers, tabs, ampersands,
// UTF-8 and Latin-1 bytes and a line longer than the pane.
TEST_F(MainWindow, PanesShowWhatTheGeneralTextPathDraws)
{
    std::string long_line(400, 'w');
    load_and_diff("same\tcolumns & && x\ngr\xC3\xBC\xC3\x9F \xE2\x82\xAC caf\xE9\n" + long_line + "\nkeep\n",
        "same\tcolumns & && x\nnew\n" + long_line + "X\nkeep\nadded\n");
    click(shell_state().windows.pane1, { 10, shell_state().panes.pane1.row_height + 5 }); // picks the first difference
    ASSERT_EQ(row_fill(shell_state().windows.pane1, 1), CYAN);
    for (int numbers = 0; numbers < 2; ++numbers) {
        if (numbers)
            SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
        pump();
        auto left = ptest::grab_window(shell_state().windows.pane1);
        auto right = ptest::grab_window(shell_state().windows.pane2);
        ptest::ScopedGeneralTextPath general;
        InvalidateRect(shell_state().windows.pane1, nullptr, true);
        InvalidateRect(shell_state().windows.pane2, nullptr, true);
        pump();
        EXPECT_EQ(ptest::grab_window(shell_state().windows.pane1).pixels, left.pixels) << "line numbers " << numbers;
        EXPECT_EQ(ptest::grab_window(shell_state().windows.pane2).pixels, right.pixels) << "line numbers " << numbers;
    }
}

// The cursor an engine run saw, recorded by the engine entry below.
HCURSOR cursor_during_run = nullptr;

engine::RunReport engine_watching_the_cursor(
    int argc, char** argv, engine::BetweenRuns& session, const engine::RunHooks& hooks)
{
    cursor_during_run = GetCursor();
    return engine::run_engine(argc, argv, session, hooks);
}

TEST_F(MainWindow, DiffShowsTheBusyCursorWhileTheEngineRuns)
{
    load(1, write_file("left.txt", "a\n"));
    load(2, write_file("right.txt", "b\n"));
    // Cleared first, so that a cursor left from an earlier run cannot satisfy the check if the
    // engine is never entered.
    cursor_during_run = nullptr;
    comparison().set_engine_entry(engine_watching_the_cursor);
    key('D', KEY_CONTROL);
    // The run is over when key() returns, so the replacement can be taken out here and does not
    // reach later comparisons.
    comparison().set_engine_entry(nullptr);
    EXPECT_EQ(cursor_during_run, LoadCursor(nullptr, IDC_WAIT));
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_TRUE(comparison().file1.own_lines.has_value());
}

// The x of the rightmost pixel of a title strip that is not the strip's grey.
int text_right_edge(HWND strip)
{
    auto image = ptest::grab_window(strip);
    // Goes column by column from the right and returns at the first one with a pixel that is not
    // grey. A strip without text gives -1.
    for (int x = image.width - 1; x >= 0; --x)
        for (int y = 0; y < image.height; ++y)
            if (image.colour(x, y) != LIGHT_GREY)
                return x;
    return -1;
}

TEST_F(MainWindow, TitleStripShowsAnAmpersandInThePath)
{
    // "R&D.txt" is one character wider than "RD.txt" when the ampersand shows as
    // itself; as a mnemonic prefix it would vanish.
    load(1, write_file("R&D.txt", "x\n"));
    load(2, write_file("RD.txt", "x\n"));
    int with_ampersand = text_right_edge(shell_state().windows.title1);
    int without = text_right_edge(shell_state().windows.title2);
    ASSERT_GT(without, 0);
    EXPECT_EQ(with_ampersand - without, shell_state().panes.pane1.char_width);
}

TEST_F(MainWindow, IgnoreOptionsReachTheNextDiffAndTheCaption)
{
    // Off at start; each is checked and named in the caption at once, leaves the
    // tables shown as Compress spaces does, and makes the next Diff pass its flag.
    struct Row {
        const char* id;
        int command;
        const char* left;
        const char* right;
        const char* named;
    };
    const Row rows[] = {
        { "1.1 case", shell::CMD_IGNORE_CASE, "Same\nx\n", "SAME\nx\n", "ignoring case" },
        { "1.2 white space amount", shell::CMD_IGNORE_SPACE_AMOUNT, "a  b\nx\n", "a b \nx\n",
            "ignoring white space amount" },
        { "1.3 blank lines", shell::CMD_IGNORE_BLANK_LINES, "a\nx\n", "a\n\nx\n", "ignoring blank lines" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(GetMenuState(menu(), static_cast<UINT>(row.command), MF_BYCOMMAND) & MF_CHECKED, 0u);
        load_and_diff(row.left, row.right);
        ASSERT_EQ(comparison().difference_count(), 1);
        auto generation = comparison().tables_generation;
        SendMessage(main(), WM_COMMAND, static_cast<WPARAM>(row.command), 0);
        pump();
        EXPECT_EQ(GetMenuState(menu(), static_cast<UINT>(row.command), MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
        EXPECT_NE(GetWindowText(main()).find(std::string(" - ") + row.named), std::string::npos);
        EXPECT_EQ(comparison().tables_generation, generation);
        key('D', KEY_CONTROL);
        // Under -B the left-out empty line comes back as a difference of its own, so
        // that the rows still pair up.
        bool blank = row.command == shell::CMD_IGNORE_BLANK_LINES;
        EXPECT_EQ(comparison().difference_count(), blank ? 1 : 0);
        std::string found = blank ? " - 1 difference - " : " - identical - ";
        EXPECT_NE(GetWindowText(main()).find(found + row.named), std::string::npos);
        SendMessage(main(), WM_COMMAND, static_cast<WPARAM>(row.command), 0);
        pump();
        EXPECT_EQ(GetWindowText(main()).find("ignoring"), std::string::npos);
    }
}

TEST_F(MainWindow, TitleStripsShowTidyPathsKeepTheNameAndNameTheWriteTarget)
{
    // The same file by a path with "/./" and "//" in it and by its tidy path: the
    // strips show the same text.
    std::string tidy = write_file("a.txt", "x\n");
    std::string untidy = m_directory.string() + "/.//a.txt";
    load(1, untidy);
    load(2, tidy);
    ASSERT_EQ(comparison().file1.path, untidy); // the path stays as given for everything else
    int tidy_edge = text_right_edge(shell_state().windows.title2);
    ASSERT_GT(tidy_edge, 0);
    EXPECT_EQ(text_right_edge(shell_state().windows.title1), tidy_edge);

    // Too narrow for a deep path: folders are cut from its middle, so the text ends
    // before the strip does (cut at its end, it would run to the edge).
    std::filesystem::create_directories(m_directory / "one/two/three/four/five/six");
    std::string deep = write_file("one/two/three/four/five/six/deep_name.txt", "x\n");
    load(1, deep);
    Rect frame;
    GetWindowRect(main(), &frame);
    MoveWindow(main(), frame.left, frame.top, 400, frame.height(), true);
    pump();
    Rect strip;
    GetClientRect(shell_state().windows.title1, &strip);
    int width = shell_state().panes.pane1.char_width;
    ASSERT_GT(static_cast<int>(deep.size()) * width, strip.width()) << "the whole path must not fit";
    int edge = text_right_edge(shell_state().windows.title1);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, strip.width() - width);

    // A fixed Write target is named after File 2's path.
    MoveWindow(main(), frame.left, frame.top, frame.width(), frame.height(), true);
    pump();
    int without_target = text_right_edge(shell_state().windows.title2);
    shell_state().write_target.path = "/m.txt"; // nothing is written: the strip is all there is to see
    InvalidateRect(shell_state().windows.title2, nullptr, true);
    pump();
    std::string mark = std::string(shell::WRITE_TARGET_MARK) + shell_state().write_target.path;
    EXPECT_EQ(text_right_edge(shell_state().windows.title2) - without_target, static_cast<int>(mark.size()) * width);
}

TEST_F(MainWindow, IdenticalFilesShowNoFill)
{
    load_and_diff("one\ntwo\nthree\n", "one\ntwo\nthree\n");
    // Row 3 lies below the last line and must be as white as the rows with text.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(row_fill(shell_state().windows.pane1, r), WHITE) << r;
        EXPECT_EQ(row_fill(shell_state().windows.pane2, r), WHITE) << r;
    }
}

TEST_F(MainWindow, DiffWithAMissingFileOnlySetsTheRange)
{
    load(1, write_file("left.txt", "a\nb\nc\n"));
    ModalRecorder recorder;
    key('D', KEY_CONTROL);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_FALSE(comparison().file1.own_lines.has_value());
    int minimum = 0, maximum = 0;
    GetScrollRange(shell_state().windows.shared_bar, SB_CTL, &minimum, &maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 3);
}

TEST_F(MainWindow, AnEmptyFileAgainstAFullOneIsOneDifference)
{
    // Given an empty file on either side (git difftool hands one for a file added or
    // deleted), with and without Compress spaces, Diff should show every line of the
    // other file as one difference facing filler rows, which a click picks and Write
    // writes; two empty files are identical.
    struct Row {
        const char* id;
        std::string left;
        std::string right;
        bool compress;
    };
    const Row rows[] = {
        { "1.1 File 1 empty", "", "a\nb\nc\n", false },
        { "1.2 File 2 empty", "a\nb\nc\n", "", false },
        { "1.3 File 1 empty, Compress spaces", "", "a\n\n c\n", true },
        { "1.4 File 2 empty, Compress spaces", " \n\nc\n", "", true },
    };
    HWND left = shell_state().windows.pane1;
    HWND right = shell_state().windows.pane2;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        if ((comparison().compress_spaces_on == view::CompressSpaces::On) != row.compress)
            SendMessage(main(), WM_COMMAND, shell::CMD_COMPRESS_SPACES, 0);
        ModalRecorder recorder;
        load_and_diff(row.left, row.right);
        ASSERT_EQ(comparison().difference_count(), 1);
        EXPECT_TRUE(recorder.calls().empty());
        EXPECT_NE(GetWindowText(main()).find(" - 1 difference"), std::string::npos) << GetWindowText(main());
        int minimum = 0, maximum = 0;
        GetScrollRange(shell_state().windows.shared_bar, SB_CTL, &minimum, &maximum);
        EXPECT_EQ(maximum, 3);
        bool left_empty = row.left.empty();
        HWND empty_pane = left_empty ? left : right;
        HWND full_pane = left_empty ? right : left;
        for (int r = 0; r < 3; ++r) {
            EXPECT_TRUE(row_is_uniform(empty_pane, r, YELLOW)) << r;
            EXPECT_EQ(row_fill(full_pane, r), GREEN) << r;
        }
        EXPECT_TRUE(row_is_uniform(empty_pane, 3, WHITE));
        EXPECT_TRUE(row_is_uniform(full_pane, 3, WHITE));

        // The one difference stands at the top: Next and Prev have nowhere to go.
        key('N', KEY_CONTROL);
        key('P', KEY_CONTROL);
        EXPECT_EQ(comparison().top_row, 0);

        // A click on the full pane's lines picks them, on the filler rows the empty
        // version; Write writes what was picked.
        int rh = shell_state().panes.pane1.row_height;
        for (bool take_full : { true, false }) {
            click(take_full ? full_pane : empty_pane, { 20, rh + rh / 2 });
            EXPECT_EQ(row_fill(full_pane, 1), take_full ? CYAN : GREEN);
            // The clicked difference is current: its rows carry the mark.
            EXPECT_TRUE(row_is_uniform_with_mark(empty_pane, 1, take_full ? YELLOW : CYAN));
            std::string target = path_in_directory(take_full ? "full.txt" : "empty.txt");
            FileDialogAnswers answers;
            answers.choose(target);
            key('W', KEY_CONTROL);
            // Keep line ends (on at start) writes the lines as they stand.
            std::string full = left_empty ? row.right : row.left;
            EXPECT_EQ(read_file(target), take_full ? full : "");
        }
        EXPECT_TRUE(recorder.calls().empty());
    }

    load_and_diff("", "");
    EXPECT_FALSE(comparison().has_difference_tables());
    EXPECT_NE(GetWindowText(main()).find(" - identical"), std::string::npos) << GetWindowText(main());
}

TEST_F(MainWindow, LineNumbersToggleTheMarkAndTheText)
{
    load(1, write_file("left.txt", "abc\n"));
    auto before = ptest::grab_window(shell_state().windows.pane1);
    HMENU bar = menu();
    SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
    pump();
    EXPECT_EQ(shell_state().options.line_numbers, shell::LineNumbers::Shown);
    EXPECT_TRUE(is_checked(bar, shell::CMD_LINE_NUMBERS));
    auto numbered = ptest::grab_window(shell_state().windows.pane1);
    EXPECT_NE(numbered.pixels, before.pixels);
    SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
    pump();
    EXPECT_EQ(shell_state().options.line_numbers, shell::LineNumbers::Hidden);
    EXPECT_FALSE(is_checked(bar, shell::CMD_LINE_NUMBERS));
    EXPECT_EQ(ptest::grab_window(shell_state().windows.pane1).pixels, before.pixels);
}

TEST_F(MainWindow, CompressSpacesTogglesOnlyTheOption)
{
    load(1, write_file("left.txt", "a  b\n"));
    auto before = ptest::grab_window(shell_state().windows.pane1);
    SendMessage(main(), WM_COMMAND, shell::CMD_COMPRESS_SPACES, 0);
    pump();
    EXPECT_EQ(comparison().compress_spaces_on, view::CompressSpaces::On);
    EXPECT_TRUE(is_checked(menu(), shell::CMD_COMPRESS_SPACES));
    EXPECT_EQ(ptest::grab_window(shell_state().windows.pane1).pixels, before.pixels);
    SendMessage(main(), WM_COMMAND, shell::CMD_COMPRESS_SPACES, 0);
    EXPECT_EQ(comparison().compress_spaces_on, view::CompressSpaces::Off);
    EXPECT_FALSE(is_checked(menu(), shell::CMD_COMPRESS_SPACES));
}

TEST_F(MainWindow, CompressSpacesMakesTheNextDiffIgnoreWhiteSpace)
{
    load_and_diff("a b\nsame\n", "a   b\nsame\n");
    EXPECT_EQ(row_fill(shell_state().windows.pane1, 0), GREEN);
    SendMessage(main(), WM_COMMAND, shell::CMD_COMPRESS_SPACES, 0);
    // Changing the option does not compare again, so the difference stays until this second
    // Ctrl+D, which must also remove the green fill of the first run.
    key('D', KEY_CONTROL);
    EXPECT_FALSE(comparison().file1.own_lines.has_value()) << "identical when white space is ignored";
    EXPECT_EQ(row_fill(shell_state().windows.pane1, 0), WHITE);
}

TEST_F(MainWindow, AboutClosesWithOkAndEnterButNotEscape)
{
    struct Case {
        const char* id;
        std::vector<DialogStep> steps;
        bool ended;
    };
    // Where ended is false the scripted steps ran out with the box still open: Escape and the
    // close box are ignored. Row 1.5 shows that an ignored Escape does not keep OK from working
    // afterwards.
    const Case cases[] = {
        { "1.1 OK button", { { DialogStep::Kind::Click, IDOK } }, true },
        { "1.2 Enter", { { DialogStep::Kind::Enter } }, true },
        { "1.3 Escape", { { DialogStep::Kind::Escape } }, false },
        { "1.4 close box", { { DialogStep::Kind::Close } }, false },
        { "1.5 Escape, then OK", { { DialogStep::Kind::Escape }, { DialogStep::Kind::Click, IDOK } }, true },
    };
    for (auto& row : cases) {
        SCOPED_TRACE(row.id);
        // A new recorder for each row keeps the count at one call. Its script must be in place
        // before the command is sent, since the box runs inside SendMessage.
        ModalRecorder recorder;
        recorder.script_dialog(row.steps);
        SendMessage(main(), WM_COMMAND, shell::CMD_ABOUT, 0);
        pump();
        ASSERT_EQ(recorder.calls().size(), 1u);
        auto& call = recorder.calls()[0];
        EXPECT_EQ(call.kind, ModalKind::Dialog);
        EXPECT_EQ(call.template_name, "ABOUT_DIALOG");
        EXPECT_EQ(call.caption, "About DUOSCAN");
        EXPECT_EQ(call.owner, main());
        EXPECT_EQ(call.ended, row.ended);
        // The result is checked only for a box that was closed by its own button, which ends it
        // with 0.
        if (row.ended) {
            EXPECT_EQ(call.result, 0);
        }
        ASSERT_GE(call.texts.size(), 2u);
        EXPECT_EQ(call.texts[0], "OK");
        EXPECT_EQ(call.texts[1], "DUOSCAN  1.2");
    }
}

TEST_F(MainWindow, RealAboutBoxStaysOpenOnEscapeAndClosesOnEnter)
{
    // Given the real modal box, typed keys: Escape leaves it open, Enter (its
    // default button OK) ends it, and the keyboard comes back to the main window.
    bool open_after_escape = false;
    int hooks = 0;
    // The hook runs while the box is open, inside the SendMessage below. Its last act has to be
    // the Enter that closes the box, or SendMessage would not come back.
    ptest::set_modal_hook([&](ptest::ModalKind kind, HWND box) {
        ++hooks;
        ASSERT_EQ(kind, ptest::ModalKind::Dialog);
        ptest::key_click(box, VK_ESCAPE);
        // The Escape needs time to be handled; without this wait the box would still be open
        // simply because it had not seen the key yet.
        ptest::wait_events(20);
        open_after_escape = IsWindow(box);
        ptest::key_click(box, VK_RETURN);
    });
    SendMessage(main(), WM_COMMAND, shell::CMD_ABOUT, 0);
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    ptest::set_modal_hook(nullptr);
    // The checks inside the hook mean nothing if it was never called, so the count is checked too.
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(open_after_escape);
    load(1, write_file("left.txt", "a\n")); // Ctrl+F1 reaches the main window again
    EXPECT_EQ(comparison().file1.line_count, 1);
}

// An engine whose run reports a failure and writes nothing.
engine::RunReport engine_reporting_a_failure(int, char**, engine::BetweenRuns&, const engine::RunHooks& hooks)
{
    hooks.report("memory exhausted", ALERT_ERROR);
    return { engine::RESULT_TROUBLE };
}

TEST_F(MainWindow, ErrorBoxDuringDiffShowsTheNormalPointer)
{
    load(1, write_file("left.txt", "a\n"));
    load(2, write_file("right.txt", "b\n"));
    std::vector<std::string> texts;
    std::vector<bool> busy;
    // Called once for each box. It notes whether the pointer is the busy one while the box is up,
    // then closes the box with Enter so that the run can go on.
    ptest::set_modal_hook([&](ptest::ModalKind kind, HWND box) {
        ASSERT_EQ(kind, ptest::ModalKind::MessageBox);
        busy.push_back(GetCursor() == LoadCursor(nullptr, IDC_WAIT));
        ptest::key_click(box, VK_RETURN);
    });
    comparison().set_engine_entry(engine_reporting_a_failure);
    key('D', KEY_CONTROL);
    comparison().set_engine_entry(nullptr);
    ptest::set_modal_hook(nullptr);
    // The engine's report, then the run's own: no output to read.
    EXPECT_EQ(busy, (std::vector<bool> { false, false }));
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_FALSE(comparison().file1.own_lines.has_value());
}

TEST_F(MainWindow, ErrorBoxCaptionsAndIcons)
{
    ModalRecorder recorder;
    show_alert("Error opening file", ALERT_ERROR);
    show_alert("Careful", ALERT_WARNING);
    ASSERT_EQ(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].caption, "Error");
    EXPECT_EQ(recorder.calls()[0].text, "Error opening file");
    EXPECT_EQ(recorder.calls()[0].style, MB_OK | MB_ICONSTOP);
    // The box has no owner window, as with the failed load above, because show_alert takes only a
    // text and a kind.
    EXPECT_EQ(recorder.calls()[0].owner, nullptr);
    EXPECT_EQ(recorder.calls()[1].caption, "Warning");
    EXPECT_EQ(recorder.calls()[1].style, MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(MainWindow, ClosingTheWindowEndsTheLoop)
{
    SendMessage(main(), WM_CLOSE, 0, 0);
    // Closing posts the quit only by way of the window's own handling, so the loop has to run once
    // more to deliver the code, which is 0 just as for Alt+X.
    auto quit = pump();
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(*quit, 0);
}

} // namespace

namespace {

// Given two main windows at once, we should see each window's commands, panes and
// title strips act on that window's own files and options: a file chosen in the
// first shows in its caption, panes and strip only, and Line numbers toggled there
// checks only its own menu item.
TEST_F(MainWindow, TwoWindowsKeepTheirOwnState)
{
    shell::StartedProgram second = shell::start_program(test_instance(), nullptr);
    ASSERT_NE(second.main, nullptr);
    pump();
    load(1, write_file("left.txt", "abc\ndef\n"));

    // The left pane and the first title strip of a main window, found by place.
    auto pane1_of = [](HWND window) { return ChildWindowFromPoint(window, Point { 5, 40 }); };
    auto title1_of = [](HWND window) { return ChildWindowFromPoint(window, Point { 5, 5 }); };
    EXPECT_NE(GetWindowText(main()).find("left.txt"), std::string::npos) << GetWindowText(main());
    EXPECT_EQ(GetWindowText(second.main), "Duoscan v1.2");
    EXPECT_TRUE(row_has_text(pane1_of(main()), 0, WHITE));
    EXPECT_FALSE(row_has_text(pane1_of(second.main), 0, WHITE));
    auto strip_has_text = [](HWND strip) {
        auto image = ptest::grab_window(strip);
        for (int x = 0; x < image.width; ++x)
            for (int y = 0; y < image.height; ++y)
                if (image.colour(x, y) != LIGHT_GREY)
                    return true;
        return false;
    };
    EXPECT_TRUE(strip_has_text(title1_of(main())));
    EXPECT_FALSE(strip_has_text(title1_of(second.main)));

    SendMessage(main(), WM_COMMAND, shell::CMD_LINE_NUMBERS, 0);
    pump();
    EXPECT_TRUE(is_checked(menu(), shell::CMD_LINE_NUMBERS));
    EXPECT_FALSE(is_checked(GetMenu(second.main), shell::CMD_LINE_NUMBERS));

    DestroyWindow(second.main);
    ptest::run_pending();
}

} // namespace
